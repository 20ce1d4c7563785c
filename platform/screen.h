// The virtual PC text screen: every cell the programs draw lives here; a
// terminal driver presents it.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

struct Cell {
    uint8_t ch = ' ';
    uint8_t attr = 0x07;
    bool operator==(const Cell&) const = default;
};

// Cursor shape as the BIOS knows it: start and end scan lines; hidden is
// its own flag so that a shape can be saved and restored.
struct CursorShape {
    uint8_t start = 6;
    uint8_t end = 7;
    bool operator==(const CursorShape&) const = default;
};

class Screen {
public:
    Screen(int rows, int cols);
    // A new size: cells that are still inside keep their contents, new ones are blank.
    void resize(int rows, int cols, Cell blank = Cell{});

    int rows() const { return rows_; }
    int cols() const { return cols_; }

    bool inside(int r, int c) const { return r >= 0 && r < rows_ && c >= 0 && c < cols_; }
    const Cell& at(int r, int c) const { return cells_[static_cast<size_t>(r) * cols_ + c]; }
    Cell& at(int r, int c) { return cells_[static_cast<size_t>(r) * cols_ + c]; }
    void put(int r, int c, uint8_t ch, uint8_t attr);  // clipped
    void fill(int r0, int c0, int r1, int c1, uint8_t ch, uint8_t attr);  // inclusive, clipped
    const std::vector<Cell>& cells() const { return cells_; }
    std::vector<Cell>& cells() { return cells_; }

    int cursor_row() const { return cursor_row_; }
    int cursor_col() const { return cursor_col_; }
    void set_cursor(int r, int c) { cursor_row_ = r; cursor_col_ = c; }
    bool cursor_visible() const { return cursor_visible_; }
    void set_cursor_visible(bool v) { cursor_visible_ = v; }
    CursorShape cursor_shape() const { return cursor_shape_; }
    void set_cursor_shape(CursorShape s) { cursor_shape_ = s; }

    // Text of one row, CP437 bytes as they are (for tests and dumps).
    std::string row_text(int r) const;
    // The text of columns c0..c1 of row r.
    std::string text_at(int r, int c0, int c1) const;
    // A readable picture of the whole screen, rows numbered, for failure reports.
    std::string dump() const;

private:
    int rows_;
    int cols_;
    std::vector<Cell> cells_;
    int cursor_row_ = 0;
    int cursor_col_ = 0;
    bool cursor_visible_ = true;
    CursorShape cursor_shape_;
};

// The process's one screen; created by the terminal session.
Screen& screen();
void install_screen(Screen* s);

// The monochrome display mapping of a PC text attribute (BIOS video mode 7).
uint8_t monochrome_attribute(uint8_t attr);

}  // namespace platform
