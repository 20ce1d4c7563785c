// The Selection list: a scrolling pick list that asks its owner for the
// text of each row it draws, and redraws as little as it can.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "platform/window_kit.h"

namespace tavrin {

// Returns the text of item i and stores its attribute.
using RowFormatter = std::function<const char*(int32_t item, uint8_t& attr)>;

struct SelectionList {
    std::string heading;          // as wide as the list is at 80 columns
    // Where the heading takes the columns a wider screen gives the list
    // (-1: nowhere), and the character that fills them.
    int32_t heading_stretch = -1;
    char stretch_fill = ' ';
    kit::WindowHandle window = nullptr;
    int32_t count = 0;            // wider than 16 bits: long lists and messages
    int16_t view_only = 0;
    RowFormatter formatter;
    int16_t drawn = 0;
    int32_t selected = 0;
    int32_t selected_row = 1;
    int32_t page_height = 0;      // V: inner rows, heading included
    // Set when the owner finds its items as they are needed: asked for at
    // least `want` items, it returns the count then known (fewer at the end).
    std::function<int32_t(int32_t want)> count_to;
    // Set when the owner's rows depend on the window's width (the viewer
    // wraps its text): called when the window has taken a new size, before
    // the page is drawn again.
    std::function<void(SelectionList&)> resized;
    // Set by the formatter for a row whose characters each have their own
    // attribute (one per character of the text it returned); cleared before each call.
    const uint8_t* row_attrs = nullptr;
};

void reset_list(SelectionList& list);
void list_key(SelectionList& list, uint16_t key);
uint8_t run_list(SelectionList& list);      // returns 0x0D or 0x1B
void select_item(SelectionList& list, int32_t n);
// After the items changed (a new order, a filter, an item added): `count`
// items, item n selected and kept on its row where it can be, the page as
// full as the items allow, everything drawn again.
void show_items_again(SelectionList& list, int32_t count, int32_t n);
void redraw_item(SelectionList& list, int32_t n);
void redraw_heading(SelectionList& list);
void item_inserted(SelectionList& list, int32_t n);
void item_removed(SelectionList& list, int32_t n);
// `stretch`: where the heading widens with the list (-1: it does not).
void set_heading(SelectionList& list, const char* text, int32_t stretch = -1);

}  // namespace tavrin
