// Inside the window kit: every window keeps its own cells (border included)
// and the screen is composed from a base layer plus the visible windows in
// z-order with their shadows. This is what makes save-under exact even when
// a covered window is written to, hidden or brought to the front.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/screen.h"
#include "platform/window_kit.h"

namespace kit {

struct Window {
    int r0 = 0, c0 = 0, r1 = 0, c1 = 0;   // outer edges, absolute, inclusive
    int style = NoBorder;
    Attr border_attr = 0x07;
    Attr text_attr = 0x07;
    bool hidden = false;
    bool shadow = false;
    Attr shadow_attr = 0x07;
    std::string title;
    TitlePos title_pos = TitlePos::Centre;
    Attr title_attr = 0x07;
    int writer_r = 0, writer_c = 0;       // text writer, inner coordinates
    std::vector<platform::Cell> cells;    // outer rectangle, row by row
    Place home;                           // where it was opened
    Placement placement;                  // where it goes on another size of screen
    std::function<void()> redraw;

    int width() const { return c1 - c0 + 1; }
    int height() const { return r1 - r0 + 1; }
    int edge() const { return style == NoBorder ? 0 : 1; }
    int rows_inside() const { return height() - 2 * edge(); }
    int cols_inside() const { return width() - 2 * edge(); }
    bool covers(int r, int c) const { return r >= r0 && r <= r1 && c >= c0 && c <= c1; }
    // The drop shadow: two columns right of the window and one row below it.
    bool shadow_covers(int r, int c) const {
        if (!shadow) return false;
        if (c >= c1 + 1 && c <= c1 + 2 && r >= r0 + 1 && r <= r1 + 1) return true;
        return r == r1 + 1 && c >= c0 + 2 && c <= c1 + 2;
    }
    platform::Cell& cell(int r, int c) { return cells[static_cast<size_t>(r - r0) * width() + (c - c0)]; }
};

struct WindowStack {
    platform::Screen* screen = nullptr;   // the screen the base layer was taken from
    std::vector<platform::Cell> base;     // what lies under every window
    std::vector<std::unique_ptr<Window>> order;  // bottom to top
    Window* active = nullptr;
    bool mono = false;

    platform::Cell& base_cell(int r, int c) { return base[static_cast<size_t>(r) * screen->cols() + c]; }
};

// The stack, with its base layer taken from the installed screen when that
// screen is new (or changed size).
WindowStack& stack();
// nullptr for a handle that is not (or no longer) an open window.
Window* find(WindowHandle w);

// Composes the screen again over a rectangle (clipped).
void compose(int r0, int c0, int r1, int c1);
// Composes one cell after one of its layers changed.
void compose_cell(int r, int c);
void compose_window(const Window& w);  // its rectangle and shadow

// Writes a window cell (absolute position inside its outer rectangle) and
// shows it; the attribute is mapped here.
void set_window_cell(Window& w, int r, int c, uint8_t ch, Attr attr);
// Draws the frame and title into the window's cells (does not compose).
void draw_frame(Window& w);

// The other parts of the kit that reset() clears.
void reset_key_reader();
void reset_menus();
void reset_sizes();
// keys::Resize came: the program's handler, or resize_screen, for this size.
void follow_resize(int rows, int cols);

}  // namespace kit
