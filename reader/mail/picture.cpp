/*
 * Plays a text with colour and cursor codes onto a grid of cells that grows downwards as rows are
 * drawn on. Each byte goes to the code reader, which calls back with steps; a step moves the
 * cursor, clears cells or stores a character. Cursor, pending wrap and end flag outlive a call, so
 * a text may come in parts. Once the end flag is set, further steps are dropped.
 */
#include "reader/mail/picture.h"

#include <algorithm>
#include <memory>

namespace tavrin {

namespace {

constexpr int kTabWidth = 8;
constexpr size_t kReadSize = 64 * 1024;

}  // namespace

Picture::Picture(uint8_t base) : base_(base), reader_(base) {}

void Picture::row_room(int r) {
    if (r < allocated_) return;
    // Rows at least double: the first call makes 25, row 25 then makes 50, and growth stops at
    // kMaxRows. Callers keep r below kMaxRows, since a higher row would get no cells.
    int more = std::min(kMaxRows, std::max(r + 1, std::max(25, allocated_ * 2)));
    cells_.resize(size_t(more) * kCols, Cell{' ', base_});
    allocated_ = more;
}

void Picture::clear_cells(int r, int c0, int c1) {
    // A row not yet allocated has nothing to clear: row_room() makes it blank in the base colour.
    if (r >= allocated_) return;
    for (int c = c0; c < c1; ++c) cells_[size_t(r) * kCols + size_t(c)] = Cell{' ', base_};
}

void Picture::line_feed() {
    if (row_ == kMaxRows - 1) {
        ended_ = true;  // as far down as a picture goes
        return;
    }
    ++row_;
}

void Picture::put(uint8_t c, uint8_t a) {
    if (wrap_pending_) {
        // A character after the last column goes to the next row, as on a terminal.
        wrap_pending_ = false;
        col_ = 0;
        line_feed();
        // A wrap on the last row ends the picture, and the character is dropped instead of
        // overwriting that row.
        if (ended_) return;
    }
    row_room(row_);
    cells_[size_t(row_) * kCols + size_t(col_)] = Cell{c, a};
    // A blank in the base colour cannot be seen, so it does not lengthen the picture; anything
    // else on row 4 makes rows_ at least 5.
    if (c != ' ' || a != base_) rows_ = std::max(rows_, row_ + 1);
    // The cursor stays in column 79 until another character comes, so 80 characters followed by CR
    // LF fill one row and leave no empty one below.
    if (col_ == kCols - 1)
        wrap_pending_ = true;
    else
        ++col_;
}

void Picture::step(const CodeStep& s) {
    if (ended_) return;
    auto clamp_row = [](int r) { return std::clamp(r, 0, kMaxRows - 1); };
    auto clamp_col = [](int c) { return std::clamp(c, 0, kCols - 1); };
    switch (s.op) {
        case CodeOp::Text:
            switch (s.ch) {
                case '\r':
                    col_ = 0;
                    wrap_pending_ = false;
                    return;
                case '\n':
                    // Text files end lines with LF alone too.
                    col_ = 0;
                    wrap_pending_ = false;
                    line_feed();
                    return;
                case '\t':
                    // Column 10 goes to (10 / 8 + 1) * 8 = 16; from column 72 on the result is 80,
                    // held at 79. A tab only moves and writes no cells.
                    col_ = clamp_col((col_ / kTabWidth + 1) * kTabWidth);
                    return;
                case 0x08:
                    col_ = std::max(0, col_ - 1);
                    wrap_pending_ = false;
                    return;
                case 0x07:
                    return;
                case 0x1A:
                    ended_ = true;  // DOS's end of file: a SAUCE record may follow
                    return;
                case 0:
                    put(' ', s.attr);
                    return;
                default:
                    put(s.ch, s.attr);
                    return;
            }
        case CodeOp::Right:
            col_ = clamp_col(col_ + s.n);
            wrap_pending_ = false;
            return;
        case CodeOp::Left:
            col_ = clamp_col(col_ - s.n);
            wrap_pending_ = false;
            return;
        case CodeOp::Up:
            row_ = clamp_row(row_ - s.n);
            wrap_pending_ = false;
            return;
        case CodeOp::Down:
            row_ = clamp_row(row_ + s.n);
            wrap_pending_ = false;
            return;
        case CodeOp::Position:
            // Positions count from 1, so 1,1 is the top left cell; a 0 is clamped to the same
            // place.
            row_ = clamp_row(s.n - 1);
            col_ = clamp_col(s.m - 1);
            wrap_pending_ = false;
            return;
        case CodeOp::ClearScreen:
            // The rows stay allocated but rows_ starts again from 0, so what was drawn before the
            // clear adds no height.
            std::fill(cells_.begin(), cells_.end(), Cell{' ', base_});
            rows_ = 0;
            row_ = col_ = 0;
            wrap_pending_ = false;
            return;
        case CodeOp::ClearLine:
            clear_cells(row_, col_, kCols);
            return;
        case CodeOp::Save:
            saved_row_ = row_;
            saved_col_ = col_;
            return;
        case CodeOp::Restore:
            row_ = saved_row_;
            col_ = saved_col_;
            wrap_pending_ = false;
            return;
        case CodeOp::Return:
            col_ = 0;
            wrap_pending_ = false;
            return;
        case CodeOp::LineFeed:
            line_feed();
            return;
        case CodeOp::End:
            ended_ = true;
            return;
    }
}

void Picture::play(const char* p, size_t n) {
    auto out = [this](const CodeStep& s) { step(s); };
    for (size_t i = 0; i < n && !ended_; ++i) reader_.feed(uint8_t(p[i]), out);
}

bool Picture::play_file(dos::File& f) {
    std::unique_ptr<char[]> buf(new char[kReadSize]);
    if (!f.seek(0)) return false;
    while (!ended_) {
        size_t n = f.read(buf.get(), kReadSize);
        if (n == 0) break;
        play(buf.get(), n);
    }
    if (!ended_) {
        auto out = [this](const CodeStep& s) { step(s); };
        // Only here is the end of the text known. play() must not flush, as its next bytes may go
        // on with an unfinished code.
        reader_.flush(out);
    }
    // The loop leaves on a read of 0 bytes whatever the cause; the file's error state tells a
    // failure from a plain end.
    return !f.error();
}

}  // namespace tavrin
