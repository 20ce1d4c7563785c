// The message list of one area: a row per Message record with its status marks.
#include "reader/reading/message_list.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "common/configuration_block.h"
#include "platform/keys.h"
#include "platform/window_kit.h"
#include "reader/mail/colour_codes.h"
#include "reader/mail/index_builder.h"
#include "reader/reading/find.h"
#include "reader/reading/list_order.h"
#include "reader/reading/list_view.h"
#include "reader/reading/message_actions.h"
#include "reader/reading/reading_windows.h"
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

constexpr uint8_t kHelpMessageList = 2;
// Each of these keys has its case in run_message_list; the o, h and g commands are listed in both
// cases because the switch tests both. A letter from a to f right after \x1b would be read as part
// of that escape.
constexpr const char* kListExtraKeys = "\r /\x1boOhHgG";
constexpr uint16_t kListExtraCodes[] = {keys::F3, 0};
// The columns match format_message_record: two marks, a blank, four digits and a blank put From at
// column 8, and two fields of 16 with a blank after each put To at 25 and Subject at 42.
constexpr const char* kListHeading = "   Msg# From             To               Subject";

// The tests run in order of rank: a mark hides the read state, and that hides the sign for a
// message to the user. Read and killed messages look alike here.
uint8_t first_status_char(uint8_t flags) {
    if (flags & kMarked) return 0x10;
    if (flags & (kRead | kKilled)) return 0xFE;
    if (flags & kToUser) return 0x02;
    return ' ';
}

uint8_t second_status_char(uint8_t flags) {
    if (flags & kOwnNew) return 0x0F;
    if (flags & kReplied) return 0x0E;
    return ' ';
}

// A null pointer for %s is undefined in printf-style calls, so absent fields become empty text
// first.
const char* text_or_empty(const char* s) { return s ? s : ""; }

constexpr const char* kOrderLabels[kListOrders] = {"", "by Subject", "by From", "by To"};

}  // namespace

// Puts the state of the list at the right end of the heading. With 78 columns, "Unread only, by
// Subject" has 23 characters and starts at column 54, which leaves one column free after it.
void set_message_list_heading(SelectionList& list, bool unread_only, uint8_t order) {
    std::string label = unread_only ? "Unread only" : "";
    if (order > 0 && order < kListOrders)
        label += (label.empty() ? "" : ", ") + std::string(kOrderLabels[order]);
    std::string heading = kListHeading;
    int32_t stretch = -1;
    if (!label.empty()) {
        // Laid out for 80 columns; a wider list widens the heading before the label.
        size_t width = size_t(std::max(kit::inner_cols(list.window) - screen_layout().extra_cols, 0));
        // The sizes are unsigned, so a label wider than the list has to give 0 here instead of
        // wrapping round to a huge column.
        size_t at = width > label.size() + 1 ? width - label.size() - 1 : 0;
        // At least one blank stays between "Subject" and the label even in a narrow list; what
        // then runs past the width is cut off the end.
        heading.resize(std::max(at, heading.size() + 1), ' ');
        // Taken before the label is added, so it is the column where the label begins; without a
        // label it stays -1.
        stretch = int32_t(heading.size());
        heading += label;
        if (heading.size() > width) heading.resize(width);
    }
    reader().reading.list_heading = heading;
    set_heading(list, heading.c_str(), stretch);
}

