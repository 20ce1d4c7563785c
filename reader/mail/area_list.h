// The area list under the main menu.
#pragma once
#include <cstdint>

#include "reader/shell/selection_list.h"

namespace tavrin {

// The row above the areas that stands for Personal mail, in place of an area index.
constexpr int32_t kPersonalRow = -2;

SelectionList* show_area_list();
const char* format_area_row(int32_t area_index, uint8_t& attr);
const char* format_personal_row(uint8_t& attr);
// The rows made again from the unread-only switch; with `keep_shown` the
// areas shown now stay, and area `also` is shown in any case.
void make_area_rows(bool keep_shown, int32_t also = -1);
// The switch turned: the rows made again and drawn, the bar on the same area.
void toggle_unread_areas(SelectionList& list);
// C: every conference the board offers, or the areas of the Mail file again.
void toggle_all_conferences(SelectionList& list);
// + and -: the highlighted area's conference marked to be joined (+1) or
// dropped (-1) at the next Pack, or the mark taken away when it has it.
void mark_conference(SelectionList& list, int mark);
int32_t area_at_row(int32_t row);   // -1 past the end; kPersonalRow
// After a message list was left: its area's row and the Personal mail row
// (counts of both follow what was read there); the whole list after Personal mail.
void redraw_area_rows(SelectionList& list, int32_t left);
int32_t row_of_area(int32_t area);  // -1 when not shown

}  // namespace tavrin
