// The orders the message list can show an area's messages in: the Mail
// file's, or sorted by subject (a thread together), sender or addressee.
#pragma once
#include <cstdint>
#include <vector>

#include "reader/mail/message_index.h"

namespace tavrin {

enum class ListOrder : uint8_t { File = 0, Subject, From, To };
constexpr uint8_t kListOrders = 4;

inline ListOrder next_list_order(ListOrder o) { return ListOrder((uint8_t(o) + 1) % kListOrders); }

// Every record of the area's list in the order: the received messages
// sorted (equal keys, ignoring letter case and the subject's reply
// prefixes, in file order), then the own new messages as they stand.
// False when the memory for it is not there (`out` is then empty).
bool order_records(const AreaRecord& area, ListOrder order, std::vector<int32_t>& out);

}  // namespace tavrin