namespace {

void set_list_heading(SelectionList& list, const AreaRecord& area) {
    set_message_list_heading(list, area.unread_only, area.list_order);
}

// The row a message stands on, or the nearest one shown after it, else the last.
int32_t row_for(int32_t index) {
    const AreaRecord* area = reader().reading.current_area;
    for (int32_t i = std::max(index, int32_t(0)); area && i < area->list_length; ++i)
        if (int32_t r = view_row(i); r >= 0) return r;
    // An empty view gives -1 here, raised to 0 so that callers never get a negative row.
    return std::max(view_count() - 1, int32_t(0));
}

// The view made again (order or unread only changed): every row drawn anew.
void show_view_again(SelectionList& list, AreaRecord& area, bool keep_shown) {
    ReadingState& rs = reader().reading;
    // The view comes first: view_count and row_for below read it, and the old rows no longer fit
    // the area's settings.
    make_list_view(area, keep_shown);
    set_list_heading(list, area);
    redraw_heading(list);
    show_items_again(list, view_count(), row_for(rs.current_index));
}

// After the viewer: it may have deleted an own new message (Kill on it).
void patch_after_viewer(SelectionList& list, AreaRecord& area) {
    const ListView& v = reader().reading.view;
    bool ours = v.area == &area;
    // The view holds one entry per record as it was when made, so 10 entries against a list length
    // of 9 mean a deletion. When the view belongs to another area, the count of rows shown is
    // compared instead.
    if (ours ? v.row_of.size() <= size_t(area.list_length) : area.list_length >= list.count) return;
    int32_t index = reader().reading.current_index;
    // The view still has the deleted record: its row is known there.
    int32_t row = ours && index >= 0 && size_t(index) < v.row_of.size() ? v.row_of[size_t(index)] : index;
    view_record_removed(area, index);
    // A record that had no row leaves nothing to take off the screen.
    if (row >= 0) item_removed(list, row);
}

// Redraws the rows whose flags changed and puts the bar on the current message.
void epilogue(SelectionList& list, AreaRecord& area) {
    // Killing a thread or ignoring an author can change many messages, so the whole area is
    // scanned. The flag is cleared for messages without a row too, or it would linger until a
    // later pass.
    for (int32_t i = 0; i < area.list_length; ++i) {
        MessageRecord& m = area.messages[i];
        if (m.flags & kRowChanged) {
            if (int32_t r = view_row(i); r >= 0) redraw_item(list, r);
            m.flags &= uint8_t(~kRowChanged);
        }
    }
    list.count = view_count();
    if (list.count == 0) return;  // nothing to select in an empty list
    select_item(list, row_for(reader().reading.current_index));
}

// Each turn works out the message under the bar afresh, because the last command may have moved
// records or rows. A break leaves only the switch; the loop ends at Esc or X. Commands that may
// have changed other rows or the current message set `after`, so that epilogue runs.
void run_message_list(AreaRecord& area, CommandBar* previous) {
    ReadingState& rs = reader().reading;
    SelectionList& list = rs.message_list;
    for (;;) {
        uint16_t key = run_command_bar(rs.list_bar, &list);
        int32_t at = view_index(list.selected);
        // The bar counts rows while the area counts records, and the two differ once the list is
        // sorted or filtered. Without a record on the row, the row number is kept and `m` is null.
        rs.current_index = at < 0 ? list.selected : at;
        MessageRecord* m = (area.messages && at >= 0 && at < area.list_length) ? &area.messages[at] : nullptr;
        rs.current_message = m;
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
                patch_after_viewer(list, area);
                after = true;
                break;
            case ' ':
            case 'M':
                if (!m) break;
                m->flags ^= kMarked;
                // Only this row changes, so it is drawn directly, without kRowChanged or epilogue.
                redraw_item(list, list.selected);
                break;
            case 'o':
            case 'O':
                area.list_order = uint8_t(next_list_order(ListOrder(area.list_order)));
                show_view_again(list, area, true);
                break;
            case 'g':
            case 'G':
                open_tagline_window(m);
                break;
            case 'h':
            case 'H':
                area.unread_only = !area.unread_only;
                show_view_again(list, area, false);
                break;
            case 'A':
                if (add_new_message(area)) {
                    // The view has to learn of the new record before view_row can tell where it
                    // stands; the record itself is the last in the area.
                    view_record_added(area);
                    rs.current_index = area.list_length - 1;
                    item_inserted(list, view_row(rs.current_index));
                }
                after = true;
                break;
            case 'E':
                if (!m) break;
                edit_text(*m, false);
                after = true;
                break;
            case 'K':
            case 'I':
                if (!m) break;
                if (m->flags & kOwnNew) {
                    if (kill_message(*m)) {
                        int32_t row = list.selected;
                        // kill_message has already closed the gap in the array, so `m` now points
                        // at the following record. The view and the list are corrected by the
                        // index and row noted before.
                        view_record_removed(area, rs.current_index);
                        item_removed(list, row);
                    }
                } else if (key == 'K') {
                    // Received messages are only flagged, from this one onward for a thread and
                    // over the whole area for an author; epilogue then redraws the rows.
                    kill_thread(*m);
                } else {
                    ignore_author(*m);
                }
                after = true;
                break;
            case 'N':
            case 'T': {
                int32_t target = key == 'N' ? next_unread() : (m ? next_in_thread(*m) : -1);
                if (target < 0) {
                    kit::bell();
                    break;
                }
                open_viewer(target);
                patch_after_viewer(list, area);
                after = true;
                break;
            }
            case '/':
            case keys::F3: {
                // F3 repeats the last search without asking, as long as there is a text; "/" asks
                // each time.
                if (!(key == keys::F3 && rs.find_text[0]) && !ask_find_text()) break;
                int32_t found = find_in_message_list(area, rs.current_index);
                if (found < 0) {
                    report_not_found();
                    break;
                }
                // Setting the index is enough: epilogue moves the bar there, or to the nearest
                // shown message if this one has no row.
                rs.current_index = found;
                after = true;
                break;
            }
            case 'Q':
                // The quoted messages lose their marks: their rows must show it.
                for_marked_messages(collect_quote);
                after = true;
                break;
            case 'R':
                if (!m) break;
                if (m->flags & kOwnNew) {
                    show_error("You can't reply to your message!");
                    break;
                }
                reply_to_message(area, *m);
                after = true;
                break;
            case 'S':
                if (ask_mailbox() == 1) {
                    for_marked_messages(save_message);
                    // After a failed save the mailbox is already closed, and closing it again does
                    // nothing.
                    close_mailbox();
                }
                after = true;
                break;
            default:
                break;
        }
        if (after) epilogue(list, area);
    }
}

}  // namespace

