// The area list under the main menu.
#pragma once
#include <cstdint>

#include "reader/shell/selection_list.h"

namespace tavrin {

SelectionList* show_area_list();
const char* format_area_row(int32_t area_index, uint8_t& attr);

}  // namespace tavrin
