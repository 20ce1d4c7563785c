#include "reader/replies/writing.h"
// Placeholder until writing replies is built.
namespace tavrin {
void reply_to_message(AreaRecord&, MessageRecord&) {}
int add_new_message(AreaRecord&) { return 0; }
int edit_text(MessageRecord&, bool) { return 1; }
int collect_quote(MessageRecord&) { return 1; }
void quote_message(const MessageRecord&, const char*, dos::File&) {}
void append_collected_quotes(dos::File&) {}
void discard_collected_quotes() {}
int reply_header_form(char, char*, char*, char*) { return 0; }
void write_reply_header(dos::File&, const char*, const char*, const char*, char) {}
void run_editor(const char*) {}
void refresh_own_message(dos::File&, MessageRecord&, int) {}
}  // namespace tavrin
