// The message viewer: one message of the current area under its status line.
#include "reader/reading/viewer.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>

#include "platform/keys.h"
#include "platform/window_kit.h"
#include "reader/reading/find.h"
#include "reader/reading/list_view.h"
#include "reader/reading/message_actions.h"
#include "reader/reading/personal_list.h"
#include "reader/reading/picture_view.h"
#include "reader/reading/reading_windows.h"
#include "reader/replies/reply_files.h"
#include "reader/replies/tagline_window.h"
#include "reader/replies/writing.h"
#include "reader/shell/command_bar.h"
#include "reader/shell/message_box.h"
#include "reader/shell/reader.h"
#include "reader/shell/screen_windows.h"

namespace tavrin {

namespace {

constexpr uint8_t kHelpViewer = 3;
// C cycles the code views, H shows or hides control lines, P plays the text
// as a picture, G opens the taglines.
constexpr const char* kViewerExtraKeys = "+-/\x1b" "cChHpPgG";
constexpr uint16_t kViewerExtraCodes[] = {keys::F3, 0};

// Positions of the viewer bar's items.
enum ViewerItem : int { kNext = 0, kThread, kMark, kQuote, kReply, kEdit, kSave, kKill, kIgnore, kUnreply, kExit };

// Looked up afresh from the index on each call, so callers needn't hold a record pointer across a
// command. Null means no area, no loaded list or an index outside list_length.
MessageRecord* shown_message() {
    ReadingState& rs = reader().reading;
    AreaRecord* area = rs.current_area;
    if (!area || !area->messages || rs.current_index < 0 || rs.current_index >= area->list_length) return nullptr;
    return &area->messages[rs.current_index];
}

void build_status_line(const MessageRecord& m) {
    ReadingState& rs = reader().reading;
    char text[160];
    int n = std::snprintf(text, sizeof text, "\xC4\xC4\xC4 Message %u, %u lines %s%s%s%s", unsigned(m.number),
                          unsigned(m.line_count), (m.flags & kOwnNew) ? "(New msg) " : "",
                          (m.flags & kRead) ? "(Read) " : "", (m.flags & kKilled) ? "(Killed) " : "",
                          (m.flags & kReplied) ? "(Replied) " : "");
    rs.status_line.assign(text, size_t(std::clamp(n, 0, int(sizeof text) - 1)));
    // Personal mail gathers many areas: the message's own is named.
    if (rs.personal.active && rs.current_area && rs.current_area->name)
        rs.status_line += std::string("\xC4\xC4\xC4 ") + rs.current_area->name + " ";
    // Up to the last column but one; the list widens it with the screen.
    constexpr size_t kWidth = 79;
    if (rs.status_line.size() < kWidth) rs.status_line.append(kWidth - rs.status_line.size(), char(0xC4));
    rs.viewer.heading = rs.status_line;
    rs.viewer.heading_stretch = int32_t(rs.status_line.size());
    rs.viewer.stretch_fill = char(0xC4);
}

void set_viewer_items(const MessageRecord& m) {
    CommandItem* items = reader().reading.viewer_items;
    bool own = m.flags & kOwnNew;
    bool replied = m.flags & kReplied;
    set_command_item(items[kReply], !own);
    set_command_item(items[kEdit], replied || own);
    set_command_item(items[kIgnore], !own);
    set_command_item(items[kUnreply], replied);
}

// After a command changed the shown message's flags.
void refresh_status(const MessageRecord& m, bool items_too) {
    build_status_line(m);
    redraw_heading(reader().reading.viewer);
    if (items_too) set_viewer_items(m);
}

// Kept apart from -1, which the searches return for "none found" and which must reach the bell.
// Stepping from a valid index cannot produce it.
constexpr int32_t kNoTarget = INT32_MIN;

// The moves go by the rows of the list the viewer was opened from: an
// area's, or Personal mail's (whose targets are its rows).
bool walking_personal() { return reader().reading.personal.active; }

int32_t step_target(int32_t step) {
    return walking_personal() ? personal_step(step) : view_step(reader().reading.current_index, step);
}

int32_t unread_target() { return walking_personal() ? personal_next_unread() : next_unread(); }

// N: the next unread message, or the following one when none is left.
int32_t next_target(const AreaRecord& area) {
    if (walking_personal()) {
        int32_t row = personal_next_unread();
        return row >= 0 ? row : personal_step(1);
    }
    return area.unread_count == 0 ? step_target(1) : next_unread();
}

int32_t thread_target(const MessageRecord& m) {
    return walking_personal() ? personal_next_in_thread(m) : next_in_thread(m);
}

// False (and a beep) when there is no such message.
bool show_target(int32_t target, const AreaRecord& area) {
    int32_t end = walking_personal() ? personal_rows() : area.list_length;
    if (target < 0 || target >= end) {
        kit::bell();
        return false;
    }
    return walking_personal() ? show_personal(target) : show_message(target);
}

// The rows change with the view; the text on the top row stays on top.
void show_rows_again() {
    SelectionList& list = reader().reading.viewer;
    restart_viewer_rows_at_top(list);
    list.drawn = 0;
}

CodeView next_view(CodeView v) {
    switch (v) {
        case CodeView::Colours: return CodeView::Plain;
        case CodeView::Plain: return CodeView::Raw;
        default: return CodeView::Colours;
    }
}

}  // namespace

bool show_message(int32_t index) {
    ReadingState& rs = reader().reading;
    AreaRecord* area = rs.current_area;
    if (!area || !area->messages || index < 0 || index >= area->list_length) return false;
    MessageRecord& m = area->messages[index];
    // Opened first: when a side file cannot be opened, the viewer stays on
    // the message it shows, and its commands on that message.
    MessageText text = open_message_text(m);
    if (!text) return false;
    rs.current_index = index;
    rs.current_message = &m;

    SelectionList& list = rs.viewer;
    reset_list(list);
    list.window = reader().shell.viewer.handle;
    list.count = 0;  // rows are counted as they are found
    list.count_to = viewer_rows_to;
    list.view_only = 1;
    list.formatter = read_viewer_line;
    list.resized = rewrap_line_cache;
    build_status_line(m);  // before this showing marks it read
    set_viewer_items(m);
    start_line_cache(text.file, std::move(text.owned), text.offset, m.line_count);

    if (!(m.flags & (kOwnNew | kRead | kKilled)) && area->unread_count > 0) --area->unread_count;
    m.flags |= kRead | kRowChanged;
    return true;
}

// Both go by the rows of the list shown, and look at received messages only.
int32_t next_unread() {
    AreaRecord* area = reader().reading.current_area;
    if (!area || !area->messages) return -1;
    int32_t end = area->message_count < area->list_length ? area->message_count : area->list_length;
    for (int32_t row = 0, count = view_count(); row < count; ++row) {
        int32_t i = view_index(row);
        if (i < end && !(area->messages[i].flags & (kRead | kKilled))) return i;
    }
    return -1;
}

int32_t next_in_thread(const MessageRecord& message) {
    AreaRecord* area = reader().reading.current_area;
    if (!area || !area->messages) return -1;
    int32_t end = area->message_count < area->list_length ? area->message_count : area->list_length;
    const char* reference = thread_subject(message.subject);
    int32_t from = view_row(int32_t(&message - area->messages));
    if (from < 0) return -1;
    for (int32_t row = from + 1, count = view_count(); row < count; ++row) {
        int32_t i = view_index(row);
        if (i < end && same_thread(area->messages[i], reference)) return i;
    }
    return -1;
}

void open_viewer(int32_t message_index) {
    ReadingState& rs = reader().reading;
    ShellState& sh = reader().shell;
    open_reading_windows();
    if (!rs.viewer_bar_ready) {
        init_command_bar(rs.viewer_bar, sh.menu_window, kHelpViewer, rs.viewer_items, kViewerExtraKeys);
        rs.viewer_bar.extra_codes = kViewerExtraCodes;
        rs.viewer_bar_ready = true;
    }
    // Nothing to show when the first message's text cannot be opened.
    if (!show_message(message_index)) return;
    show_list_window(sh.viewer.handle, sh.viewer.first_use, false);
    CommandBar* previous = draw_command_bar(rs.viewer_bar);
    rs.viewer_open = true;

    for (bool open = true; open;) {
        uint16_t key = run_command_bar(rs.viewer_bar, &rs.viewer);
        AreaRecord& area = *rs.current_area;
        MessageRecord* m = shown_message();
        if (!m) break;
        int32_t target = kNoTarget;
        switch (key) {
            case 0x1B:
            case 'X':
                open = false;
                break;
            case '+':
                target = step_target(1);
                break;
            case '-':
                target = step_target(-1);
                break;
            case 'N':
                target = next_target(area);
                break;
            case 'T':
                target = thread_target(*m);
                break;
            case 'M':
                m->flags |= kMarked | kRowChanged;
                break;
            case 'c':
            case 'C':
                rs.code_view = next_view(rs.code_view);
                show_rows_again();
                break;
            case 'h':
            case 'H':
                rs.show_control = !rs.show_control;
                show_rows_again();
                break;
            case 'p':
            case 'P':
                view_message_picture();
                break;
            case '/':
                if (ask_find_text()) find_in_viewer();
                break;
            case keys::F3:
                if (rs.find_text[0] || ask_find_text()) find_in_viewer();
                break;
            case 'Q':
                collect_quote(*m);
                break;
            case 'g':
            case 'G':
                open_tagline_window(m);
                break;
            case 'R':
                reply_to_message(area, *m);
                if ((m = shown_message())) refresh_status(*m, true);
                break;
            case 'E':
                if (!edit_text(*m, true) || !(m = shown_message())) {
                    open = false;
                    break;
                }
                if (m->flags & kOwnNew) {
                    SelectionList& list = rs.viewer;
                    list.count = 0;
                    if (list.selected >= viewer_rows_to(list.selected + 1)) reset_list(list);  // the text got shorter
                    list.drawn = 0;
                    build_status_line(*m);  // its line count changed
                }
                break;
            case 'S':
                if (ask_mailbox() == 1) {
                    save_message(*m);
                    close_mailbox();
                }
                break;
            case 'K':
                if (m->flags & kOwnNew) {
                    kill_message(*m);
                    open = false;
                    break;
                }
                kill_thread(*m);
                target = unread_target();
                refresh_status(*m, false);
                break;
            case 'I':
                ignore_author(*m);
                target = unread_target();
                refresh_status(*m, false);
                break;
            case 'U':
                if (ask_confirm("Kill reply")) {
                    unreply(area, *m);
                    refresh_status(*m, true);
                }
                break;
            default:
                break;
        }
        if (target != kNoTarget) show_target(target, area);
    }

    if (previous) draw_command_bar(*previous);
    rs.viewer_open = false;
    release_line_cache();
    kit::hide_window(sh.viewer.handle);
}

}  // namespace tavrin
