#include "reader/replies/writing.h"


#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <strings.h>
#include <vector>

#include "platform/dos.h"
#include "platform/whole_file.h"
#include "platform/temporary_files.h"
#include "platform/window_kit.h"
#include "reader/formats/packet_format.h"
#include "reader/mail/colour_codes.h"
#include "reader/mail/index_builder.h"
#include "reader/mail/mail_format.h"
#include "reader/reading/viewer.h"
#include "reader/replies/editor_command.h"
#include "reader/replies/editor_text.h"
#include "reader/replies/reply_files.h"
#include "reader/replies/taglines.h"
#include "reader/replies/unchanged_reply.h"
#include "reader/shell/configuration.h"
#include "reader/shell/message_box.h"
#include "reader/shell/program_run.h"
#include "reader/shell/reader.h"

namespace tavrin {

namespace {

// Before the form: a reply must not be typed for an editor that cannot run.
bool editor_configured() {
    if (editor_command().empty()) {
        show_error("No editor selected. Run TAVSET");
        return false;
    }
    return program_found(editor_program());
}

// Closes a Reply file just written. On any failure (`written` false: already
// reported) the file goes back to what it was: removed when it is new
// (`old_size` -1), cut back to its old bytes when it was appended to.
bool finish_reply_file(dos::FilePtr f, const std::string& name, bool written, int64_t old_size) {
    bool closed = f->close();
    if (written && closed) return true;
    if (old_size < 0) {
        dos::remove_file(name);
    } else {
        dos::truncate_file(name, old_size);
    }
    keep_collected_quotes();
    if (written) show_error("Error writing to file");
    return false;
}

bool may_post(const AreaReplyRules& rules, const AreaRecord& a) {
    if (rules.may_post) return true;
    show_error(std::string("You cannot post in ") + (a.name ? a.name : ""));
    return false;
}

// The address of a netmail or e-mail reply, asked with the sender's as the
// first answer; none (an empty one) in an area that needs none.
bool reply_address(const AreaReplyRules& rules, const MessageRecord* replied, char* address) {
    address[0] = 0;
    if (rules.address == AreaReplyRules::Address::None) return true;
    std::string first;
    if (replied && rules.address == AreaReplyRules::Address::Fidonet) {
        first = open_mail_reply_address(replied->offset);
    } else if (replied && replied->from && std::strchr(replied->from, '@')) {
        first = replied->from;
    }
    std::snprintf(address, sizeof ReplyState::address, "%s", first.c_str());
    return ask_reply_address(rules, address);
}

uint16_t today_key() {
    dos::Date d = dos::today();
    return make_date_key(d.year - 1900, d.month, d.day);
}

}  // namespace

bool run_editor(const char* file_name, const ReplyFingerprint& written) {
    std::vector<std::string> argv = editor_command();
    if (argv.empty()) return false;
    argv.push_back(file_name);
    std::string program = argv[0];
    // A UTF-8 editor gets the PC text as UTF-8 and gives it back; a text it
    // could not be given is not edited at all, so nothing comes back mixed.
    if (!reply_text_to_editor(file_name, written)) return false;
    run_program(program.c_str(), argv, false, nullptr);
    return reply_text_from_editor(file_name);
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
        AreaReplyRules rules = open_mail_reply_rules(a.name);
        if (!may_post(rules, a)) return;
        // Whole, as far as the field holds; as it shows, codes taken out.
        std::string shown, from;
        std::snprintf(rs.subject, sizeof rs.subject, "Re: %s", thread_subject(m.subject ? field_shown(m.subject, shown) : ""));
        std::snprintf(rs.addressee, sizeof rs.addressee, "%s", m.from ? field_shown(m.from, from) : "");
        // What was said in private is answered in private, unless the user says otherwise.
        rs.privacy[0] = open_mail_message_private(m.offset) ? 'P' : 'N';
        if (!reply_header_form('_', rs.addressee, rs.subject, rs.privacy)) return;
        if (!reply_address(rules, &m, rs.address)) return;
    }
    std::string name = reply_file_name(kReplyKind, reply_number(a, m));
    // Only a file the reader makes here may be taken back after the editor.
    bool fresh = !was_replied && !dos::exists(name);
    int64_t old_size = dos::file_size(name);
    // A new file is only half a reply until it is closed whole: a hang-up meanwhile removes it.
    std::optional<dos::TemporaryFile> unfinished;
    if (old_size < 0) unfinished.emplace(name);
    dos::FilePtr f = open_or_report(name, "at");
    if (!f) return;
    bool written;
    if (was_replied) {
        // The reply exists: only the newly collected quotes follow its text.
        written = append_collected_quotes(*f);
    } else {
        write_reply_header(*f, a.name, rs.addressee, rs.subject, rs.privacy[0], rs.address);
        written = append_collected_quotes(*f);
        uint8_t mode = config().quote_mode;
        if (written &&
            (mode == common::QuoteAlways || (mode == common::QuotePrompt && ask_confirm("Quote current message"))))
            written = quote_message(m, "you", *f);
    }
    bool finished = finish_reply_file(std::move(f), name, written, old_size);
    unfinished.reset();
    if (!finished) return;
    if (!was_replied) {
        ++a.replies_count;
        ++index.replies_total;
    }
    m.flags |= kReplied | kRowChanged;
    // A text left exactly as the reader wrote it was abandoned (the editor
    // quit without saving) and must not reach the board.
    ReplyFingerprint as_written = fresh ? fingerprint_of_file(name) : ReplyFingerprint{};
    // Still in the editor's form (the disk was full): a tagline in PC bytes
    // would come back garbled when the text is put right.
    bool back = run_editor(name.c_str(), as_written);
    discard_collected_quotes();
    if (take_back_unchanged(name, as_written)) {
        m.flags = uint8_t((m.flags & ~kReplied) | kRowChanged);
        --a.replies_count;
        --index.replies_total;
    } else if (fresh && back) {
        // Only a first reply known to have changed: an unchanged one must not look changed.
        sign_reply(name);
    }
}

int add_new_message(AreaRecord& a) {
    if (!editor_configured()) return 0;
    ReplyState& rs = reader().replies;
    MessageIndex& index = reader().mail.index;
    AreaReplyRules rules = open_mail_reply_rules(a.name);
    if (!may_post(rules, a)) return 0;
    rs.addressee[0] = 0;
    rs.subject[0] = 0;
    rs.privacy[0] = 'N';
    if (!reply_header_form('@', rs.addressee, rs.subject, rs.privacy)) return 0;
    if (!reply_address(rules, nullptr, rs.address)) return 0;
    std::string name = reply_file_name(kNewKind, index.highest_new + 1);
    std::optional<dos::TemporaryFile> unfinished{std::in_place, name};
    dos::FilePtr f = open_or_report(name, "wt");
    if (!f) return 0;
    if (!add_message(a)) {
        f.reset();
        dos::remove_file(name);
        return 0;
    }
    write_reply_header(*f, a.name, rs.addressee, rs.subject, rs.privacy[0], rs.address);
    bool written = append_collected_quotes(*f);
    bool finished = finish_reply_file(std::move(f), name, written, -1);
    unfinished.reset();
    if (!finished) {
        --a.list_length;  // the record added above: no message was stored
        return 0;
    }
    discard_collected_quotes();
    ReplyFingerprint as_written = fingerprint_of_file(name);
    bool back = run_editor(name.c_str(), as_written);
    if (take_back_unchanged(name, as_written)) {
        --a.list_length;
        return 0;
    }
    if (back) sign_reply(name);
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
