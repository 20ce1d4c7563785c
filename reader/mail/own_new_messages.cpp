// The user's own new messages: Reply files of kind "@" of this packet,
// added after the received messages of their areas.
#include <cstdio>

#include "platform/ascii_case.h"
#include "reader/mail/area_lookup.h"
#include "reader/mail/index_builder.h"
#include "reader/mail/index_texts.h"
#include "reader/mail/mail_format.h"
#include "reader/replies/reply_files.h"
#include "reader/shell/message_box.h"
#include "reader/shell/reader.h"

namespace tavrin {

namespace {

// An own message names its area as the user typed it: the area of that
// name, else the first one that differs only in letter case.
AreaRecord* area_named(MessageIndex& index, const char* name) {
    if (AreaRecord* exact = find_area(index, name)) return exact;
    for (int32_t i = 0; index.areas && i < index.area_count; ++i)
        if (index.areas[i].name && dos::same_ignoring_case(index.areas[i].name, name)) return &index.areas[i];
    return nullptr;
}

}  // namespace

void scan_new_messages(AreaRecord* only_area) {
    MailState& mail = reader().mail;
    MessageIndex& index = mail.index;
    for (int32_t i = 0; index.areas && i < index.area_count; ++i) index.areas[i].list_length = index.areas[i].message_count;
    index.highest_new = 0;
    index.new_total = 0;

    char pattern[16];
    std::snprintf(pattern, sizeof pattern, "%.8s.%c??", index.packet_id, kNewKind);
    dos::DirSearch search;
    bool full = false;
    for (bool found = search.first(pattern); found; found = search.next()) {
        int number = reply_file_number(search.name().c_str());
        if (number < 0) continue;  // not a name this reader writes
        // A file not taken (unknown area, unreadable, no room) still holds its
        // number: Add writes highest + 1 and would overwrite it.
        if (number > index.highest_new) index.highest_new = int16_t(number);
        if (full) continue;
        MessageRecord& scratch = mail.scratch;
        {
            dos::FilePtr file = open_or_report(search.name(), "r");
            if (!file) continue;
            // An empty file must not take over the texts and length of the block read before it.
            scratch.line_count = 0;
            scratch.offset = 0;
            scratch.flags = 0;
            scratch.from = scratch.to = scratch.subject = none_text();
            if (!read_message_header(*file)) show_error(index_texts::kBadMessageHeader);
        }
        AreaRecord* area = area_named(index, mail.current_area_name);
        if (!area) {
            show_error(index_texts::kUnknownArea);
            continue;
        }
        scratch.number = uint16_t(number);
        scratch.from = mail.user_name;
        scratch.flags |= kOwnNew;
        // A Reply file keeps no date; the packet's download date is the same in every run.
        scratch.date = index.download_date;
        // An area without received messages (a conference the board offers) has its list at once.
        bool listed = area->messages || area->message_count == 0;
        if (listed && (!only_area || only_area == area) && !add_message(*area)) {
            // The scan ends here; later files are only looked at for their numbers.
            show_error(index_texts::kTooManyMessages);
            full = true;
            continue;
        }
        ++index.new_total;
    }
}

}  // namespace tavrin
