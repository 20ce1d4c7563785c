// Opening, closing, hiding and stacking windows, and composing the screen
// from their layers.
#include <algorithm>
#include <new>

#include "platform/window_kit.h"
#include "platform/window_layers.h"

namespace kit {

namespace {

// The one stack behind the whole kit. A window handle is the address of a Window owned by the
// order vector, so a window lives exactly as long as its entry there, and active is either null or
// one of these entries.
WindowStack g_stack;

bool visible(const Window& w) { return !w.hidden; }

// The order runs from bottom to top, so the search starts at the back. The result is null when no
// window is open or all are hidden.
Window* topmost_visible() {
    for (auto it = g_stack.order.rbegin(); it != g_stack.order.rend(); ++it)
        if (visible(**it)) return it->get();
    return nullptr;
}

// What the screen shows in a cell that no visible window or shadow covers
// may have been written there by others: take it into the base layer
// before a window goes over it, as a PC window saves what is under it.
void take_base_under(int r0, int c0, int r1, int c1) {
    // Reads the screen pointer directly, so stack() must have run before this is called.
    platform::Screen& s = *g_stack.screen;
    r0 = std::max(r0, 0);
    c0 = std::max(c0, 0);
    r1 = std::min(r1, s.rows() - 1);
    c1 = std::min(c1, s.cols() - 1);
    for (int r = r0; r <= r1; ++r)
        for (int c = c0; c <= c1; ++c) {
            bool covered = false;
            for (const auto& w : g_stack.order)
                if (visible(*w) && (w->covers(r, c) || w->shadow_covers(r, c))) {
                    covered = true;
                    break;
                }
            // A covered cell on the screen holds a window's text or a shadow's colour. Copied into
            // the base, it would stay behind after that window had closed.
            if (!covered) g_stack.base_cell(r, c) = s.at(r, c);
        }
}

// The extra row and two columns are the reach of a shadow. They are taken even for a window
// without one, because set_shadow composes that area later without saving it first.
void take_base_under(const Window& w) { take_base_under(w.r0, w.c0, w.r1 + 1, w.c1 + 2); }

// Needed when a frame is taken away: draw_frame does nothing for NoBorder, so the old frame
// characters would otherwise stay in the cells.
void blank_edges(Window& w) {
    platform::Cell blank{' ', map_attr(w.text_attr)};
    for (int c = w.c0; c <= w.c1; ++c) w.cell(w.r0, c) = w.cell(w.r1, c) = blank;
    for (int r = w.r0; r <= w.r1; ++r) w.cell(r, w.c0) = w.cell(r, w.c1) = blank;
}

// A new frame shrinks the inside by two each way. With 10 columns and the writer at column 9, a
// frame leaves 8 columns and the writer moves to 7. The inner max keeps the upper bound at 0 when
// nothing is left inside, since std::clamp needs bounds in order.
void clamp_writer(Window& w) {
    w.writer_r = std::clamp(w.writer_r, 0, std::max(w.rows_inside() - 1, 0));
    w.writer_c = std::clamp(w.writer_c, 0, std::max(w.cols_inside() - 1, 0));
}

WindowHandle open_in(WindowStack& st, int r0, int c0, int r1, int c1, int style, Attr border, Attr text) {
    auto w = std::make_unique<Window>();
    w->r0 = r0;
    w->c0 = c0;
    w->r1 = r1;
    w->c1 = c1;
    w->style = style;
    w->border_attr = border;
    w->text_attr = text;
    w->home = {r0, c0, r1, c1};
    w->cells.assign(static_cast<size_t>(w->height()) * w->width(), platform::Cell{' ', map_attr(text)});
    draw_frame(*w);
    // Must come before the window joins the order. Afterwards its own cells would count as covered
    // and nothing under it would be saved.
    take_base_under(*w);
    Window* handle = w.get();
    st.order.push_back(std::move(w));
    st.active = handle;
    compose_window(*handle);
    return handle;
}

void bring_to_front(Window& w) {
    // A hidden window may also be last in the order, but it still has to be composed, so it does
    // not take this short way.
    if (!w.hidden && !g_stack.order.empty() && g_stack.order.back().get() == &w) {
        g_stack.active = &w;  // already in front: nothing to compose
        return;
    }
    // While the window is hidden, others may have written where it will appear, so the base is
    // taken before hidden is cleared. For a visible window its own cells count as covered and are
    // passed over.
    take_base_under(w);
    auto it = std::find_if(g_stack.order.begin(), g_stack.order.end(), [&](const auto& p) { return p.get() == &w; });
    // Ownership is taken out first, so the erase destroys an empty pointer and the window keeps
    // its address, and with it its handle.
    std::unique_ptr<Window> owned = std::move(*it);
    g_stack.order.erase(it);
    g_stack.order.push_back(std::move(owned));
    w.hidden = false;
    g_stack.active = &w;
    compose_window(w);
}

}  // namespace

WindowStack& stack() {
    platform::Screen* s = &platform::screen();
    size_t size = static_cast<size_t>(s->rows()) * s->cols();
    // After reset() the screen pointer is null, which forces a new base here. resize_screen puts
    // in a base of the new size right after resizing the screen, so the counts agree again and the
    // windows on show are not copied into the base.
    if (g_stack.screen != s || g_stack.base.size() != size) {
        g_stack.screen = s;
        g_stack.base = s->cells();
    }
    return g_stack;
}

// The handle is only compared with the open windows and never followed, so one whose window has
// been closed can be passed in.
Window* find(WindowHandle w) {
    if (!w) return nullptr;
    for (const auto& p : g_stack.order)
        if (p.get() == w) return w;
    return nullptr;
}

void compose(int r0, int c0, int r1, int c1) {
    WindowStack& st = stack();
    platform::Screen& s = *st.screen;
    r0 = std::max(r0, 0);
    c0 = std::max(c0, 0);
    r1 = std::min(r1, s.rows() - 1);
    c1 = std::min(c1, s.cols() - 1);
    if (r0 > r1 || c0 > c1) return;
    for (int r = r0; r <= r1; ++r)
        for (int c = c0; c <= c1; ++c) s.at(r, c) = st.base_cell(r, c);
    // Painted from bottom to top: a window's shadow falls on the base and the windows below it,
    // and a higher window's cells then replace whatever was there, shadow included.
    for (const auto& p : st.order) {
        Window& w = *p;
        if (!visible(w)) continue;
        // For a window on rows 2 to 5 and columns 10 to 20, the shadow is columns 21 and 22 on
        // rows 3 to 6, and row 6 from column 12 to 22. It changes the attribute and leaves the
        // character.
        if (w.shadow) {
            for (int r = std::max(r0, w.r0 + 1); r <= std::min(r1, w.r1 + 1); ++r)
                for (int c = std::max(c0, w.c0 + 2); c <= std::min(c1, w.c1 + 2); ++c)
                    if (w.shadow_covers(r, c)) s.at(r, c).attr = w.shadow_attr;
        }
        for (int r = std::max(r0, w.r0); r <= std::min(r1, w.r1); ++r)
            for (int c = std::max(c0, w.c0); c <= std::min(c1, w.c1); ++c) s.at(r, c) = w.cell(r, c);
    }
}

// Must give the same result as compose(). It looks from the top down and stops at the first window
// that covers the cell, since nothing below that one can show.
void compose_cell(int r, int c) {
    WindowStack& st = stack();
    platform::Screen& s = *st.screen;
    if (!s.inside(r, c)) return;
    platform::Cell shown = st.base_cell(r, c);
    bool shadowed = false;
    Attr shadow_attr = 0;
    for (auto it = st.order.rbegin(); it != st.order.rend(); ++it) {
        Window& w = **it;
        if (!visible(w)) continue;
        if (w.covers(r, c)) {
            shown = w.cell(r, c);
            break;
        }
        // The first shadow met is the highest, the one compose() would paint last, so lower
        // shadows are ignored.
        if (!shadowed && w.shadow_covers(r, c)) {
            shadowed = true;
            shadow_attr = w.shadow_attr;
        }
    }
    if (shadowed) shown.attr = shadow_attr;
    s.at(r, c) = shown;
}

void compose_window(const Window& w) { compose(w.r0, w.c0, w.r1 + 1, w.c1 + 2); }

void set_window_cell(Window& w, int r, int c, uint8_t ch, Attr attr) {
    if (!w.covers(r, c)) return;
    // Stored even while the window is hidden, so the text is there when the window is shown again.
    w.cell(r, c) = platform::Cell{ch, map_attr(attr)};
    if (!w.hidden) compose_cell(r, c);
}

BorderChars border_chars(int style) {
    switch (style) {
    case Single: return {0xDA, 0xC4, 0xBF, 0xB3, 0xB3, 0xC0, 0xC4, 0xD9};
    case Double: return {0xC9, 0xCD, 0xBB, 0xBA, 0xBA, 0xC8, 0xCD, 0xBC};
    case SingleHDoubleV: return {0xD6, 0xC4, 0xB7, 0xBA, 0xBA, 0xD3, 0xC4, 0xBD};
    case DoubleHSingleV: return {0xD5, 0xCD, 0xB8, 0xB3, 0xB3, 0xD4, 0xCD, 0xBE};
    // Full blocks at the sides, upper and lower halves along the top and
    // bottom, so the frame hugs the outer edge.
    case HalfBlock: return {0xDB, 0xDF, 0xDB, 0xDB, 0xDB, 0xDB, 0xDC, 0xDB};
    default: return {' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
    }
}

void draw_frame(Window& w) {
    if (w.style == NoBorder) return;
    BorderChars b = border_chars(w.style);
    Attr a = map_attr(w.border_attr);
    // The whole top edge is drawn again before the title, so a shorter or empty title leaves
    // nothing of the old one.
    for (int c = w.c0 + 1; c < w.c1; ++c) {
        w.cell(w.r0, c) = {b.top, a};
        w.cell(w.r1, c) = {b.bottom, a};
    }
    for (int r = w.r0 + 1; r < w.r1; ++r) {
        w.cell(r, w.c0) = {b.left, a};
        w.cell(r, w.c1) = {b.right, a};
    }
    w.cell(w.r0, w.c0) = {b.tl, a};
    w.cell(w.r0, w.c1) = {b.tr, a};
    w.cell(w.r1, w.c0) = {b.bl, a};
    w.cell(w.r1, w.c1) = {b.br, a};
    if (w.title.empty()) return;
    int room = w.width() - 2;
    if (room <= 0) return;
    int len = std::min(static_cast<int>(w.title.size()), room);
    // The title stays between the corners. Centred in columns 10 to 29, a title of 5 characters
    // starts at 10 + (20 - 5) / 2 = 17; at the right it would start at 24 and end at 28, just
    // before the corner.
    int start = w.c0 + 1;
    if (w.title_pos == TitlePos::Right) start = w.c1 - len;
    else if (w.title_pos == TitlePos::Centre) start = w.c0 + (w.width() - len) / 2;
    Attr ta = map_attr(w.title_attr);
    for (int i = 0; i < len; ++i) w.cell(w.r0, start + i) = {static_cast<uint8_t>(w.title[i]), ta};
}

// Every handle becomes invalid. The screen keeps what it shows, and the mono setting is kept too.
void reset() {
    g_stack.order.clear();
    g_stack.active = nullptr;
    g_stack.screen = nullptr;
    g_stack.base.clear();
    reset_key_reader();
    reset_menus();
    reset_sizes();
}

void set_mono_mapping(bool on) { g_stack.mono = on; }
bool mono_mapping() { return g_stack.mono; }
// Applied when a cell is written, not when it is composed, so switching the mapping leaves cells
// already stored as they are.
Attr map_attr(Attr a) { return g_stack.mono ? platform::monochrome_attribute(a) : a; }

WindowHandle open_window(int r0, int c0, int r1, int c1, int style, Attr border, Attr text) {
    WindowStack& st = stack();
    if (r0 < 0 || c0 < 0 || r1 >= st.screen->rows() || c1 >= st.screen->cols() || r0 > r1 || c0 > c1) return nullptr;
    // The test relies on Single being the lowest style value and NoBorder the highest.
    if (style < Single || style > NoBorder) style = Single;
    // A frame needs both of its edges.
    if (style != NoBorder && (r1 - r0 < 1 || c1 - c0 < 1)) return nullptr;
    // Out of memory is this call's failure value, never an exception.
    try {
        // The order and the active window change only once the new window is complete, so a failed
        // allocation leaves both as they were.
        return open_in(st, r0, c0, r1, c1, style, border, text);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}


void close_window(WindowHandle h) {
    Window* w = find(h);
    if (!w) return;
    // Copied now because the erase below frees the window, and its area still has to be composed
    // afterwards.
    int r0 = w->r0, c0 = w->c0, r1 = w->r1 + 1, c1 = w->c1 + 2;
    bool was_shown = !w->hidden;
    auto& order = stack().order;
    order.erase(std::find_if(order.begin(), order.end(), [&](const auto& p) { return p.get() == w; }));
    if (g_stack.active == w) g_stack.active = topmost_visible();
    if (was_shown) compose(r0, c0, r1, c1);
}

void hide_window(WindowHandle h) {
    Window* w = find(h);
    if (!w || w->hidden) return;
    stack();
    // Set before the next two steps, or the window could be picked as active again and would be
    // painted back.
    w->hidden = true;
    if (g_stack.active == w) g_stack.active = topmost_visible();
    compose_window(*w);
}

// The window does not return to its old place in the order: it comes up in front and active.
void unhide_window(WindowHandle h) { activate_window(h); }

void activate_window(WindowHandle h) {
    Window* w = find(h);
    if (!w) return;
    // bring_to_front uses the stack's screen and base directly, so they are brought up to date
    // first.
    stack();
    bring_to_front(*w);
}

WindowHandle active_window() { return g_stack.active; }

bool window_hidden(WindowHandle h) {
    Window* w = find(h);
    return w && w->hidden;
}

void set_border(WindowHandle h, int style) {
    Window* w = find(h);
    if (!w) return;
    stack();
    if (style < Single || style > NoBorder) style = Single;
    // Too thin for a frame: the window keeps the style it had.
    if (style != NoBorder && (w->height() < 2 || w->width() < 2)) return;
    if (w->style != NoBorder && style == NoBorder) blank_edges(*w);
    w->style = style;
    draw_frame(*w);
    clamp_writer(*w);
    if (!w->hidden) compose_window(*w);
}

// The frame is redrawn in its new colour, but cells already inside keep the attribute they were
// written with.
void set_colours(WindowHandle h, Attr border, Attr text) {
    Window* w = find(h);
    if (!w) return;
    stack();
    w->border_attr = border;
    w->text_attr = text;
    draw_frame(*w);
    if (!w->hidden) compose_window(*w);
}

Attr text_attr(WindowHandle h) {
    Window* w = find(h);
    return w ? w->text_attr : 0;
}

Attr border_attr(WindowHandle h) {
    Window* w = find(h);
    return w ? w->border_attr : 0;
}

int border_style(WindowHandle h) {
    Window* w = find(h);
    return w ? w->style : NoBorder;
}

void set_title(WindowHandle h, const char* title, TitlePos pos, Attr attr) {
    Window* w = find(h);
    if (!w) return;
    stack();
    // Kept even for a window without a border, where it appears once set_border gives it a frame.
    w->title = title ? title : "";
    w->title_pos = pos;
    w->title_attr = attr;
    draw_frame(*w);
    if (!w->hidden) compose(w->r0, w->c0, w->r0, w->c1);
}

void set_shadow(WindowHandle h, Attr attr) {
    Window* w = find(h);
    if (!w) return;
    stack();
    w->shadow = true;
    // Mapped here because composing puts this attribute on the screen as it is, while the border
    // and title colours are mapped when drawn.
    w->shadow_attr = map_attr(attr);
    if (!w->hidden) compose_window(*w);
}

int first_row(WindowHandle h) {
    Window* w = find(h);
    return w ? w->r0 : 0;
}
int first_col(WindowHandle h) {
    Window* w = find(h);
    return w ? w->c0 : 0;
}
int last_row(WindowHandle h) {
    Window* w = find(h);
    return w ? w->r1 : 0;
}
int last_col(WindowHandle h) {
    Window* w = find(h);
    return w ? w->c1 : 0;
}
// A framed window two rows high has no inner rows, so 0 does not by itself mean a closed handle.
int inner_rows(WindowHandle h) {
    Window* w = find(h);
    return w ? std::max(w->rows_inside(), 0) : 0;
}
int inner_cols(WindowHandle h) {
    Window* w = find(h);
    return w ? std::max(w->cols_inside(), 0) : 0;
}
bool has_border(WindowHandle h) {
    Window* w = find(h);
    return w && w->style != NoBorder;
}

}  // namespace kit
