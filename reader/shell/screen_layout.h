// Where the reader's windows go on a screen of ROWS x COLS. The one place
// that knows sizes: a new size is "compute the layout, place the windows
// again, redraw them".
#pragma once
#include "platform/window_kit.h"

namespace tavrin {

// Absolute and inclusive, as the window kit takes them.
struct WindowPlace {
    int r0 = 0, c0 = 0, r1 = 0, c1 = 0;
    bool operator==(const WindowPlace&) const = default;
};

struct ScreenLayout {
    int rows = 25;
    int cols = 80;
    // Columns past 80: the lists grow by them to the right, and their
    // free-text column (area name, Subject, board name) takes them.
    int extra_cols = 0;
    WindowPlace full_screen;
    WindowPlace menu_bar;
    WindowPlace area_list;
    WindowPlace message_list;
    WindowPlace viewer;
    WindowPlace reply_form;
    WindowPlace mailbox;
    WindowPlace board_list;
    WindowPlace mail_files;
    WindowPlace find_box;
    WindowPlace tagline_list;
    WindowPlace tagline_entry;
    // Where a message goes whose box finds no room.
    int bottom_row = 24;
    // The lowest cursor row an Error box still opens below.
    int lowest_box_cursor = 20;
};

ScreenLayout compute_layout(int rows, int cols);
// One of the layout's windows.
using LayoutSlot = WindowPlace ScreenLayout::*;
// Where that window goes at every size of screen, for the window kit.
kit::Placement placement_of(LayoutSlot slot);
// The layout of the screen as it is now.
const ScreenLayout& screen_layout();
// Boxes and forms keep their size and their place on the first 80 columns
// at any width; rows place them as the screen's height says.
// The Confirm box for a question of `length` characters: centred.
WindowPlace confirm_box_place(const ScreenLayout& layout, int length);
// A box of `width` columns on rows r0..r1, centred (at the left edge when wider than 80 columns).
WindowPlace centred_box(const ScreenLayout& layout, int r0, int r1, int width);

}  // namespace tavrin
