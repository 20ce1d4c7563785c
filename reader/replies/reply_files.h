// Reply files: naming, numbering, matching to messages, Unreply, and the
// shared line copier and message-text opener.
#pragma once
#include <cstdint>

#include "platform/dos.h"
#include "reader/mail/control_lines.h"
#include "reader/mail/message_index.h"

namespace tavrin {

constexpr char kReplyKind = '_';
constexpr char kNewKind = '@';

const char* reply_file_name(char kind, int number);
int reply_file_number(const char* name);
int reply_number(const AreaRecord& area, const MessageRecord& message);
void match_replies();
void unreply(AreaRecord& area, MessageRecord& message);
// False when a write failed; "Error writing to file" has then been shown.
bool copy_lines(dos::File& source, dos::File& destination, int count, const char* prefix);
// The same, `plain`: the text's colour codes taken out and its control lines
// left out; `part`: where in the message the first line stands.
bool copy_text_lines(dos::File& source, dos::File& destination, int count, const char* prefix, bool plain,
                     TextPart part);

// The text of a message positioned at its first line: the Mail file for a
// received message, its own "@" file (owned by the result) for an own new one.
struct MessageText {
    dos::File* file = nullptr;
    dos::FilePtr owned;
    int64_t offset = 0;
    explicit operator bool() const { return file != nullptr; }
};
MessageText open_message_text(const MessageRecord& message);

}  // namespace tavrin
