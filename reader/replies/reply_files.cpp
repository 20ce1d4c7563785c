// Reply files: "%.8s.%c%c%c" from the Packet id, a kind letter and a number
// of two digits of base 40. Whether a message has been replied to is known
// only from its Reply file.
#include "reader/replies/reply_files.h"

#include <cstdio>
#include <cstring>

#include "reader/mail/index_texts.h"
#include "reader/mail/mail_format.h"
#include "reader/replies/editor_text.h"
#include "reader/shell/message_box.h"
#include "reader/shell/reader.h"
#include "reader/shell/text_helpers.h"

namespace tavrin {

namespace {

constexpr char kDigits[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ_$^&";
constexpr int kBase = 40;
constexpr int kHighestNumber = kBase * kBase - 1;
constexpr char kErrorName[] = "<error>";  // no file can have this name

constexpr const char* kTooManyMessages = "Too many messages";
constexpr const char* kRepliesDontMatch = "Warning: Replies don't match mail file";

int digit_value(char c) {
    // Names come from the directory as stored; DOS would have upper-cased them.
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    const char* p = c ? std::strchr(kDigits, c) : nullptr;
    return p ? int(p - kDigits) : -1;
}

}  // namespace

const char* reply_file_name(char kind, int number) {
    char* name = reader().replies.reply_name;
    const size_t size = sizeof reader().replies.reply_name;
    if (unsigned(number) > unsigned(kHighestNumber)) {
        show_error(kTooManyMessages);
        std::snprintf(name, size, "%s", kErrorName);
        return name;
    }
    std::snprintf(name, size, "%.8s.%c%c%c", reader().mail.index.packet_id, kind, kDigits[number / kBase],
                  kDigits[number % kBase]);
    return name;
}

int reply_file_number(const char* name) {
    // The base name is the 8-character Packet id, so the digits are the 11th and 12th characters.
    if (!name || std::strlen(name) != 12) return -1;
    int high = digit_value(name[10]);
    int low = digit_value(name[11]);
    if (high < 0 || low < 0) return -1;
    return high * kBase + low;
}

int reply_number(const AreaRecord& area, const MessageRecord& message) {
    const MessageIndex& index = reader().mail.index;
    // Kept wide: a number past 65535 must not wrap onto another message's file.
    int number = 1;
    int32_t i = 0;
    for (; i < index.area_count && &index.areas[i] != &area; ++i) number += index.areas[i].message_count;
    if (i == index.area_count || !area.messages) return -1;
    ptrdiff_t position = &message - area.messages;
    // Own new messages, after the received ones, have no reply number.
    if (position < 0 || position >= area.message_count) return -1;
    return number + int(position);
}

void match_replies() {
    MessageIndex& index = reader().mail.index;
    // A reply an editor run left in its own form is counted as it will be packed.
    recover_reply_text();
    for (int32_t i = 0; index.areas && i < index.area_count; ++i) index.areas[i].replies_count = 0;
    index.replies_total = 0;

    char pattern[16];
    std::snprintf(pattern, sizeof pattern, "%.8s.%c??", index.packet_id, kReplyKind);
    dos::DirSearch search;
    for (bool found = search.first(pattern); found; found = search.next()) {
        int n = reply_file_number(search.name().c_str());
        // Number 0 lies before the first message: it belongs to no message.
        if (n < 1) continue;
        int first = 1;
        int32_t i = 0;
        while (i < index.area_count && n >= first + index.areas[i].message_count) {
            first += index.areas[i].message_count;
            ++i;
        }
        if (i >= index.area_count) {
            show_error(kRepliesDontMatch);
            return;
        }
        AreaRecord& area = index.areas[i];
        ++area.replies_count;
        ++index.replies_total;
        if (area.messages && n - first < area.list_length) area.messages[n - first].flags |= kReplied;
    }
}

void unreply(AreaRecord& area, MessageRecord& message) {
    if (!(message.flags & kReplied)) return;
    // A missing file is not reported.
    dos::remove_file(reply_file_name(kReplyKind, reply_number(area, message)));
    message.flags = uint8_t((message.flags & ~kReplied) | kRowChanged);
    --area.replies_count;
    --reader().mail.index.replies_total;
}

MessageText open_message_text(const MessageRecord& message) {
    MessageText text;
    if (message.flags & kOwnNew) {
        // Never shown or quoted in the editor's form.
        if (!recover_reply_text()) return text;
        text.owned = open_or_report(reply_file_name(kNewKind, message.number), "rb");
        if (!text.owned) return text;
        text.file = text.owned.get();
        // Its line count starts at the first line that is not blank, as in
        // any block; blank lines put before it by hand would cut off its end.
        char line[kLineBufferSize];
        for (;;) {
            int64_t start = text.file->tell();
            if (!read_line_trimmed(line, sizeof line, *text.file) || line[0]) {
                text.file->seek(start);
                text.offset = start;
                break;
            }
        }
        return text;
    }
    dos::File* mail_file = reader().mail.mail_file.get();
    if (!mail_file || !mail_file->seek(message.offset)) {
        show_error(index_texts::kErrorReading);
        return text;
    }
    text.file = mail_file;
    text.offset = message.offset;
    return text;
}

}  // namespace tavrin
