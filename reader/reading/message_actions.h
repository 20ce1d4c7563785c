// Marking, killing, ignoring and saving messages.
#pragma once
#include "reader/mail/message_index.h"

namespace tavrin {

int kill_message(MessageRecord& message);
void kill_thread(MessageRecord& message);
void ignore_author(MessageRecord& message);
int ask_mailbox();
int save_message(MessageRecord& message);
void close_mailbox();

}  // namespace tavrin