// The text lies in a buffer shared by all rows, so it holds only until the next call.
const char* format_message_record(const MessageRecord& m) {
    ReadingState& rs = reader().reading;
    // A number wider than four digits (a QWK board's) is shown whole; the
    // sender gives up the room, so To and Subject stay under their heading.
    int digits = std::snprintf(nullptr, 0, "%u", unsigned(m.number));
    // A number of six digits takes two columns from the sender, leaving 14, and To still starts at
    // column 25. The longest 32-bit number has ten digits, which leaves 10.
    int from_width = 16 - (digits > 4 ? digits - 4 : 0);
    int subject_width = 33 + screen_layout().extra_cols;
    std::string from, to, subject;  // the fields as they show: codes taken out
    std::snprintf(rs.list_row, sizeof rs.list_row, "%c%c %4u %-*.*s %-16.16s %-*.*s", first_status_char(m.flags),
                  second_status_char(m.flags), unsigned(m.number), from_width, from_width,
                  text_or_empty(field_shown(m.from, from)), text_or_empty(field_shown(m.to, to)), subject_width,
                  subject_width, text_or_empty(field_shown(m.subject, subject)));
    return rs.list_row;
}

const char* format_message_row(int32_t item, uint8_t& attr) {
    ReadingState& rs = reader().reading;
    attr = colour(common::SelectWindows, common::NormalText);
    AreaRecord* area = rs.current_area;
    // Cleared first, so that an item without a record shows as a blank row instead of the text of
    // the row before.
    rs.list_row[0] = '\0';
    int32_t index = view_index(item);
    if (!area || !area->messages || index < 0 || index >= area->list_length) return rs.list_row;
    return format_message_record(area->messages[index]);
}

