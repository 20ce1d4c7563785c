#include "reader/mail/index_builder.h"
// Placeholder until the Message index is built.
namespace tavrin {
bool open_mail_file(const char*) { return false; }
bool build_message_index(dos::File&, MessageIndex&) { return false; }
void free_message_index(MessageIndex&) {}
AreaRecord* add_area(MessageIndex&, const char*) { return nullptr; }
bool add_message(AreaRecord&) { return false; }
void drop_message_lists(MessageIndex&) {}
MessageRecord* load_area_messages(MessageIndex&, AreaRecord&) { return nullptr; }
void scan_new_messages(AreaRecord*) {}
const char* pool_string(const char*) { return nullptr; }
void free_string_pool() {}
}  // namespace tavrin
