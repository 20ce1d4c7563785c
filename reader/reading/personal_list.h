// The message list of Personal mail: the caller's messages from every area,
// each acted on in its own area. The viewer opened from it walks its rows.
#pragma once
#include <cstdint>
#include <vector>

#include "reader/mail/message_index.h"
#include "reader/mail/personal_mail.h"

namespace tavrin {

struct PersonalList {
    bool active = false;           // the list, and the viewer opened from it, walk Personal mail
    std::vector<MessageRef> rows;  // the rows shown
    int32_t at = -1;               // the row of the current message
};

void open_personal_list();

// While the list is active. Rows of Personal mail; -1 when there is none.
int32_t personal_rows();
MessageRecord* personal_message(int32_t row);
int32_t personal_step(int32_t step);
int32_t personal_next_unread();
int32_t personal_next_in_thread(const MessageRecord& message);
// The row's message made the current one (its own area the current area).
MessageRecord* go_to_personal(int32_t row);
// The same, and shown in the viewer; false when its text cannot be opened.
bool show_personal(int32_t row);

}  // namespace tavrin
