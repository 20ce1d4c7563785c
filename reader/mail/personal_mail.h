// Personal mail: the received messages addressed to the caller, from every
// area, as references to their records (a view: no record is copied).
#pragma once
#include <cstdint>
#include <vector>

#include "reader/mail/message_index.h"

namespace tavrin {

constexpr const char* kPersonalMailName = "Personal mail";

// A message of Personal mail: the area and its place in the area's list.
struct MessageRef {
    int32_t area = 0;
    int32_t index = 0;
};

struct PersonalCounts {
    int32_t messages = 0;
    int32_t unread = 0;
    int32_t replies = 0;
};

// A received message of the area whose To is the caller (own new messages are the caller's own).
bool is_personal(const AreaRecord& area, int32_t index);
// Every list is held: a view across areas needs them all, which
// Low-memory mode (one list at a time) cannot give.
bool personal_mail_possible(const MessageIndex& index);
// The counts the area list shows; all zero when the view is not possible.
PersonalCounts count_personal_mail(const MessageIndex& index);
// The messages in the Mail file's order; false (and `out` empty) when the
// view is not possible or its memory is not there.
bool collect_personal_mail(const MessageIndex& index, std::vector<MessageRef>& out);

}  // namespace tavrin
