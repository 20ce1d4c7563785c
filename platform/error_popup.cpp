// The one-line "[ Error ]" pop-up and the one-key question.
#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>

#include "platform/keys.h"
#include "platform/window_kit.h"

namespace kit {

namespace {
constexpr Attr kBorder = 0x4F;  // white on red
constexpr Attr kText = 0x4E;    // yellow on red
}  // namespace

void error_popup(const char* text) {
    std::string shown = text ? text : "";
    const int rows = screen_rows(), cols = screen_cols();
    const int cur_r = cursor_row(), cur_c = cursor_col();
    // A text wider than the screen is cut rather than lost with its window.
    const int room = cols - 4;
    if (static_cast<int>(shown.size()) > room) shown.resize(static_cast<size_t>(std::max(room, 0)));
    const int len = static_cast<int>(shown.size());
    int r0 = cur_r + 2;
    if (r0 + 2 >= rows) r0 = std::max(cur_r - 4, 0);
    int c0 = cur_c;
    if (c0 + len + 3 >= cols) c0 = cols - 1 - (len + 3);
    WindowHandle w = open_window(r0, std::max(c0, 0), r0 + 2, std::max(c0, 0) + len + 3, Single, kBorder, kText);
    if (w) {
        set_title(w, "[ Error ]", TitlePos::Centre, kBorder);
        write_text(w, 0, 1, shown, kText);
    }
    bell();
    flush_keys();
    read_key();
    if (w) close_window(w);
    cursor_to(cur_r, cur_c);
}

uint8_t ask_key(const char* accepted, bool esc_ok) {
    for (;;) {
        uint8_t ch = keys::char_of(read_key());
        if (ch == 0x1B && esc_ok) return 0x1B;
        if (ch == 0 || !accepted) continue;
        uint8_t up = static_cast<uint8_t>(std::toupper(ch));
        for (const char* p = accepted; *p; ++p)
            if (std::toupper(static_cast<unsigned char>(*p)) == up) return up;
    }
}

}  // namespace kit
