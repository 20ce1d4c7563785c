// A board text played as a terminal plays it: on a screen 80 columns wide
// and as tall as the text draws. ANSI art and welcome screens move the
// cursor about; they only look right played like this.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/dos.h"
#include "reader/mail/colour_codes.h"

namespace tavrin {

class Picture {
public:
    static constexpr int kCols = 80;
    static constexpr int kMaxRows = 2000;  // a text that moves further down draws on the last row

    // `base`: "normal", the colour the screen is cleared in.
    explicit Picture(uint8_t base = 0x07);

    // Plays bytes of the text; they may be cut anywhere.
    void play(const char* p, size_t n);
    // Plays a whole file from its start; false on a read error (the picture
    // so far stays).
    bool play_file(dos::File& f);
    // The text ended (Ctrl-A Z, Ctrl-Z before a SAUCE record): more bytes change nothing.
    bool ended() const { return ended_; }

    // Rows the text drew on, the last one that holds something shown included.
    int rows() const { return rows_; }
    uint8_t ch(int r, int c) const { return cells_[size_t(r) * kCols + size_t(c)].ch; }
    uint8_t attr(int r, int c) const { return cells_[size_t(r) * kCols + size_t(c)].attr; }

private:
    struct Cell {
        uint8_t ch, attr;
    };
    void step(const CodeStep& s);
    void put(uint8_t c, uint8_t a);
    void row_room(int r);
    void clear_cells(int r, int c0, int c1);
    void line_feed();

    uint8_t base_;
    CodeReader reader_;
    std::vector<Cell> cells_;
    int allocated_ = 0;  // rows in cells_
    int rows_ = 0;
    int row_ = 0, col_ = 0;
    bool wrap_pending_ = false;  // after the last column, as a terminal waits before it wraps
    int saved_row_ = 0, saved_col_ = 0;
    bool ended_ = false;
};

}  // namespace tavrin
