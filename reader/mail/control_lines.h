// Control lines of board texts: FidoNet kludges (^A and a word in capitals),
// "SEEN-BY:" lines and, at the top of a QWK text, Synchronet's "@MSGID:"-style
// lines. They are for mail programs, not for the reader of the message.
#pragma once
#include <cstddef>
#include <cstdint>

namespace tavrin {

// Where in a message a line stands: the header lines, the top of the text
// (where "@MSGID:"-style lines go), the rest.
enum class TextPart : uint8_t { Header, Top, Body };

// The part the next line is in, after a line of `part` that was a control
// line or blank (or neither).
inline TextPart part_after(TextPart part, bool control, bool blank) {
    if (part == TextPart::Header) return blank ? TextPart::Top : TextPart::Header;
    if (part == TextPart::Top) return control || blank ? TextPart::Top : TextPart::Body;
    return part;
}

// Whether a line, from its first `n` bytes (the whole line or more than 16 of
// it), is a control line. `top`: no line of text has come yet.
bool is_control_line(const char* p, size_t n, bool top);

}  // namespace tavrin
