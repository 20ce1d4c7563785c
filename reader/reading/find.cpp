// Find in the message list (From, To, Subject), in the viewer (the text of
// the shown message and of those after it) and in the area list (every
// message of the packet).
#include "reader/reading/find.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "common/configuration_block.h"
#include "platform/window_kit.h"
#include "reader/mail/area_list.h"
#include "reader/mail/colour_codes.h"
#include "reader/reading/list_view.h"
#include "reader/reading/mail_search.h"
#include "reader/reading/message_list.h"
#include "reader/reading/personal_list.h"
#include "reader/reading/text_finder.h"
#include "reader/reading/viewer.h"
#include "reader/replies/reply_files.h"
#include "reader/shell/configuration.h"
#include "reader/shell/message_box.h"
#include "reader/shell/reader.h"
#include "reader/shell/screen_windows.h"

namespace tavrin {

namespace {

// Forty positions of any character: the text is looked for as it is written.
constexpr const char* kFindMask = "????????????????????????????????????????";
constexpr const char* kFindLabel = "Find: ";

// Only blanks at the end go; leading and inner ones stay part of the text looked for. A text of
// nothing but blanks becomes empty.
void trim_blanks(char* text) {
    size_t n = std::strlen(text);
    while (n > 0 && text[n - 1] == ' ') text[--n] = '\0';
}

// The fields as the list shows them, codes taken out.
bool holds(const TextFinder& finder, const MessageRecord& m) {
    std::string room;
    return finder.in(field_shown(m.from, room)) || finder.in(field_shown(m.to, room)) ||
           finder.in(field_shown(m.subject, room));
}

// Takes the -1 of viewer_row_holding as row 0. Rows on the page count from 1, so 1 is the top.
void show_row_on_top(int32_t row) {
    SelectionList& list = reader().reading.viewer;
    list.selected = row < 0 ? 0 : row;
    list.selected_row = 1;
    list.drawn = 0;
}

// The message list's rows under its heading, for putting the bar on a message found.
int32_t message_list_rows() {
    const WindowPlace& w = screen_layout().message_list;
    int rows = w.r1 - w.r0 + 1 - 3;  // its frame and heading
    return rows < 1 ? 1 : rows;
}

// The messages after the shown one in the list's order; in the file's
// order a search reads on through the Mail file.
TextHit find_after(AreaRecord& area, int32_t shown, const TextFinder& finder) {
    if (!area.list_order && !area.unread_only) return find_in_area(area, shown + 1, finder);
    int32_t row = view_row(shown);
    TextHit none;
    for (int32_t r = row + 1, n = view_count(); r < n; ++r) {
        int32_t i = view_index(r);
        MessageText text = open_message_text(area.messages[i]);
        if (!text) continue;
        int64_t limit = text.owned ? -1 : message_block_end(*text.file, text.offset);
        int64_t at = find_in_file(*text.file, text.offset, limit, finder);
        if (at >= 0) return TextHit{i, at - text.offset};
    }
    return none;
}

// The same for the rows of Personal mail after the shown one; the hit names a row.
TextHit find_after_personal(const TextFinder& finder) {
    for (int32_t r = reader().reading.personal.at + 1, n = personal_rows(); r < n; ++r) {
        MessageRecord* m = personal_message(r);
        if (!m) continue;
        MessageText text = open_message_text(*m);
        if (!text) continue;
        int64_t limit = text.owned ? -1 : message_block_end(*text.file, text.offset);
        int64_t at = find_in_file(*text.file, text.offset, limit, finder);
        if (at >= 0) return TextHit{r, at - text.offset};
    }
    return TextHit{};
}

}  // namespace

bool ask_find_text() {
    ReadingState& rs = reader().reading;
    kit::WindowHandle w = open_hidden_window(&ScreenLayout::find_box);
    bool first_use = true;
    show_list_window(w, first_use, true);
    kit::clear_window(w);
    kit::write_text(w, 0, 1, kFindLabel, colour(common::SelectWindows, common::NormalText));

    std::vector<kit::FormField> fields(1);
    kit::FormField& field = fields[0];
    field.row = 0;
    field.col = 1 + int(std::strlen(kFindLabel));
    field.buffer = rs.find_text;
    field.mask = kFindMask;
    field.attr = colour(common::SelectWindows, common::HighlightedText);
    field.type_over = true;
    kit::FormResult result = kit::run_form(w, fields);
    kit::close_window(w);
    kit::hide_cursor();
    trim_blanks(rs.find_text);
    return result == kit::FormResult::Accepted && rs.find_text[0];
}

void report_not_found() { show_error(std::string("Not found: ") + reader().reading.find_text); }

int32_t find_in_message_list(const AreaRecord& area, int32_t selected) {
    const char* text = reader().reading.find_text;
    int32_t n = view_count();
    if (!text[0] || !area.messages || area.list_length <= 0 || n <= 0) return -1;
    TextFinder finder(text);
    int32_t from = view_row(selected);
    if (from < 0) from = n - 1;
    for (int32_t k = 1; k <= n; ++k) {
        int32_t i = view_index((from + k) % n);
        if (holds(finder, area.messages[i])) return i;
    }
    return -1;
}

int32_t find_in_personal_list(int32_t selected) {
    const char* text = reader().reading.find_text;
    int32_t n = personal_rows();
    if (!text[0] || n <= 0) return -1;
    TextFinder finder(text);
    int32_t from = selected >= 0 && selected < n ? selected : n - 1;
    for (int32_t k = 1; k <= n; ++k) {
        int32_t r = (from + k) % n;
        if (const MessageRecord* m = personal_message(r); m && holds(finder, *m)) return r;
    }
    return -1;
}

void find_in_viewer() {
    ReadingState& rs = reader().reading;
    LineCache& cache = rs.cache;
    if (!rs.current_area || !cache.source || !rs.find_text[0]) return;
    TextFinder finder(rs.find_text);
    SelectionList& list = rs.viewer;
    int32_t below_top = list.selected - list.selected_row + 2;
    uint32_t offset = 0;
    if (viewer_row_offset(below_top, offset)) {
        int64_t limit = cache.own_file ? -1 : message_block_end(*cache.source, cache.start_offset);
        int64_t at = find_in_file(*cache.source, cache.start_offset + offset, limit, finder);
        if (at >= 0) {
            show_row_on_top(viewer_row_holding(uint32_t(at - cache.start_offset), below_top));
            return;
        }
    }
    bool personal = rs.personal.active;
    TextHit hit = personal ? find_after_personal(finder) : find_after(*rs.current_area, rs.current_index, finder);
    if (hit.message < 0) {
        report_not_found();
        return;
    }
    if (!(personal ? show_personal(hit.message) : show_message(hit.message))) return;  // reported
    show_row_on_top(viewer_row_holding(uint32_t(hit.offset), 0));
}

void find_in_packet(SelectionList& areas) {
    if (!ask_find_text()) return;
    Reader& r = reader();
    MessageIndex& index = r.mail.index;
    if (!index.areas || index.area_count <= 0) return;
    TextFinder finder(r.reading.find_text);
    PacketHit found = find_in_packet_text(index, std::max(area_at_row(areas.selected), int32_t(0)), finder);
    if (!found.searched) return;  // reported
    if (found.area < 0) {
        report_not_found();
        return;
    }
    AreaRecord& area = index.areas[found.area];
    int32_t message = found.hit.message;
    // The page last seen stays when the message is on it; else the message heads the page.
    int32_t rows = message_list_rows();
    int32_t top = area.opened ? area.saved_selected - area.saved_row + 1 : 0;
    area.saved_selected = message;
    if (message >= top && message < top + rows)
        area.saved_row = message - top + 1;
    else
        area.saved_row = message < rows ? message + 1 : 1;
    area.opened = 1;
    if (row_of_area(found.area) < 0) {  // hidden by unread only: shown from now on
        make_area_rows(true, found.area);
        areas.count = int32_t(r.mail.area_rows.size());
        areas.drawn = 0;
    }
    int32_t row = row_of_area(found.area);
    r.reading.show_also = message;
    select_item(areas, row);
    open_message_list(found.area);
    redraw_area_rows(areas, found.area);
}

}  // namespace tavrin
