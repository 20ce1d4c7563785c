// A message's stored lines wrapped into the rows of a window: each row is
// read on its own from a byte offset, so a line of any length costs no more
// memory than one row.
#pragma once
#include <cstdint>

#include "platform/dos.h"
#include "platform/terminal_size.h"
#include "reader/mail/colour_codes.h"
#include "reader/mail/control_lines.h"

namespace tavrin {

// Room for a row of the widest screen the viewer wraps for.
constexpr int kMaxRowWidth = platform::kMaxScreenCols;
constexpr int kRowBufferSize = kMaxRowWidth + 1;

// How the viewer shows a text's colour codes.
enum class CodeView : uint8_t {
    Colours,  // as colours, taken out of the text
    Plain,    // taken out, the text in the viewer's colour
    Raw,      // the bytes as they are
};

// Where a row begins, relative to the message's first line.
struct RowStart {
    uint32_t offset = 0;
    bool continued = false;  // the row goes on with a stored line, not at its start
    TextPart part = TextPart::Header;
    CodeColour colour{};     // what the codes before the row have set
};

struct RowSource {
    dos::File* file = nullptr;
    int64_t start_offset = 0;
    bool ends_at_separator = true;  // a Mail file's message; an own message ends with its file
    int width = 80;
    uint32_t blank_rows_until = 0;  // blank lines before this offset are known to be followed by text
    uint64_t* line_reads = nullptr; // counts the reads, when set
    CodeView view = CodeView::Raw;
    bool show_control = false;      // control lines shown (else they take no row)
    uint8_t base_attr = 0x07;       // the viewer's text colour: "normal" for the codes
    uint8_t control_attr = 0x0F;    // control lines, when shown
};

// Reads the row at `at` into `row` (kRowBufferSize bytes, tabs kept, trailing
// blanks gone; none when only the next row's start is wanted) and gives where the next row begins; the file is left standing
// there. False when the message has ended before `at` (its separator, the end
// of the file, or only blank lines up to one of them) or on a read error.
// `positioned`: the file already stands at `at`.
// `attrs`, when given, gets one attribute per character of the row.
bool read_row(RowSource& source, RowStart at, char* row, RowStart& next, bool positioned = false,
              uint8_t* attrs = nullptr);
// The same for the views that read codes (Colours, Plain).
bool read_coded_row(RowSource& source, RowStart at, char* row, uint8_t* attrs, RowStart& next, bool positioned);

// The window width rows are wrapped at.
int row_width();

}  // namespace tavrin
