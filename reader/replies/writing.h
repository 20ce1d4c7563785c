// Writing replies and new messages, quoting, and the reply header form.
#pragma once
#include <cstdint>

#include "platform/dos.h"
#include "reader/formats/packet_format.h"
#include "reader/mail/message_index.h"
#include "reader/replies/reply_state.h"
#include "reader/replies/unchanged_reply.h"

namespace tavrin {

void reply_to_message(AreaRecord& area, MessageRecord& message);
int add_new_message(AreaRecord& area);
int edit_text(MessageRecord& message, bool viewer_open);
int collect_quote(MessageRecord& message);
// Both false when a write failed and has been reported.
bool quote_message(const MessageRecord& message, const char* writer, dos::File& out);
bool append_collected_quotes(dos::File& out);
// After a Reply or Add that failed to write: the quotes wait for the next one.
void keep_collected_quotes();
void discard_collected_quotes();
int reply_header_form(char kind, char* addressee, char* subject, char* privacy);
// `address`, when given, goes on a header line of its own ("Address: ").
void write_reply_header(dos::File& f, const char* area, const char* addressee, const char* subject, char privacy,
                        const char* address = nullptr);
// The netmail or e-mail address of a reply in an area that needs one, into
// ReplyState::address (filled beforehand); false when abandoned.
bool ask_reply_address(const AreaReplyRules& rules, char* address);
// `written`: what the reader has just written to a new reply, so that the
// next open takes it back when the editor never came back with a change.
// False when the text is not back in the PC code page (reported), or the
// editor did not run.
bool run_editor(const char* file_name, const ReplyFingerprint& written = {});
void refresh_own_message(dos::File& f, MessageRecord& record, int number);

}  // namespace tavrin
