#include "reader/mail/area_list.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "reader/formats/packet_format.h"
#include "reader/mail/dates.h"
#include "reader/shell/configuration.h"
#include "reader/shell/host_list.h"
#include "reader/shell/reader.h"
#include "reader/shell/screen_windows.h"

namespace tavrin {

namespace {

constexpr const char* kAreaHeading = "  Area                                     Msgs  Unread  Replies  New";

}  // namespace

const char* format_area_row(int32_t area_index, uint8_t& attr) {
    static char text[112];
    const AreaRecord& a = reader().mail.index.areas[area_index];
    const unsigned counts[] = {static_cast<unsigned>(a.message_count), static_cast<unsigned>(a.unread_count),
                               static_cast<unsigned>(a.replies_count),
                               static_cast<unsigned>(a.list_length - a.message_count)};
    // Each count ends under its heading in four columns; a wider one grows
    // to the left, keeping one blank, and the area name gives up the room.
    constexpr int kCountEnds[] = {47, 53, 62, 69};
    constexpr int kNameStart = 2;
    char row[70];
    std::memset(row, ' ', sizeof row - 1);
    row[sizeof row - 1] = 0;
    int limit = 69;
    for (int i = 3; i >= 0; --i) {
        char number[12];
        int n = std::snprintf(number, sizeof number, "%u", counts[i]);
        int end = kCountEnds[i] < limit ? kCountEnds[i] : limit;
        std::memcpy(row + end - n, number, size_t(n));
        limit = end - (n > 4 ? n : 4) - 1;
    }
    const char* name = a.name ? a.name : "";
    size_t room = size_t(limit - kNameStart);
    std::memcpy(row + kNameStart, name, std::min(std::strlen(name), room));
    std::snprintf(text, sizeof text, "%s", row);
    attr = colour(common::SelectWindows, common::NormalText);
    return text;
}

SelectionList* show_area_list() {
    ShellState& sh = reader().shell;
    MailState& m = reader().mail;
    kit::WindowHandle w = prebuilt_window(Prebuilt::AreaList).handle;
    show_list_window(w, sh.area_list.first_use, true);

    SelectionList& list = m.area_list;
    reset_list(list);
    set_heading(list, kAreaHeading);
    list.window = w;
    list.count = m.index.area_count > 0 ? m.index.area_count : 0;
    list.view_only = 0;
    list.formatter = format_area_row;
    m.current_area_index = -1;

    // The three texts live in three different buffers.
    // A board the host list does not name may be named by its own packet.
    std::string packet_board = board_listed(m.index.board_net, m.index.board_node) ? "" : open_mail_board_name();
    std::snprintf(m.area_title, sizeof m.area_title, " Mail from %.30s %s %s ",
                  packet_board.empty() ? board_name(m.index.board_net, m.index.board_node) : packet_board.c_str(),
                  format_date(m.index.download_date), format_time(m.index.download_time));
    kit::set_title(w, m.area_title, kit::TitlePos::Centre, colour(common::SelectWindows, common::Title));

    list_key(list, 0);
    return &list;
}

}  // namespace tavrin
