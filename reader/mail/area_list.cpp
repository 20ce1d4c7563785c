#include "reader/mail/area_list.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/terminal_size.h"
#include "reader/formats/packet_format.h"
#include "reader/mail/dates.h"
#include "reader/mail/personal_mail.h"
#include "reader/shell/message_box.h"
#include "reader/shell/configuration.h"
#include "reader/shell/host_list.h"
#include "reader/shell/reader.h"
#include "reader/shell/screen_windows.h"

namespace tavrin {

namespace {

constexpr const char* kAreaHeading = "  Area                                     Msgs  Unread  Replies  New";
constexpr int kAreaHeadingStretch = 6;  // after "  Area": the counts move right with their columns
constexpr const char* kUnreadOnlyLabel = " Unread only ";
constexpr const char* kAllConferencesLabel = " All conferences ";
constexpr const char* kNoConferences = "This board takes no message to join or drop a conference";
constexpr const char* kPersonalNoConference = "Personal mail is not a conference: + and - mark a conference of the board";
constexpr uint8_t kInPacketMark = 0x04;

// The view shows on the bottom border, at its right end.
void show_unread_label(kit::WindowHandle w) {
    kit::set_border(w, kit::border_style(w));
    const MailState& m = reader().mail;
    const char* label = m.all_conferences ? kAllConferencesLabel : m.areas_unread_only ? kUnreadOnlyLabel : nullptr;
    if (!label) return;
    int width = kit::last_col(w) - kit::first_col(w) + 1;
    int col = width - 2 - int(std::strlen(label));
    kit::write_border_text(w, kit::last_row(w) - kit::first_row(w), col, label,
                           colour(common::SelectWindows, common::Title));
}

// The rows made again and drawn with the bar on the area highlighted, or the next one shown.
void show_rows_again(SelectionList& list, int32_t on) {
    MailState& m = reader().mail;
    make_area_rows(false, -1);
    int32_t row = 0;
    int32_t count = int32_t(m.area_rows.size());
    while (row < count && m.area_rows[size_t(row)] < on) ++row;
    show_unread_label(list.window);
    show_items_again(list, count, std::min(row, count - 1));
}

}  // namespace

void make_area_rows(bool keep_shown, int32_t also) {
    MailState& m = reader().mail;
    const MessageIndex& index = m.index;
    std::vector<char> kept(size_t(std::max(index.area_count, int32_t(0))), 0);
    if (keep_shown)
        for (int32_t a : m.area_rows)
            if (a >= 0 && size_t(a) < kept.size()) kept[size_t(a)] = 1;
    if (also >= 0 && size_t(also) < kept.size()) kept[size_t(also)] = 1;
    bool personal_kept = keep_shown && !m.area_rows.empty() && m.area_rows.front() == kPersonalRow;
    m.area_rows.clear();
    // Above the areas, while the caller has mail; unread only keeps it as an area.
    PersonalCounts personal = count_personal_mail(index);
    if (personal.messages > 0 && (!m.areas_unread_only || personal.unread > 0 || personal_kept))
        m.area_rows.push_back(kPersonalRow);
    for (int32_t a = 0; a < index.area_count; ++a) {
        const AreaRecord& area = index.areas[a];
        // Every conference is every one; else the Mail file's, perhaps only those with unread messages.
        bool shown = m.all_conferences ||
                     (!area.offered && (!m.areas_unread_only || area.unread_count > 0 || kept[size_t(a)]));
        if (shown) m.area_rows.push_back(a);
    }
}

int32_t area_at_row(int32_t row) {
    const std::vector<int32_t>& rows = reader().mail.area_rows;
    return row >= 0 && size_t(row) < rows.size() ? rows[size_t(row)] : -1;
}

int32_t row_of_area(int32_t area) {
    const std::vector<int32_t>& rows = reader().mail.area_rows;
    auto it = std::lower_bound(rows.begin(), rows.end(), area);
    return it != rows.end() && *it == area ? int32_t(it - rows.begin()) : -1;
}

void toggle_unread_areas(SelectionList& list) {
    MailState& m = reader().mail;
    int32_t on = area_at_row(list.selected);
    m.areas_unread_only = !m.areas_unread_only;
    show_rows_again(list, on);
}

void toggle_all_conferences(SelectionList& list) {
    MailState& m = reader().mail;
    int32_t on = area_at_row(list.selected);
    m.all_conferences = !m.all_conferences;
    show_rows_again(list, on);
}

void mark_conference(SelectionList& list, int mark) {
    MailState& m = reader().mail;
    int32_t a = area_at_row(list.selected);
    if (a == kPersonalRow) {
        show_error(kPersonalNoConference);
        return;
    }
    if (a < 0 || !m.mail_file) return;
    AreaRecord& area = m.index.areas[a];
    std::string id;
    const PacketFormat* format = mail_file_format(*m.mail_file, id);
    if (!format || !format->mark_conference) {
        show_error(kNoConferences);
        return;
    }
    int wanted = area.join_mark == mark ? 0 : mark;
    if (!format->mark_conference(*m.mail_file, area.name, wanted)) return;  // reported
    area.join_mark = int8_t(wanted);
    redraw_item(list, list.selected);
}

namespace {

// A row of the list: the name, then the four counts under their headings.
const char* format_counts_row(const char* name, const unsigned (&counts)[4], char mark, char in_packet, uint8_t& attr) {
    static char text[platform::kMaxScreenCols + 1];
    // Each count ends under its heading in four columns; a wider one grows
    // to the left, keeping one blank, and the area name gives up the room.
    constexpr int kCountEnds[] = {47, 53, 62, 69};
    constexpr int kNameStart = 2;
    const int extra = screen_layout().extra_cols;
    char row[sizeof text];
    const int width = 69 + extra;
    std::memset(row, ' ', size_t(width));
    row[width] = 0;
    int limit = width;
    for (int i = 3; i >= 0; --i) {
        char number[12];
        int n = std::snprintf(number, sizeof number, "%u", counts[i]);
        int end = kCountEnds[i] + extra < limit ? kCountEnds[i] + extra : limit;
        std::memcpy(row + end - n, number, size_t(n));
        limit = end - (n > 4 ? n : 4) - 1;
    }
    size_t room = size_t(limit - kNameStart);
    std::memcpy(row + kNameStart, name, std::min(std::strlen(name), room));
    row[0] = mark;
    row[1] = in_packet;
    std::snprintf(text, sizeof text, "%s", row);
    attr = colour(common::SelectWindows, common::NormalText);
    return text;
}

}  // namespace

const char* format_area_row(int32_t area_index, uint8_t& attr) {
    const AreaRecord& a = reader().mail.index.areas[area_index];
    const unsigned counts[] = {static_cast<unsigned>(a.message_count), static_cast<unsigned>(a.unread_count),
                               static_cast<unsigned>(a.replies_count),
                               static_cast<unsigned>(a.list_length - a.message_count)};
    char mark = a.join_mark ? (a.join_mark > 0 ? '+' : '-') : ' ';
    char in_packet = reader().mail.all_conferences && !a.offered ? char(kInPacketMark) : ' ';
    return format_counts_row(a.name ? a.name : "", counts, mark, in_packet, attr);
}

const char* format_personal_row(uint8_t& attr) {
    PersonalCounts c = count_personal_mail(reader().mail.index);
    // Replies to it count in their own areas too; what the caller wrote anew is never in it.
    const unsigned counts[] = {unsigned(c.messages), unsigned(c.unread), unsigned(c.replies), 0};
    return format_counts_row(kPersonalMailName, counts, ' ', ' ', attr);
}

void redraw_area_rows(SelectionList& list, int32_t left) {
    if (left == kPersonalRow) {
        list.drawn = 0;
        list_key(list, 0);
        return;
    }
    if (int32_t row = row_of_area(left); row >= 0) redraw_item(list, row);
    if (area_at_row(0) == kPersonalRow) redraw_item(list, 0);
}

SelectionList* show_area_list() {
    ShellState& sh = reader().shell;
    MailState& m = reader().mail;
    kit::WindowHandle w = prebuilt_window(Prebuilt::AreaList).handle;
    show_list_window(w, sh.area_list.first_use, true);

    SelectionList& list = m.area_list;
    reset_list(list);
    set_heading(list, kAreaHeading, kAreaHeadingStretch);
    list.window = w;
    make_area_rows(false);
    list.count = int32_t(m.area_rows.size());
    list.view_only = 0;
    list.formatter = [](int32_t row, uint8_t& attr) -> const char* {
        int32_t a = area_at_row(row);
        if (a == kPersonalRow) return format_personal_row(attr);
        if (a < 0) return "";
        return format_area_row(a, attr);
    };
    m.current_area_index = -1;

    // The three texts live in three different buffers.
    // A board the host list does not name may be named by its own packet.
    std::string packet_board = board_listed(m.index.board_net, m.index.board_node) ? "" : open_mail_board_name();
    // A host-list line may name the board by its packet id.
    std::string id;
    if (m.mail_file && mail_file_format(*m.mail_file, id))
        if (const char* named = board_name_of_id(id)) packet_board = named;
    std::snprintf(m.area_title, sizeof m.area_title, " Mail from %.30s %s %s ",
                  packet_board.empty() ? board_name(m.index.board_net, m.index.board_node) : packet_board.c_str(),
                  format_date(m.index.download_date), format_time(m.index.download_time));
    kit::set_title(w, m.area_title, kit::TitlePos::Centre, colour(common::SelectWindows, common::Title));
    show_unread_label(w);

    list_key(list, 0);
    return &list;
}

}  // namespace tavrin
