// A new size of screen: the base layer and every window placed again, and
// their owners asked to draw them for it.
#include <algorithm>
#include <utility>

#include "platform/window_kit.h"
#include "platform/window_layers.h"

namespace kit {

namespace {

std::function<void(int, int)> g_resize_handler;

// Moves `p` onto a screen of rows x cols, cutting it only when it is larger.
Place inside(Place p, int rows, int cols) {
    auto fit = [](int& first, int& last, int size) {
        if (last >= size) {
            int shift = std::min(last - (size - 1), first);
            first -= shift;
            last -= shift;
        }
        if (last >= size) last = size - 1;
        if (first < 0) first = 0;
        if (last < first) last = first;
    };
    fit(p.r0, p.r1, rows);
    fit(p.c0, p.c1, cols);
    return p;
}

// Gives the window its new rectangle; the inside keeps what still fits,
// counted from the inner top-left corner, and the frame is drawn again.
void move_to(Window& w, const Place& p) {
    if (p.r0 == w.r0 && p.c0 == w.c0 && p.r1 == w.r1 && p.c1 == w.c1) return;
    Window old = w;  // only its cells and edges are read
    w.r0 = p.r0;
    w.c0 = p.c0;
    w.r1 = p.r1;
    w.c1 = p.c1;
    // A frame needs both of its edges.
    if (w.style != NoBorder && (w.height() < 2 || w.width() < 2)) w.style = NoBorder;
    w.cells.assign(static_cast<size_t>(w.height()) * w.width(), platform::Cell{' ', map_attr(w.text_attr)});
    int e = w.edge(), oe = old.edge();
    int rows = std::min(w.rows_inside(), old.rows_inside());
    int cols = std::min(w.cols_inside(), old.cols_inside());
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) w.cell(w.r0 + e + r, w.c0 + e + c) = old.cell(old.r0 + oe + r, old.c0 + oe + c);
    draw_frame(w);
    w.writer_r = std::clamp(w.writer_r, 0, std::max(w.rows_inside() - 1, 0));
    w.writer_c = std::clamp(w.writer_c, 0, std::max(w.cols_inside() - 1, 0));
}

Window* topmost_at(WindowStack& st, int r, int c) {
    for (auto it = st.order.rbegin(); it != st.order.rend(); ++it)
        if (!(*it)->hidden && (*it)->covers(r, c)) return it->get();
    return nullptr;
}

}  // namespace

void set_placement(WindowHandle h, Placement placement) {
    if (Window* w = find(h)) w->placement = std::move(placement);
}

void set_redraw(WindowHandle h, std::function<void()> redraw) {
    if (Window* w = find(h)) w->redraw = std::move(redraw);
}

void set_resize_handler(std::function<void(int rows, int cols)> handler) { g_resize_handler = std::move(handler); }

void follow_resize(int rows, int cols) {
    if (g_resize_handler) {
        g_resize_handler(rows, cols);
    } else {
        resize_screen(rows, cols, 0x07);
    }
}

void reset_sizes() { g_resize_handler = nullptr; }

void resize_screen(int rows, int cols, Attr blank) {
    WindowStack& st = stack();
    platform::Screen& s = *st.screen;
    if (rows < 1 || cols < 1) return;
    const int old_rows = s.rows(), old_cols = s.cols();
    const platform::Cell empty{' ', map_attr(blank)};

    std::vector<platform::Cell> base(static_cast<size_t>(rows) * cols, empty);
    for (int r = 0; r < std::min(rows, old_rows); ++r)
        for (int c = 0; c < std::min(cols, old_cols); ++c)
            base[static_cast<size_t>(r) * cols + c] = st.base[static_cast<size_t>(r) * old_cols + c];

    const int cur_r = s.cursor_row(), cur_c = s.cursor_col();
    Window* with_cursor = topmost_at(st, cur_r, cur_c);
    const int cursor_dr = with_cursor ? cur_r - with_cursor->r0 : 0;
    const int cursor_dc = with_cursor ? cur_c - with_cursor->c0 : 0;

    s.resize(rows, cols, empty);
    st.base = std::move(base);
    for (const auto& w : st.order) {
        Place p = w->placement ? w->placement(rows, cols) : w->home;
        move_to(*w, inside(p, rows, cols));
    }
    if (with_cursor) {
        s.set_cursor(std::min(with_cursor->r0 + cursor_dr, rows - 1), std::min(with_cursor->c0 + cursor_dc, cols - 1));
    }

    // The hooks write into their windows; the order and the active window stay as they were.
    Window* active = st.active;
    std::vector<Window*> order;
    for (const auto& w : st.order) order.push_back(w.get());
    for (Window* w : order)
        if (find(w) && w->redraw) w->redraw();
    if (find(active)) st.active = active;
    compose(0, 0, rows - 1, cols - 1);
}

}  // namespace kit
