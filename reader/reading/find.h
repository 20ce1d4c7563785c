// Find: "/" in the message list, the viewer and the area list, and F3 in
// the message list for the same text again.
#pragma once
#include <cstdint>

#include "reader/mail/message_index.h"
#include "reader/shell/selection_list.h"

namespace tavrin {

// The "Find: " question, offering the last text; false when abandoned or left empty.
bool ask_find_text();
// "Not found: TEXT" in the Error box, with its beep.
void report_not_found();
// The next message after `selected`, going round to the first and ending
// with `selected` itself, whose From, To or Subject holds the last text; -1 when none.
int32_t find_in_message_list(const AreaRecord& area, int32_t selected);
// The same in the rows of Personal mail: the row found, or -1.
int32_t find_in_personal_list(int32_t selected);
// The viewer: the last text in the shown message from the row below the top,
// then in the following messages of the area (of Personal mail, when the
// viewer walks it); the row found goes to the top.
void find_in_viewer();
// The area list: every message of the packet, headers and text, from the
// selected area on; opens the area found with the bar on the message.
void find_in_packet(SelectionList& areas);

}  // namespace tavrin
