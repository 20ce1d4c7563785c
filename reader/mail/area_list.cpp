#include "reader/mail/area_list.h"
// Placeholder until the area list is built.
namespace tavrin {
SelectionList* show_area_list() { return nullptr; }
const char* format_area_row(int32_t, uint8_t&) { return ""; }
}  // namespace tavrin
