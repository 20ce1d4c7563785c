// Killing, ignoring and deleting messages, and saving them to a mailbox.
#include "reader/reading/message_actions.h"

#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "common/configuration_block.h"
#include "platform/ascii_case.h"
#include "platform/text_charset.h"
#include "platform/window_kit.h"
#include "reader/reading/reading_windows.h"
#include "reader/reading/viewer.h"
#include "reader/replies/reply_files.h"
#include "reader/shell/configuration.h"
#include "reader/shell/message_box.h"
#include "reader/shell/reader.h"
#include "reader/shell/screen_windows.h"

namespace tavrin {

namespace {

constexpr const char* kDefaultMailbox = "MAILBOX.TXT";
// Two printable characters (a drive, a leading backslash or dot), then file-name characters.
constexpr const char* kMailboxMask = "**FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF";

// Received messages only: own new messages follow them and are never reached.
int32_t received_end(const AreaRecord& area) {
    return area.message_count < area.list_length ? area.message_count : area.list_length;
}

void count_killed(AreaRecord& area, MessageRecord& m) {
    if (!(m.flags & (kOwnNew | kRead | kKilled)) && area.unread_count > 0) --area.unread_count;
    m.flags |= kKilled | kRowChanged;
}

// Trailing blanks go; the first character always stays.
void trim_name(char* name) {
    size_t n = std::strlen(name);
    while (n > 1 && name[n - 1] == ' ') name[--n] = '\0';
}

void leave_mailbox_question() {
    kit::hide_window(reader().shell.mailbox.handle);
    kit::hide_cursor();
}

}  // namespace

int kill_message(MessageRecord& message) {
    ReadingState& rs = reader().reading;
    AreaRecord* area = rs.current_area;
    if (!area || !area->messages || !(message.flags & kOwnNew)) return 0;
    int32_t at = int32_t(&message - area->messages);
    if (at < 0 || at >= area->list_length) return 0;
    if (!ask_confirm("Kill message")) return 0;
    dos::remove_file(reply_file_name(kNewKind, message.number));  // a file already gone is not reported
    std::memmove(&area->messages[at], &area->messages[at + 1], sizeof(MessageRecord) * size_t(area->list_length - at - 1));
    --area->list_length;
    --reader().mail.index.new_total;
    return 1;
}

void kill_thread(MessageRecord& message) {
    AreaRecord* area = reader().reading.current_area;
    if (!area || !area->messages) return;
    const char* reference = thread_subject(message.subject);
    int32_t end = received_end(*area);
    for (int32_t i = int32_t(&message - area->messages); i >= 0 && i < end; ++i) {
        MessageRecord& m = area->messages[i];
        if (same_thread(m, reference)) count_killed(*area, m);
    }
}

void ignore_author(MessageRecord& message) {
    AreaRecord* area = reader().reading.current_area;
    if (!area || !area->messages) return;
    const char* author = message.from ? message.from : "";
    int32_t end = received_end(*area);
    for (int32_t i = 0; i < end; ++i) {
        MessageRecord& m = area->messages[i];
        if (dos::same_ignoring_case(m.from ? m.from : "", author)) count_killed(*area, m);
    }
}

int ask_mailbox() {
    Reader& r = reader();
    ReadingState& rs = r.reading;
    open_reading_windows();
    PrebuiltWindow& w = r.shell.mailbox;
    show_list_window(w.handle, w.first_use, true);
    kit::clear_window(w.handle);  // the inside takes the list colours too, not only the frame
    kit::set_title(w.handle, " Mailbox name? ", kit::TitlePos::Centre, colour(common::SelectWindows, common::Title));
    if (!rs.mailbox_name[0]) std::strcpy(rs.mailbox_name, kDefaultMailbox);

    std::vector<kit::FormField> fields(1);
    kit::FormField& field = fields[0];
    field.row = 0;
    field.col = 2;
    field.buffer = rs.mailbox_name;
    field.mask = kMailboxMask;
    field.attr = colour(common::SelectWindows, common::HighlightedText);
    field.type_over = true;
    kit::FormResult result = kit::run_form(w.handle, fields);
    trim_name(rs.mailbox_name);
    if (result == kit::FormResult::Abandoned) {
        leave_mailbox_question();
        return 0;
    }
    // The name is only ever a file to append to, never a command; a blank
    // one would make a file no one can see in a listing.
    if (std::strcmp(rs.mailbox_name, " ") == 0) {
        std::string text = std::string("Cannot open ") + rs.mailbox_name;
        show_error(text);
    } else {
        rs.mailbox = open_or_report(rs.mailbox_name, "at");
        // The mailbox is the user's own text, in the user's character set.
        if (rs.mailbox) rs.mailbox->set_utf8_output(dos::user_text_is_utf8());
    }
    leave_mailbox_question();
    return rs.mailbox ? 1 : 0;
}

int save_message(MessageRecord& message) {
    ReadingState& rs = reader().reading;
    if (!rs.mailbox) return -1;
    MessageText text = open_message_text(message);
    if (!text) return -1;
    dos::File& out = *rs.mailbox;
    int64_t before = dos::file_size(out.name());
    out.putc('\n');
    int count = message.line_count > uint32_t(INT_MAX) ? INT_MAX : int(message.line_count);
    // As the viewer shows codes: taken out in its Plain view, else the bytes as they are.
    bool plain = rs.code_view == CodeView::Plain;
    bool written = copy_text_lines(*text.file, out, count, "", plain, TextPart::Header);
    out.printf("\n%35c%s\n", ' ', "*---**---*");
    // A full disk shows only when the buffer goes out.
    bool flushed = out.flush() && !out.error();
    if (written && flushed) return 1;  // a side file closes with `text`; the Mail file stays open
    // No half entry stays in the user's mailbox, and this message and the
    // ones after it keep their marks: the disk that failed would fail them too.
    std::string name = out.name();
    rs.mailbox.reset();
    if (before >= 0) dos::truncate_file(name, before);
    if (written) show_error("Error writing to file");
    return -1;
}

void close_mailbox() { reader().reading.mailbox.reset(); }

}  // namespace tavrin
