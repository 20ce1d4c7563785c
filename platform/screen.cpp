/*
 * Keeps a grid of character and attribute cells in one row-major vector, which drawing changes and
 * the text functions read back. put() and fill() drop whatever falls outside the grid, so a caller
 * may draw partly off screen. The process-wide pointer is not owned here, and install_screen()
 * must set it before screen() is called.
 */
#include "platform/screen.h"

#include <cstdio>

namespace platform {

namespace {
Screen* g_screen = nullptr;
}

Screen& screen() { return *g_screen; }
void install_screen(Screen* s) { g_screen = s; }

Screen::Screen(int rows, int cols) : rows_(rows), cols_(cols), cells_(static_cast<size_t>(rows) * cols) {}

void Screen::resize(int rows, int cols, Cell blank) {
    std::vector<Cell> cells(static_cast<size_t>(rows) * cols, blank);
    // at() still indexes with the old cols_ here, so the size fields may change only after the
    // copy. Going from 80 to 100 columns, cell (1, 0) moves from index 80 to 100.
    for (int r = 0; r < rows && r < rows_; ++r)
        for (int c = 0; c < cols && c < cols_; ++c) cells[static_cast<size_t>(r) * cols + c] = at(r, c);
    cells_ = std::move(cells);
    rows_ = rows;
    cols_ = cols;
    if (cursor_row_ >= rows_) cursor_row_ = rows_ - 1;
    if (cursor_col_ >= cols_) cursor_col_ = cols_ - 1;
}

void Screen::put(int r, int c, uint8_t ch, uint8_t attr) {
    if (inside(r, c)) at(r, c) = Cell{ch, attr};
}

void Screen::fill(int r0, int c0, int r1, int c1, uint8_t ch, uint8_t attr) {
    // Rows -2 to 1 fill rows 0 and 1; a reversed range fills nothing.
    for (int r = r0 < 0 ? 0 : r0; r <= r1 && r < rows_; ++r)
        for (int c = c0 < 0 ? 0 : c0; c <= c1 && c < cols_; ++c) at(r, c) = Cell{ch, attr};
}

std::string Screen::row_text(int r) const { return text_at(r, 0, cols_ - 1); }

std::string Screen::text_at(int r, int c0, int c1) const {
    std::string s;
    if (r < 0 || r >= rows_) return s;
    for (int c = c0 < 0 ? 0 : c0; c <= c1 && c < cols_; ++c) s += static_cast<char>(at(r, c).ch);
    return s;
}

std::string Screen::dump() const {
    std::string out;
    char num[16];
    for (int r = 0; r < rows_; ++r) {
        std::snprintf(num, sizeof num, "%2d|", r);
        out += num;
        for (int c = 0; c < cols_; ++c) {
            // Each cell gives exactly one character, so the columns line up.
            uint8_t ch = at(r, c).ch;
            out += (ch >= 0x20 && ch < 0x7F) ? static_cast<char>(ch) : (ch == 0 ? ' ' : '.');
        }
        out += "|\n";
    }
    std::snprintf(num, sizeof num, "cursor %d,%d %s\n", cursor_row_, cursor_col_, cursor_visible_ ? "on" : "off");
    out += num;
    return out;
}

// Mode 7 shows no colour: green, cyan, brown and grey backgrounds become
// reverse video; everything else is grey on black keeping intensity and blink.
uint8_t monochrome_attribute(uint8_t attr) {
    uint8_t blink = attr & 0x80;
    uint8_t bg = (attr >> 4) & 0x07;
    uint8_t fg = attr & 0x0F;
    // The foreground is dropped: 0xA4, blinking on green, gives 0xF0.
    if (bg == 2 || bg == 3 || bg == 6 || bg == 7) return static_cast<uint8_t>(blink | 0x70);
    // Bright white on blue, 0x1F, ends as 0x0F.
    uint8_t intensity = fg & 0x08;
    if (fg == 0x08) intensity = 0;  // dark grey loses its intensity bit
    return static_cast<uint8_t>(blink | intensity | 0x07);
}

}  // namespace platform
