#include "reader/shell/selection_list.h"
// Placeholder until the selection list is built.
namespace tavrin {
void reset_list(SelectionList& l) { l.drawn = 0; l.selected = 0; l.selected_row = 1; }
void list_key(SelectionList&, uint16_t) {}
uint8_t run_list(SelectionList&) { return 0x1B; }
void select_item(SelectionList&, int32_t) {}
void redraw_item(SelectionList&, int32_t) {}
void redraw_heading(SelectionList&) {}
void item_inserted(SelectionList& l, int32_t) { ++l.count; }
void item_removed(SelectionList& l, int32_t) { --l.count; }
void set_heading(SelectionList&, const char*) {}
}  // namespace tavrin
