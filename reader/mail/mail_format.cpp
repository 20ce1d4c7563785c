#include "reader/mail/mail_format.h"
// Placeholder until the mail file readers are built.
namespace tavrin {
bool read_mail_line(dos::File&) { return false; }
bool line_begins(const char*) { return false; }
int16_t number_at(int) { return 0; }
uint16_t make_date_key(int, int, int) { return 0; }
bool read_packet_header(dos::File&, MessageIndex&) { return false; }
bool read_message_header(dos::File&) { return false; }
bool is_message_separator(const char*) { return false; }
const char* none_text() { return "<none>"; }
}  // namespace tavrin