// Runs the action on each marked message, or on the current one when none is marked. A negative
// result stops the run: if the second of three fails, the first has lost its mark and the other
// two keep theirs. The action must not move the records, since `m` is used after it.
void for_marked_messages(int (*action)(MessageRecord& message)) {
    ReadingState& rs = reader().reading;
    AreaRecord* area = rs.current_area;
    if (!area || !area->messages) return;
    bool any = false;
    for (int32_t i = 0; i < area->list_length; ++i) {
        MessageRecord& m = area->messages[i];
        if (!(m.flags & kMarked)) continue;
        any = true;
        if (action(m) < 0) return;  // this one and the rest keep their marks
        m.flags = uint8_t((m.flags & ~kMarked) | kRowChanged);
    }
    // Here the result is ignored and no flag is changed, as there was no mark to take away.
    if (!any && rs.current_index >= 0 && rs.current_index < area->list_length) action(area->messages[rs.current_index]);
}

void show_message_list_window(const char* name) {
    Reader& r = reader();
    ReadingState& rs = r.reading;
    open_reading_windows();
    if (!rs.list_bar_ready) {
        init_command_bar(rs.list_bar, r.shell.menu_window, kHelpMessageList, rs.list_items, kListExtraKeys);
        rs.list_bar.extra_codes = kListExtraCodes;
        rs.list_bar_ready = true;
    }
    PrebuiltWindow& w = r.shell.message_list;
    show_list_window(w.handle, w.first_use, true);
    // The name is cut to 70 characters, so the title with its blanks is at most 72.
    std::snprintf(rs.list_title, sizeof rs.list_title, " %.70s ", name);
    kit::set_title(w.handle, rs.list_title, kit::TitlePos::Centre, colour(common::SelectWindows, common::Title));
    rs.message_list.window = w.handle;
}

void open_message_list(int32_t area_index) {
    Reader& r = reader();
    ReadingState& rs = r.reading;
    MessageIndex& index = r.mail.index;
    if (!index.areas || area_index < 0 || area_index >= index.area_count) return;
    AreaRecord& area = index.areas[area_index];
    rs.current_area = &area;
    r.mail.current_area_index = area_index;
    // A conference without messages has none to load: Add still writes in it.
    if (!load_area_messages(index, area) && area.list_length > 0) return;  // already reported

    show_message_list_window(text_or_empty(area.name));

    if (!area.opened) {
        area.saved_selected = 0;
        area.saved_row = 1;
    }
    area.opened = 1;

    SelectionList& list = rs.message_list;
    // A message Find went to is shown even when it is read.
    make_list_view(area, false, rs.show_also);
    // The request holds for one opening only; left set, it would affect the next area opened.
    rs.show_also = -1;
    set_list_heading(list, area);
    list.count = view_count();
    list.view_only = 0;
    list.formatter = format_message_row;
    list.drawn = 0;
    // A list cut short since it was left (a reload short of memory) must
    // not leave the highlight beyond its end.
    list.selected = row_for(area.saved_selected < area.list_length ? area.saved_selected : area.list_length - 1);
    list.selected_row = area.saved_row;
    // The row on screen counts from 1 and cannot lie further down than the items above allow: with
    // item 2 selected, a saved row of 10 becomes 3.
    if (list.selected_row > list.selected + 1) list.selected_row = list.selected + 1;
    if (list.selected_row < 1) list.selected_row = 1;

    CommandBar* previous = draw_command_bar(rs.list_bar);
    run_message_list(area, previous);

    kit::hide_window(r.shell.message_list.handle);
    // The record's index is saved, not its row, because another order or filter would put a
    // different message on that row. It must be looked up before the view is emptied below.
    int32_t left_on = view_index(list.selected);
    area.saved_selected = left_on < 0 ? 0 : left_on;
    area.saved_row = list.selected_row;
    rs.view = ListView{};
}

}  // namespace tavrin
