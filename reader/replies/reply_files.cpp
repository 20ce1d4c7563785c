#include "reader/replies/reply_files.h"
// Placeholder until the Reply files are built.
namespace tavrin {
const char* reply_file_name(char, int) { return "<error>"; }
int reply_file_number(const char*) { return 0; }
int reply_number(const AreaRecord&, const MessageRecord&) { return 0; }
void match_replies() {}
void unreply(AreaRecord&, MessageRecord&) {}
void copy_lines(dos::File&, dos::File&, int, const char*) {}
MessageText open_message_text(const MessageRecord&) { return {}; }
}  // namespace tavrin
