#include "reader/replies/writing.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <strings.h>
#include <vector>

#include "platform/dos.h"
#include "platform/window_kit.h"
#include "reader/mail/index_builder.h"
#include "reader/mail/mail_format.h"
#include "reader/reading/viewer.h"
#include "reader/replies/reply_files.h"
#include "reader/shell/configuration.h"
#include "reader/shell/message_box.h"
#include "reader/shell/program_run.h"
#include "reader/shell/reader.h"

namespace tavrin {

namespace {

bool editor_configured() {
    if (config().editor[0]) return true;
    show_error("No editor selected. Run TAVSET");
    return false;
}

uint16_t today_key() {
    dos::Date d = dos::today();
    return make_date_key(d.year - 1900, d.month, d.day);
}

}  // namespace

void run_editor(const char* file_name) {
    std::string editor = common::field_text(config().editor);
    std::vector<std::string> argv{editor};
    add_options(argv, common::field_text(config().editor_options).c_str());
    argv.push_back(file_name);
    run_program(editor.c_str(), argv, false, nullptr);
}

void refresh_own_message(dos::File& f, MessageRecord& r, int number) {
    MailState& mail = reader().mail;
    // An emptied text sets nothing: it must not take another message's values.
    mail.scratch.to = mail.scratch.subject = none_text();
    mail.scratch.line_count = 0;
    if (!read_message_header(f)) show_error("Warning: bad header in message");
    AreaRecord* area = reader().reading.current_area;
    if (area && area->name && strcasecmp(mail.current_area_name, area->name) != 0)
        show_error("Warning: message area changed");
    r.number = static_cast<uint16_t>(number);
    r.from = mail.user_name;
    r.to = mail.scratch.to;
    r.subject = mail.scratch.subject;
    r.line_count = mail.scratch.line_count;
    r.date = today_key();
    r.flags |= kOwnNew | kRowChanged;
}

void reply_to_message(AreaRecord& a, MessageRecord& m) {
    if (!editor_configured()) return;
    ReplyState& rs = reader().replies;
    MessageIndex& index = reader().mail.index;
    bool was_replied = (m.flags & kReplied) != 0;
    if (!was_replied) {
        // "Re: " and up to 29 characters, then cut to the field's 30.
        char full[40];
        std::snprintf(full, sizeof full, "Re: %.29s", thread_subject(m.subject ? m.subject : ""));
        std::snprintf(rs.subject, sizeof rs.subject, "%.30s", full);
        std::snprintf(rs.addressee, sizeof rs.addressee, "%s", m.from ? m.from : "");
        if (!reply_header_form('_', rs.addressee, rs.subject, rs.privacy)) return;
    }
    std::string name = reply_file_name(kReplyKind, reply_number(a, m));
    dos::FilePtr f = open_or_report(name, "at");
    if (!f) return;
    if (was_replied) {
        // The reply exists: only the newly collected quotes follow its text.
        append_collected_quotes(*f);
    } else {
        write_reply_header(*f, a.name, m.from ? m.from : "", rs.subject, rs.privacy[0]);
        append_collected_quotes(*f);
        uint8_t mode = config().quote_mode;
        if (mode == common::QuoteAlways || (mode == common::QuotePrompt && ask_confirm("Quote current message")))
            quote_message(m, "you", *f);
        ++a.replies_count;
        ++index.replies_total;
    }
    f.reset();
    m.flags |= kReplied | kRowChanged;
    run_editor(name.c_str());
    discard_collected_quotes();
}

int add_new_message(AreaRecord& a) {
    if (!editor_configured()) return 0;
    ReplyState& rs = reader().replies;
    MessageIndex& index = reader().mail.index;
    rs.addressee[0] = 0;
    rs.subject[0] = 0;
    if (!reply_header_form('@', rs.addressee, rs.subject, rs.privacy)) return 0;
    std::string name = reply_file_name(kNewKind, index.highest_new + 1);
    dos::FilePtr f = open_or_report(name, "wt");
    if (!f) return 0;
    if (!add_message(a)) {
        f.reset();
        dos::remove_file(name);
        return 0;
    }
    write_reply_header(*f, a.name, rs.addressee, rs.subject, rs.privacy[0]);
    append_collected_quotes(*f);
    discard_collected_quotes();
    f.reset();
    run_editor(name.c_str());
    f = open_or_report(name, "rt");
    if (!f) {
        // The record added above is not a message of the Mail file: take it back.
        --a.list_length;
        return 0;
    }
    ++index.highest_new;
    refresh_own_message(*f, a.messages[a.list_length - 1], index.highest_new);
    ++index.new_total;
    return 1;
}

int edit_text(MessageRecord& m, bool viewer_open) {
    if (!(m.flags & (kReplied | kOwnNew))) {
        kit::bell();
        return 1;
    }
    if (!editor_configured()) return 0;
    AreaRecord* area = reader().reading.current_area;
    if (!(m.flags & kOwnNew)) {
        if (!area) return 0;
        std::string name = reply_file_name(kReplyKind, reply_number(*area, m));
        run_editor(name.c_str());
        m.flags |= kRowChanged;
        return 1;
    }
    if (viewer_open) release_line_cache();
    std::string name = reply_file_name(kNewKind, m.number);
    run_editor(name.c_str());
    MessageText text = open_message_text(m);
    if (!text) return 0;
    refresh_own_message(*text.file, m, m.number);
    if (viewer_open) {
        // The text starts at its first line that is not blank, where its line count starts.
        dos::File* file = text.file;
        file->seek(text.offset);
        start_line_cache(file, std::move(text.owned), text.offset, m.line_count);
    }
    return 1;
}

}  // namespace tavrin
