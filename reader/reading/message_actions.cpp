#include "reader/reading/message_actions.h"
// Placeholder until the message actions are built.
namespace tavrin {
int kill_message(MessageRecord&) { return 0; }
void kill_thread(MessageRecord&) {}
void ignore_author(MessageRecord&) {}
int ask_mailbox() { return 0; }
int save_message(MessageRecord&) { return 1; }
void close_mailbox() {}
}  // namespace tavrin
