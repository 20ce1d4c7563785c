#include "reader/reading/message_list.h"
// Placeholder until the message list is built.
namespace tavrin {
void open_message_list(int32_t) {}
const char* format_message_row(int32_t, uint8_t&) { return ""; }
void for_marked_messages(int (*)(MessageRecord&)) {}
}  // namespace tavrin
