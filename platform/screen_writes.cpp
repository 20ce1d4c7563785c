// Writing straight onto the screen, and the hardware cursor. As on a PC, a
// write lands in whatever is shown at the cell: over a window it belongs to
// that window and goes when the window is closed or hidden.
#include "platform/window_kit.h"
#include "platform/window_layers.h"

namespace kit {

namespace {

// The order is walked from its back, where the topmost window stands; hidden windows let the write
// through to what lies below.
Window* topmost_covering(WindowStack& st, int r, int c) {
    for (auto it = st.order.rbegin(); it != st.order.rend(); ++it)
        if (!(*it)->hidden && (*it)->covers(r, c)) return it->get();
    return nullptr;
}

// The window is handed the attribute unmapped, while the base layer stores it already mapped.
void put_cell(WindowStack& st, int r, int c, uint8_t ch, Attr attr) {
    if (!st.screen->inside(r, c)) return;
    if (Window* w = topmost_covering(st, r, c)) {
        set_window_cell(*w, r, c, ch, attr);
        return;
    }
    st.base_cell(r, c) = platform::Cell{ch, map_attr(attr)};
    compose_cell(r, c);
}

}  // namespace

// Nothing wraps: the loop stops at the right edge and put_cell drops columns left of the screen,
// so "Hello" at column -2 shows "llo" from column 0.
void put_text(int r, int c, const char* text, Attr attr) {
    if (!text) return;
    WindowStack& st = stack();
    for (; *text && c < st.screen->cols(); ++text, ++c) put_cell(st, r, c, static_cast<uint8_t>(*text), attr);
}

void put_char(int r, int c, uint8_t ch, Attr attr) { put_cell(stack(), r, c, ch, attr); }

void put_repeat(int r, int c, uint8_t ch, int count, Attr attr) {
    WindowStack& st = stack();
    for (int i = 0; i < count && c < st.screen->cols(); ++i, ++c) put_cell(st, r, c, ch, attr);
}

// The corners are inclusive, and reversed ones write nothing. The target is looked up for each
// cell, so one fill can land partly in a window and partly in the base layer.
void fill_screen(int r0, int c0, int r1, int c1, uint8_t ch, Attr attr) {
    WindowStack& st = stack();
    for (int r = r0; r <= r1; ++r)
        for (int c = c0; c <= c1; ++c) put_cell(st, r, c, ch, attr);
}

// Reads what is shown, windows included; outside the screen it answers a grey on black blank.
platform::Cell cell_at(int r, int c) {
    const platform::Screen& s = platform::screen();
    return s.inside(r, c) ? s.at(r, c) : platform::Cell{};
}

int screen_rows() { return platform::screen().rows(); }
int screen_cols() { return platform::screen().cols(); }

void cursor_to(int r, int c) { platform::screen().set_cursor(r, c); }

void cursor_to_window(WindowHandle h, int r, int c) {
    Window* w = find(h);
    if (!w) return;
    // Window positions count from inside the edge: with r0 5, an edge of 1 and r 2 the cursor goes
    // to row 8. Nothing clips the result.
    cursor_to(w->r0 + w->edge() + r, w->c0 + w->edge() + c);
}

int cursor_row() { return platform::screen().cursor_row(); }
int cursor_col() { return platform::screen().cursor_col(); }
void show_cursor() { platform::screen().set_cursor_visible(true); }
void hide_cursor() { platform::screen().set_cursor_visible(false); }
bool cursor_shown() { return platform::screen().cursor_visible(); }
platform::CursorShape cursor_shape() { return platform::screen().cursor_shape(); }
void set_cursor_shape(platform::CursorShape s) { platform::screen().set_cursor_shape(s); }

}  // namespace kit
