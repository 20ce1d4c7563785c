/*
 * Gathers the personal mail of all areas into one list and runs its window until Esc or X. A row
 * holds only an area number and an index, and is looked up again at each use, so the messages
 * themselves stay with their areas. Before a command acts, the reading state is moved to the row's
 * own area, which lets the viewer, reply and kill code work as it does from that area's list. The
 * current row is kept apart from the window's bar, and the two are brought together after commands
 * that may move it. Rows exist only while the list is open; its place is remembered on leaving.
 */
#include "reader/reading/personal_list.h"

#include <algorithm>

#include "platform/keys.h"
#include "platform/window_kit.h"
#include "reader/mail/index_texts.h"
#include "reader/reading/find.h"
#include "reader/reading/list_view.h"
#include "reader/reading/message_actions.h"
#include "reader/reading/message_list.h"
#include "reader/reading/viewer.h"
#include "reader/replies/tagline_window.h"
#include "reader/replies/writing.h"
#include "reader/shell/command_bar.h"
#include "reader/shell/configuration.h"
#include "reader/shell/message_box.h"
#include "reader/shell/reader.h"
#include "reader/shell/screen_windows.h"

namespace tavrin {

namespace {

constexpr const char* kFileOrderOnly = "Personal mail is listed in the file's order";
constexpr const char* kAddInAnArea = "Add writes in an area: open the area to write in";

PersonalList& personal() { return reader().reading.personal; }

// Checks both the area and the index, so a caller with a non-null result may use
// messages[ref.index] without a test of its own. An area whose messages are not loaded gives null
// too.
AreaRecord* area_of(const MessageRef& ref) {
    MessageIndex& index = reader().mail.index;
    if (!index.areas || ref.area < 0 || ref.area >= index.area_count) return nullptr;
    AreaRecord& area = index.areas[ref.area];
    if (!area.messages || ref.index < 0 || ref.index >= area.list_length) return nullptr;
    return &area;
}

// The rows from the unread-only switch: every message, or what is unread or marked.
bool make_rows(bool unread_only) {
    PersonalList& p = personal();
    std::vector<MessageRef> all;
    if (!collect_personal_mail(reader().mail.index, all)) {
        show_error(index_texts::kTooManyMessages);
        return false;
    }
    if (unread_only)
        std::erase_if(all, [](const MessageRef& ref) {
            AreaRecord* area = area_of(ref);
            return !area || !shown_when_unread_only(*area, ref.index);
        });
    // Reached only when collecting succeeded: after a failure the old rows are still there, and
    // the caller has to drop them.
    p.rows.swap(all);
    return true;
}

// The row of a message, or of the first one shown after it in the file, else the last.
int32_t row_at_or_after(int32_t area, int32_t index) {
    // Compares file offsets, which order messages across areas, so a message no longer listed
    // still gives a sensible place. With rows at offsets 100, 500 and 900, a message at 300 gives
    // row 1 and one at 950 gives row 2. A reference that leads nowhere, or an empty list, gives 0.
    const std::vector<MessageRef>& rows = personal().rows;
    AreaRecord* wanted = area_of(MessageRef{area, index});
    if (!wanted) return 0;
    uint32_t offset = wanted->messages[index].offset;
    for (size_t r = 0; r < rows.size(); ++r) {
        AreaRecord* a = area_of(rows[r]);
        if (a && a->messages[rows[r].index].offset >= offset) return int32_t(r);
    }
    return std::max(int32_t(rows.size()) - 1, int32_t(0));
}

// The colour is set before the lookup, so a row without a message still gets one, with empty text.
const char* format_personal_message(int32_t item, uint8_t& attr) {
    attr = colour(common::SelectWindows, common::NormalText);
    MessageRecord* m = personal_message(item);
    return m ? format_message_record(*m) : "";
}

// As for an area: the marked messages of the list, or the current one.
void for_marked_personal(int (*action)(MessageRecord& message)) {
    PersonalList& p = personal();
    // go_to_personal moves p.at to each marked row, so the starting row is kept here and restored
    // at the end, after a failed action too.
    int32_t current = p.at;
    bool any = false;
    for (int32_t r = 0; r < personal_rows(); ++r) {
        MessageRecord* m = personal_message(r);
        if (!m || !(m->flags & kMarked)) continue;
        any = true;
        go_to_personal(r);  // its own area, as the action may look at it
        if (action(*m) < 0) break;  // this one and the rest keep their marks
        // The mark goes only once the action has succeeded; kRowChanged leaves the redrawing to
        // epilogue.
        m->flags = uint8_t((m->flags & ~kMarked) | kRowChanged);
    }
    if (!any) {
        if (MessageRecord* m = go_to_personal(current)) action(*m);
        return;
    }
    go_to_personal(current);
}

// Redraws the rows whose marks were cleared, then moves the bar to p.at, which the viewer or a
// search may have changed. With 10 rows and p.at at 12 the bar goes to row 9.
void epilogue(SelectionList& list) {
    PersonalList& p = personal();
    for (int32_t r = 0; r < personal_rows(); ++r) {
        MessageRecord* m = personal_message(r);
        if (m && (m->flags & kRowChanged)) {
            redraw_item(list, r);
            m->flags &= uint8_t(~kRowChanged);
        }
    }
    list.count = personal_rows();
    // Without rows the upper bound below would be -1, under the lower one, which std::clamp does
    // not allow.
    if (list.count == 0) return;
    select_item(list, std::clamp(p.at, int32_t(0), list.count - 1));
}

void toggle_unread_only(SelectionList& list) {
    MailState& mail = reader().mail;
    PersonalList& p = personal();
    // The message is remembered, not its row number, because the rebuilt list numbers its rows
    // differently.
    MessageRef on = p.at >= 0 && p.at < personal_rows() ? p.rows[size_t(p.at)] : MessageRef{-1, -1};
    mail.personal.unread_only = !mail.personal.unread_only;
    // The switch has already changed, so the list is emptied on failure instead of showing rows
    // chosen by the other setting.
    if (!make_rows(mail.personal.unread_only)) p.rows.clear();
    set_message_list_heading(list, mail.personal.unread_only, 0);
    redraw_heading(list);
    show_items_again(list, personal_rows(), row_at_or_after(on.area, on.index));
}

void run_personal_list(SelectionList& list, CommandBar* previous) {
    ReadingState& rs = reader().reading;
    PersonalList& p = personal();
    for (;;) {
        uint16_t key = run_command_bar(rs.list_bar, &list);
        // The reading state follows the bar before every command; m is null when the bar stands on
        // no message, as in an empty list.
        MessageRecord* m = go_to_personal(list.selected);
        if (!m) p.at = list.selected;
        // Set by commands that may change marks or the current row, so that epilogue runs; marking
        // a single message redraws its own row.
        bool after = false;
        switch (key) {
            case 0x1B:
            case 'X':
                if (previous) draw_command_bar(*previous);
                return;
            case '\r':
            case 'V':
                if (!m) break;
                open_viewer(rs.current_index);
                after = true;
                break;
            case ' ':
            case 'M':
                if (!m) break;
                m->flags ^= kMarked;
                redraw_item(list, list.selected);
                break;
            case 'o':
            case 'O':
                show_error(kFileOrderOnly);
                break;
            case 'g':
            case 'G':
                open_tagline_window(m);
                break;
            case 'h':
            case 'H':
                toggle_unread_only(list);
                break;
            case 'A':
                show_error(kAddInAnArea);
                break;
            case 'E':
                if (!m) break;
                edit_text(*m, false);
                after = true;
                break;
            case 'K':
            case 'I':
                if (!m) break;
                // In the message's own area, as from that area's list.
                if (key == 'K')
                    kill_thread(*m);
                else
                    ignore_author(*m);
                after = true;
                break;
            case 'N':
            case 'T': {
                int32_t target = key == 'N' ? personal_next_unread() : (m ? personal_next_in_thread(*m) : -1);
                if (target < 0 || !go_to_personal(target)) {
                    kit::bell();
                    break;
                }
                open_viewer(rs.current_index);
                after = true;
                break;
            }
            case '/':
            case keys::F3: {
                // F3 repeats the last search without asking, but asks when there is no text yet;
                // the slash asks each time.
                if (!(key == keys::F3 && rs.find_text[0]) && !ask_find_text()) break;
                int32_t found = find_in_personal_list(list.selected);
                if (found < 0) {
                    report_not_found();
                    break;
                }
                // Only the row moves here: epilogue brings the bar to it, and the reading state
                // follows at the next key.
                p.at = found;
                after = true;
                break;
            }
            case 'Q':
                for_marked_personal(collect_quote);
                after = true;
                break;
            case 'R':
                if (!m) break;
                reply_to_message(*rs.current_area, *m);
                after = true;
                break;
            case 'S':
                // The mailbox is asked for once and stays open for all the marked messages.
                if (ask_mailbox() == 1) {
                    for_marked_personal(save_message);
                    close_mailbox();
                }
                after = true;
                break;
            default:
                break;
        }
        if (after) epilogue(list);
    }
}

}  // namespace

int32_t personal_rows() { return int32_t(personal().rows.size()); }

// The result points into the area's own records, so a flag changed through it also shows in that
// area's list. It is null whenever the list is not active.
MessageRecord* personal_message(int32_t row) {
    PersonalList& p = personal();
    if (!p.active || row < 0 || row >= personal_rows()) return nullptr;
    const MessageRef& ref = p.rows[size_t(row)];
    AreaRecord* area = area_of(ref);
    return area ? &area->messages[ref.index] : nullptr;
}

// Gives -1 past either end, without wrapping: from row 4 of 5, a step of 1 makes 5, which is
// refused.
int32_t personal_step(int32_t step) {
    int32_t row = personal().at + step;
    return row >= 0 && row < personal_rows() ? row : -1;
}

// Searches from the top, not from the current row, so it may return a row above it or the current
// one itself.
int32_t personal_next_unread() {
    for (int32_t r = 0; r < personal_rows(); ++r)
        if (MessageRecord* m = personal_message(r); m && !(m->flags & (kRead | kKilled))) return r;
    return -1;
}

// Looks only below the current row and does not wrap, so earlier messages of the thread are not
// found.
int32_t personal_next_in_thread(const MessageRecord& message) {
    const char* reference = thread_subject(message.subject);
    for (int32_t r = std::max(personal().at + 1, int32_t(0)); r < personal_rows(); ++r)
        if (MessageRecord* m = personal_message(r); m && same_thread(*m, reference)) return r;
    return -1;
}

// The area, index, message and row must change together, since commands read them from different
// places. When the row has no message nothing changes.
MessageRecord* go_to_personal(int32_t row) {
    Reader& r = reader();
    ReadingState& rs = r.reading;
    PersonalList& p = rs.personal;
    MessageRecord* m = personal_message(row);
    if (!m) return nullptr;
    const MessageRef& ref = p.rows[size_t(row)];
    rs.current_area = &r.mail.index.areas[ref.area];
    rs.current_index = ref.index;
    rs.current_message = m;
    r.mail.current_area_index = ref.area;
    p.at = row;
    return m;
}

bool show_personal(int32_t row) {
    Reader& r = reader();
    ReadingState& rs = r.reading;
    // What was shown stays when the text cannot be opened, and so does where the commands act.
    AreaRecord* area = rs.current_area;
    int32_t index = rs.current_index;
    MessageRecord* message = rs.current_message;
    int32_t area_index = r.mail.current_area_index;
    int32_t at = rs.personal.at;
    // show_message takes just an index, so the area has to be switched before the call and put
    // back if it fails.
    if (go_to_personal(row) && show_message(rs.current_index)) return true;
    rs.current_area = area;
    rs.current_index = index;
    rs.current_message = message;
    r.mail.current_area_index = area_index;
    rs.personal.at = at;
    return false;
}

void open_personal_list() {
    Reader& r = reader();
    ReadingState& rs = r.reading;
    MailState& mail = r.mail;
    PersonalList& p = rs.personal;
    p = PersonalList{};
    // Needed before anything is drawn, as personal_message gives null for each row until then.
    p.active = true;
    if (!make_rows(mail.personal.unread_only)) {
        p = PersonalList{};
        return;
    }
    // The rows of one area's list have no part here.
    rs.view = ListView{};

    show_message_list_window(kPersonalMailName);
    SelectionList& list = rs.message_list;
    set_message_list_heading(list, mail.personal.unread_only, 0);
    list.count = personal_rows();
    list.view_only = 0;
    list.formatter = format_personal_message;
    list.drawn = 0;
    // A negative area means no place is remembered, and the list opens at its top.
    list.selected = mail.personal.area < 0 ? 0 : row_at_or_after(mail.personal.area, mail.personal.index);
    // The bar's row in the window counts from 1 and cannot lie lower than the rows above it allow:
    // with item 2 selected, a remembered 7 becomes 3.
    list.selected_row = std::clamp(mail.personal.row, int32_t(1), list.selected + 1);
    p.at = list.selected;

    CommandBar* previous = draw_command_bar(rs.list_bar);
    run_personal_list(list, previous);

    kit::hide_window(r.shell.message_list.handle);
    // A list left empty keeps the message remembered earlier.
    if (list.selected >= 0 && list.selected < personal_rows()) {
        mail.personal.area = p.rows[size_t(list.selected)].area;
        mail.personal.index = p.rows[size_t(list.selected)].index;
    }
    mail.personal.row = list.selected_row;
    p = PersonalList{};
}

}  // namespace tavrin
