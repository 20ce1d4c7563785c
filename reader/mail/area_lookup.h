// Finding an area of the Message index by its name.
#pragma once
#include <cstdint>

#include "reader/mail/message_index.h"

namespace tavrin {

// The first area whose name equals `name` (case-sensitive), or none. `hint`
// is the index of an area to try first (-1 for none).
AreaRecord* find_area(MessageIndex& index, const char* name, int32_t hint = -1);

}  // namespace tavrin
