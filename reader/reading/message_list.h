// The message list of one area.
#pragma once
#include <cstdint>

#include "reader/mail/message_index.h"

namespace tavrin {

void open_message_list(int32_t area_index);
const char* format_message_row(int32_t item, uint8_t& attr);
// Runs the action for each marked message (or the current one when none is
// marked); stops at the first failure (an action result below 0).
void for_marked_messages(int (*action)(MessageRecord& message));

}  // namespace tavrin
