// Where the lines of a part of a Mail file end, and how many lines after
// each one the index builder's scanner may pass over without a look: worked
// out on the reading thread, so that the scanner visits only the lines that
// may hold a label or the separator.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>

#include "reader/mail/kept_buffers.h"

#include "reader/mail/mail_format.h"
#include "reader/mail/read_ahead.h"

namespace tavrin {

constexpr size_t kPieceMax = kLineBufferSize - 1;  // what fgets into the Line buffer takes
constexpr size_t kChunk = 64;
constexpr uint32_t kNoFeed = UINT32_MAX;

// A whole line from `start` to its line feed `lf` that can be neither a
// label line nor the separator (nothing at column 7 or 35 says so), that no
// 199-character piece splits and that holds no zero byte (the first at or
// after `start` is `nul`); the buffer, ending at `end`, reaches a chunk past
// its longest piece, so its looks stay inside.
inline bool passable_line(const char* buf, size_t start, size_t lf, size_t end, size_t nul) {
    return (end - start >= kPieceMax + kChunk) & (buf[start + 7] != ':') & (buf[start + 35] != '*') &
           (lf - start < kPieceMax) & (lf < nul);
}

struct LineMap {
    // Entries before the part's own, for the lines a scanner carries over
    // from the part before (fewer than a piece's length).
    static constexpr size_t kReserve = kPieceMax + 1;

    // Maps the bytes [begin, end) of `buf` (indexes as the scanner's); the
    // buffer has ReadAhead::kTail bytes past `end`, set to zero here.
    void build(char* buf, size_t begin, size_t end);

    // Line feeds, from feeds[kReserve] on, ended by kNoFeed (room for them
    // is made by a build that needs more than there is).
    uint32_t* feeds = nullptr;
    // runs[k]: how many lines in a row, the one ending at feeds[k] first,
    // are passable; 0 for the first line (it began before the part).
    uint32_t* runs = nullptr;
    size_t first_nul = 0;  // the first zero byte in the part, or `end`

private:
    KeptBuffer storage_;
    size_t entries_ = 0;
};

}  // namespace tavrin
