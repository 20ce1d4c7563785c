// The message list of one area: a row per Message record with its status marks.
#include "reader/reading/message_list.h"

#include <cstdio>
#include <string>

#include "common/configuration_block.h"
#include "platform/keys.h"
#include "platform/window_kit.h"
#include "reader/mail/colour_codes.h"
#include "reader/mail/index_builder.h"
#include "reader/reading/find.h"
#include "reader/reading/message_actions.h"
#include "reader/reading/reading_windows.h"
#include "reader/reading/viewer.h"
#include "reader/replies/writing.h"
#include "reader/shell/command_bar.h"
#include "reader/shell/configuration.h"
#include "reader/shell/message_box.h"
#include "reader/shell/reader.h"
#include "reader/shell/screen_windows.h"

namespace tavrin {

namespace {

constexpr uint8_t kHelpMessageList = 2;
constexpr const char* kListExtraKeys = "\r /\x1b";
constexpr uint16_t kListExtraCodes[] = {keys::F3, 0};
constexpr const char* kListHeading = "   Msg# From             To               Subject";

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

const char* text_or_empty(const char* s) { return s ? s : ""; }

// After the viewer: it may have deleted an own new message (Kill on it).
void patch_after_viewer(SelectionList& list, const AreaRecord& area) {
    if (area.list_length < list.count) item_removed(list, reader().reading.current_index);
}

// Redraws the rows whose flags changed and puts the bar on the current message.
void epilogue(SelectionList& list, AreaRecord& area) {
    for (int32_t i = 0; i < area.list_length; ++i) {
        MessageRecord& m = area.messages[i];
        if (m.flags & kRowChanged) {
            redraw_item(list, i);
            m.flags &= uint8_t(~kRowChanged);
        }
    }
    list.count = area.list_length;
    if (area.list_length == 0) return;  // nothing to select in an empty list
    int32_t n = reader().reading.current_index;
    if (n >= area.list_length) n = area.list_length - 1;
    if (n < 0) n = 0;
    select_item(list, n);
}

void run_message_list(AreaRecord& area, CommandBar* previous) {
    ReadingState& rs = reader().reading;
    SelectionList& list = rs.message_list;
    for (;;) {
        uint16_t key = run_command_bar(rs.list_bar, &list);
        rs.current_index = list.selected;
        MessageRecord* m = (area.messages && list.selected >= 0 && list.selected < area.list_length)
                               ? &area.messages[list.selected]
                               : nullptr;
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
                redraw_item(list, rs.current_index);
                break;
            case 'A':
                if (add_new_message(area)) {
                    item_inserted(list, area.list_length - 1);
                    rs.current_index = area.list_length - 1;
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
                    if (kill_message(*m)) item_removed(list, rs.current_index);
                } else if (key == 'K') {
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
                if (!(key == keys::F3 && rs.find_text[0]) && !ask_find_text()) break;
                int32_t found = find_in_message_list(area, list.selected);
                if (found < 0) {
                    report_not_found();
                    break;
                }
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

const char* format_message_row(int32_t item, uint8_t& attr) {
    ReadingState& rs = reader().reading;
    attr = colour(common::SelectWindows, common::NormalText);
    AreaRecord* area = rs.current_area;
    rs.list_row[0] = '\0';
    if (!area || !area->messages || item < 0 || item >= area->list_length) return rs.list_row;
    const MessageRecord& m = area->messages[item];
    // A number wider than four digits (a QWK board's) is shown whole; the
    // sender gives up the room, so To and Subject stay under their heading.
    int digits = std::snprintf(nullptr, 0, "%u", unsigned(m.number));
    int from_width = 16 - (digits > 4 ? digits - 4 : 0);
    std::string from, to, subject;  // the fields as they show: codes taken out
    std::snprintf(rs.list_row, sizeof rs.list_row, "%c%c %4u %-*.*s %-16.16s %-33.33s", first_status_char(m.flags),
                  second_status_char(m.flags), unsigned(m.number), from_width, from_width,
                  text_or_empty(field_shown(m.from, from)), text_or_empty(field_shown(m.to, to)),
                  text_or_empty(field_shown(m.subject, subject)));
    return rs.list_row;
}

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
    if (!any && rs.current_index >= 0 && rs.current_index < area->list_length) action(area->messages[rs.current_index]);
}

void open_message_list(int32_t area_index) {
    Reader& r = reader();
    ReadingState& rs = r.reading;
    MessageIndex& index = r.mail.index;
    if (!index.areas || area_index < 0 || area_index >= index.area_count) return;
    AreaRecord& area = index.areas[area_index];
    rs.current_area = &area;
    r.mail.current_area_index = area_index;
    if (!load_area_messages(index, area)) return;  // already reported

    open_reading_windows();
    if (!rs.list_bar_ready) {
        init_command_bar(rs.list_bar, r.shell.menu_window, kHelpMessageList, rs.list_items, kListExtraKeys);
        rs.list_bar.extra_codes = kListExtraCodes;
        rs.list_bar_ready = true;
    }
    PrebuiltWindow& w = r.shell.message_list;
    show_list_window(w.handle, w.first_use, true);
    std::snprintf(rs.list_title, sizeof rs.list_title, " %.70s ", text_or_empty(area.name));
    kit::set_title(w.handle, rs.list_title, kit::TitlePos::Centre, colour(common::SelectWindows, common::Title));

    if (!area.opened) {
        area.saved_selected = 0;
        area.saved_row = 1;
    }
    area.opened = 1;

    SelectionList& list = rs.message_list;
    list.heading = kListHeading;
    list.window = w.handle;
    list.count = area.list_length;
    list.view_only = 0;
    list.formatter = format_message_row;
    list.drawn = 0;
    // A list cut short since it was left (a reload short of memory) must
    // not leave the highlight beyond its end.
    list.selected = area.saved_selected < area.list_length ? area.saved_selected : area.list_length - 1;
    if (list.selected < 0) list.selected = 0;
    list.selected_row = area.saved_row;
    if (list.selected_row > list.selected + 1) list.selected_row = list.selected + 1;
    if (list.selected_row < 1) list.selected_row = 1;

    CommandBar* previous = draw_command_bar(rs.list_bar);
    run_message_list(area, previous);

    kit::hide_window(w.handle);
    area.saved_selected = list.selected;
    area.saved_row = list.selected_row;
}

}  // namespace tavrin
