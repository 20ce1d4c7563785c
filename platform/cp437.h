// Code page 437: the PC's character set, shown on a UTF-8 terminal and typed
// back from it.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace cp437 {

// The Unicode character a PC shows for a CP437 byte (0x00 as a space).
char32_t to_unicode(uint8_t ch);
// Appends the UTF-8 form of a code point.
void append_utf8(std::string& out, char32_t cp);
// The UTF-8 text a terminal shows for one CP437 byte (cached, 1 to 3 bytes).
const std::string& utf8_of(uint8_t ch);
// A whole CP437 string as UTF-8.
std::string to_utf8(const std::string& text);
// The CP437 byte of a typed Unicode character; none when it has no CP437 form.
std::optional<uint8_t> from_unicode(char32_t cp);

// A file's PC text for a UTF-8 program: bytes 0x80-0xFF become their
// characters; bytes below 0x80 (CR, LF, Tab and the rest) stay as they are.
std::string text_to_utf8(std::string_view bytes);
// Back to PC bytes. A character with no PC form, or the picture of a byte
// below 0x20 or of 0x7F, becomes '?' and is counted in `replaced`; bytes that
// are not valid UTF-8 are kept as they are.
std::string text_from_utf8(std::string_view text, size_t& replaced);

}  // namespace cp437
