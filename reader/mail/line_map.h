// Which lines of a part of a Mail file the index builder's scanner must
// look at, and how many line feeds come before each: worked out on the
// reading thread in one pass over the bytes, so that the scanner visits only
// the lines that may hold a label or the separator and counts the others
// by subtraction.
#pragma once
#include <cstddef>
#include <cstdint>

#include "reader/mail/kept_buffers.h"

#include "reader/mail/mail_format.h"
#include "reader/mail/read_ahead.h"

namespace tavrin {

constexpr size_t kPieceMax = kLineBufferSize - 1;  // what fgets into the Line buffer takes
constexpr size_t kChunk = 64;

struct LineMap {
    // A line that begins after a line feed of the part and must be looked
    // at: something at column 7 or 35 may make it a label line or the
    // separator, a 199-character piece splits it, it holds a zero byte, or
    // it begins so near the part's end that looks past it would leave the
    // buffer. Every other such line is passed over without a look. (A mark
    // at the part's first byte, for a long line begun before it, is one the
    // scanner has passed already.)
    struct Mark {
        uint32_t start;  // index in the buffer, as the scanner's
        uint32_t end;    // its line feed; kNoFeed when the part has none after it
        uint32_t line;   // line feeds of the part before it
    };
    static constexpr uint32_t kNoFeed = UINT32_MAX;

    // Maps the bytes [begin, end) of `buf` (indexes as the scanner's); the
    // buffer has ReadAhead::kTail bytes past `end`, set to zero here.
    void build(char* buf, size_t begin, size_t end);

    // In order, ended by one at `end` that holds the part's count of line feeds.
    Mark* marks = nullptr;
    size_t first_nul = 0;  // the first zero byte in the part, or `end`

private:
    KeptBuffer storage_;
    size_t entries_ = 0;
};

}  // namespace tavrin
