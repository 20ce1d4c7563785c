// Drawing inside a window: text at inner positions, clearing, scrolling,
// border cells, and the window's own text writer.
#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "platform/window_kit.h"
#include "platform/window_layers.h"

namespace kit {

namespace {

// The window for a drawing call, with the stack made current for the screen.
Window* target(WindowHandle h) {
    Window* w = find(h);
    if (w) stack();
    return w;
}

// Shifts inner positions by the frame: in a framed window at row 5, column 10, inner (0, 0) is
// screen cell (6, 11). Positions outside the inner area are dropped, so text cannot run over the
// border.
void put_inner(Window& w, int r, int c, uint8_t ch, Attr attr) {
    if (r < 0 || c < 0 || r >= w.rows_inside() || c >= w.cols_inside()) return;
    set_window_cell(w, w.r0 + w.edge() + r, w.c0 + w.edge() + c, ch, attr);
}

// For callers that change `cells` directly: one compose over the rows instead of one for each
// cell.
void show_inner_rows(Window& w, int first, int last) {
    if (w.hidden) return;
    compose(w.r0 + w.edge() + first, w.c0 + w.edge(), w.r0 + w.edge() + last, w.c1 - w.edge());
}

void scroll_inner(Window& w, int first, int last, int lines, bool up) {
    first = std::max(first, 0);
    last = std::min(last, w.rows_inside() - 1);
    if (first > last || lines <= 0) return;
    const int e = w.edge();
    const int cols = w.cols_inside();
    const platform::Cell blank{' ', map_attr(w.text_attr)};
    auto row_at = [&](int r) { return &w.cell(w.r0 + e + r, w.c0 + e); };
    int span = last - first + 1;
    // Scrolling by the whole span or more leaves just blank rows.
    lines = std::min(lines, span);
    if (up) {
        // Copies in the direction that reads each row before it is overwritten. For rows 2-6 and
        // two lines, up copies 4 to 2, 5 to 3, 6 to 4 and blanks 5-6; down copies 4 to 6, 3 to 5,
        // 2 to 4 and blanks 2-3.
        for (int r = first; r + lines <= last; ++r) std::copy_n(row_at(r + lines), cols, row_at(r));
        for (int r = last - lines + 1; r <= last; ++r) std::fill_n(row_at(r), cols, blank);
    } else {
        for (int r = last; r - lines >= first; --r) std::copy_n(row_at(r - lines), cols, row_at(r));
        for (int r = first; r < first + lines; ++r) std::fill_n(row_at(r), cols, blank);
    }
    show_inner_rows(w, first, last);
}

void writer_new_row(Window& w) {
    w.writer_c = 0;
    // On the bottom row the writer stays there and the text moves up: in 10 rows, row 9 would
    // become 10, is put back to 9, and everything scrolls by one.
    if (++w.writer_r >= w.rows_inside()) {
        w.writer_r = std::max(w.rows_inside() - 1, 0);
        scroll_inner(w, 0, w.rows_inside() - 1, 1, true);
    }
}

}  // namespace

void write_text(WindowHandle h, int r, int c, const char* text, Attr attr) {
    Window* w = target(h);
    if (!w || !text) return;
    // A negative column is not moved to 0: starting at -3, the first three characters are dropped
    // and the fourth lands in column 0.
    for (; *text && c < w->cols_inside(); ++text, ++c) put_inner(*w, r, c, static_cast<uint8_t>(*text), attr);
}

void write_text(WindowHandle h, int r, int c, const std::string& text, Attr attr) {
    Window* w = target(h);
    if (!w) return;
    // Goes by length, so a zero byte inside the string takes a cell, where the char pointer
    // version would stop.
    for (size_t i = 0; i < text.size() && c < w->cols_inside(); ++i, ++c)
        put_inner(*w, r, c, static_cast<uint8_t>(text[i]), attr);
}

void write_char(WindowHandle h, int r, int c, uint8_t ch, Attr attr) {
    Window* w = target(h);
    if (w) put_inner(*w, r, c, ch, attr);
}

void write_repeat(WindowHandle h, int r, int c, uint8_t ch, int count, Attr attr) {
    Window* w = target(h);
    if (!w) return;
    for (int i = 0; i < count && c < w->cols_inside(); ++i, ++c) put_inner(*w, r, c, ch, attr);
}

void clear_window(WindowHandle h) {
    Window* w = target(h);
    if (!w) return;
    const int e = w->edge();
    const platform::Cell blank{' ', map_attr(w->text_attr)};
    for (int r = w->r0 + e; r <= w->r1 - e; ++r)
        for (int c = w->c0 + e; c <= w->c1 - e; ++c) w->cell(r, c) = blank;
    // The writer starts again at the top left, so writer_text after a clear needs no
    // set_writer_pos.
    w->writer_r = w->writer_c = 0;
    show_inner_rows(*w, 0, w->rows_inside() - 1);
}

void clear_to_end_of_row(WindowHandle h, int r, int c) {
    Window* w = target(h);
    if (!w) return;
    for (c = std::max(c, 0); c < w->cols_inside(); ++c) put_inner(*w, r, c, ' ', w->text_attr);
}

void scroll_rows(WindowHandle h, int first, int last, int lines, bool up) {
    Window* w = target(h);
    if (w) scroll_inner(*w, first, last, lines, up);
}

void write_border_char(WindowHandle h, int r, int c, uint8_t ch, Attr attr) {
    Window* w = target(h);
    // Any cell of the outer rectangle is accepted, not just the frame. The next draw_frame, from a
    // title, border or colour change, overwrites what was put on the frame.
    if (w) set_window_cell(*w, w->r0 + r, w->c0 + c, ch, attr);
}

void write_border_text(WindowHandle h, int r, int c, const char* text, Attr attr) {
    Window* w = target(h);
    if (!w || !text) return;
    for (; *text && c < w->width(); ++text, ++c) set_window_cell(*w, w->r0 + r, w->c0 + c, static_cast<uint8_t>(*text), attr);
}

void set_writer_pos(WindowHandle h, int r, int c) {
    Window* w = find(h);
    if (!w) return;
    // Out-of-range positions go to the nearest inner cell: (20, 50) in an inner area of 10 by 40
    // becomes (9, 39).
    w->writer_r = std::clamp(r, 0, std::max(w->rows_inside() - 1, 0));
    w->writer_c = std::clamp(c, 0, std::max(w->cols_inside() - 1, 0));
}

int writer_row(WindowHandle h) {
    Window* w = find(h);
    return w ? w->writer_r : 0;
}

int writer_col(WindowHandle h) {
    Window* w = find(h);
    return w ? w->writer_c : 0;
}

void writer_text(WindowHandle h, const char* text, Attr attr) {
    Window* w = target(h);
    if (!w || !text || w->rows_inside() <= 0 || w->cols_inside() <= 0) return;
    const int cols = w->cols_inside();
    for (; *text; ++text) {
        uint8_t ch = static_cast<uint8_t>(*text);
        switch (ch) {
        case 7: bell(); break;
        case 8:
            // Moves back without erasing, and stops at column 0 rather than going up a row.
            if (w->writer_c > 0) --w->writer_c;
            break;
        case 13: w->writer_c = 0; break;
        case 10: writer_new_row(*w); break;
        case 9: {
            // Blank up to the stop so that nothing old shows through the gap.
            int stop = (w->writer_c / 8 + 1) * 8;
            // From column 5 this blanks 5-7 and stops at 8; from column 8 it runs to 16. If the
            // stop lies past the edge, as from 36 in 38 columns, it blanks 36-37 and starts a new
            // row.
            for (; w->writer_c < stop && w->writer_c < cols; ++w->writer_c) put_inner(*w, w->writer_r, w->writer_c, ' ', attr);
            if (w->writer_c >= cols) writer_new_row(*w);
            break;
        }
        default:
            put_inner(*w, w->writer_r, w->writer_c, ch, attr);
            // Wraps as soon as the last column is filled, not at the next character. A text of
            // exactly 40 characters in 40 columns followed by LF therefore moves down two rows.
            if (++w->writer_c >= cols) writer_new_row(*w);
        }
    }
}

void writer_printf(WindowHandle h, Attr attr, const char* fmt, ...) {
    char small[256];
    va_list args;
    va_start(args, fmt);
    va_list again;
    // The first vsnprintf uses up `args`, so the second pass for long text needs its own copy.
    // Each way out ends that copy with va_end.
    va_copy(again, args);
    int n = std::vsnprintf(small, sizeof small, fmt, args);
    va_end(args);
    if (n < 0) {
        va_end(again);
        return;
    }
    // `n` does not count the terminator: 255 characters still fit in `small`, 256 go to the heap
    // buffer.
    if (static_cast<size_t>(n) < sizeof small) {
        va_end(again);
        writer_text(h, small, attr);
        return;
    }
    std::string big(static_cast<size_t>(n) + 1, '\0');
    std::vsnprintf(big.data(), big.size(), fmt, again);
    va_end(again);
    writer_text(h, big.c_str(), attr);
}

}  // namespace kit
