// The message list of one area.
#pragma once
#include <cstdint>

#include "reader/mail/message_index.h"
#include "reader/shell/selection_list.h"

namespace tavrin {

void open_message_list(int32_t area_index);
const char* format_message_row(int32_t item, uint8_t& attr);
// The row text of one message (its status marks, number, From, To, Subject).
const char* format_message_record(const MessageRecord& m);
// The list window shown with `name` as its title, its bar ready (not drawn).
void show_message_list_window(const char* name);
// The column heading, with the unread-only switch and the order at its right end.
void set_message_list_heading(SelectionList& list, bool unread_only, uint8_t order);
// Runs the action for each marked message (or the current one when none is
// marked); stops at the first failure (an action result below 0).
void for_marked_messages(int (*action)(MessageRecord& message));

}  // namespace tavrin
