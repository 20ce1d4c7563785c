// The ANSI writer: turns the virtual screen into the bytes of one terminal
// frame. It remembers what the terminal shows, so a frame carries only the
// changed cells, the SGR parameters that changed and the cursor moves needed.
// Pure: it writes nothing itself.
#pragma once
#include <array>
#include <string>
#include <vector>

#include "platform/colour_mode.h"
#include "platform/screen.h"

namespace platform {

class TtyWriter {
public:
    explicit TtyWriter(ColourMode mode, bool cursor_shapes = true);

    // The bytes that bring a terminal of term_rows x term_cols from the last
    // frame to this screen; empty when nothing visible changed. Cells beyond
    // the terminal are clipped; terminal cells beyond the screen are blank.
    std::string frame(const Screen& s, int term_rows, int term_cols);
    // The terminal's contents are unknown (resized, handed back): the next
    // frame repaints everything.
    void invalidate();
    // A terminal too small for the screen shows only this line, centred; the
    // next frame repaints the whole screen.
    std::string notice(const std::string& text, int term_rows, int term_cols);

private:
    struct Position { int row = -1; int col = -1; };

    void full_repaint(std::string& out, const Screen& s, int rows, int cols);
    void update(std::string& out, const Screen& s, int rows, int cols);
    void write_run(std::string& out, const Screen& s, int r, int c0, int c1, int cols);
    void move_to(std::string& out, int r, int c);
    void set_attr(std::string& out, uint8_t attr);
    void place_cursor(std::string& out, const Screen& s, int rows, int cols);

    ColourMode mode_;
    bool cursor_shapes_;
    std::array<SgrLook, 256> looks_;

    bool full_ = true;
    int screen_rows_ = 0, screen_cols_ = 0;
    int term_rows_ = 0, term_cols_ = 0;
    std::vector<Cell> sent_;     // what the terminal shows, screen-shaped
    Position pos_;               // terminal cursor; row -1 when unknown
    int attr_ = -1;              // attribute in force; -1 when unknown
    int cursor_shown_ = -1;      // -1 unknown, 0 hidden, 1 shown
    int cursor_block_ = -1;      // -1 unknown, 0 underline, 1 block
};

}  // namespace platform
