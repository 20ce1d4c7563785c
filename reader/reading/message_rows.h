// A message's stored lines wrapped into the rows of a window: each row is
// read on its own from a byte offset, so a line of any length costs no more
// memory than one row.
#pragma once
#include <cstdint>

#include "platform/dos.h"
#include "platform/terminal_size.h"

namespace tavrin {

// Room for a row of the widest screen the viewer wraps for.
constexpr int kMaxRowWidth = platform::kMaxScreenCols;
constexpr int kRowBufferSize = kMaxRowWidth + 1;

// Where a row begins, relative to the message's first line.
struct RowStart {
    uint32_t offset = 0;
    bool continued = false;  // the row goes on with a stored line, not at its start
};

struct RowSource {
    dos::File* file = nullptr;
    int64_t start_offset = 0;
    bool ends_at_separator = true;  // a Mail file's message; an own message ends with its file
    int width = 80;
    uint32_t blank_rows_until = 0;  // blank lines before this offset are known to be followed by text
    uint64_t* line_reads = nullptr; // counts the reads, when set
};

// Reads the row at `at` into `row` (kRowBufferSize bytes, tabs kept, trailing
// blanks gone; none when only the next row's start is wanted) and gives where the next row begins; the file is left standing
// there. False when the message has ended before `at` (its separator, the end
// of the file, or only blank lines up to one of them) or on a read error.
// `positioned`: the file already stands at `at`.
bool read_row(RowSource& source, RowStart at, char* row, RowStart& next, bool positioned = false);

// The window width rows are wrapped at.
int row_width();

}  // namespace tavrin
