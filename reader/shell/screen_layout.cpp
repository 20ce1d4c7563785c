#include "reader/shell/screen_layout.h"

#include <algorithm>

#include "platform/window_kit.h"

namespace tavrin {

namespace {
// The width boxes are placed on, whatever the screen's.
constexpr int kBoxColumns = 80;
}  // namespace

ScreenLayout compute_layout(int rows, int cols) {
    ScreenLayout l;
    l.rows = rows;
    l.cols = cols;
    l.extra_cols = std::max(cols - kBoxColumns, 0);
    const int e = l.extra_cols;
    l.full_screen = {0, 0, rows - 1, cols - 1};
    l.menu_bar = {0, 0, 0, cols - 1};
    l.area_list = {6, 1, 15, 73 + e};
    l.message_list = {4, 2, rows - 3, 78 + e};
    l.viewer = {1, 0, rows - 1, cols - 1};
    l.reply_form = {10, 18, 18, 63};
    l.mailbox = {8, 10, 10, 70};
    l.board_list = {2, 2, 12, 51 + e};
    // File names only: nothing in it would take more room.
    l.mail_files = {2, 18, 12, 33};
    l.find_box = centred_box(l, 8, 10, 50);
    // Room for a whole tagline ("... " and 72) on each row.
    l.tagline_list = centred_box(l, 4, rows - 5, 78);
    l.tagline_entry = centred_box(l, rows / 2 - 1, rows / 2 + 1, 78);
    l.bottom_row = rows - 1;
    // Past row 20 there is no room below the cursor; a 24-row screen has one row less down there.
    l.lowest_box_cursor = std::min(20, rows - 5);
    return l;
}

kit::Placement placement_of(LayoutSlot slot) {
    return [slot](int rows, int cols) {
        WindowPlace p = compute_layout(rows, cols).*slot;
        return kit::Place{p.r0, p.c0, p.r1, p.c1};
    };
}

const ScreenLayout& screen_layout() {
    static ScreenLayout layout = compute_layout(25, 80);
    int rows = kit::screen_rows(), cols = kit::screen_cols();
    if (layout.rows != rows || layout.cols != cols) layout = compute_layout(rows, cols);
    return layout;
}

WindowPlace confirm_box_place(const ScreenLayout& layout, int length) {
    int width = length + 14;
    int top = (layout.rows - 1) / 2 - 1;
    int left = (std::min(layout.cols, kBoxColumns) - 1 - width) / 2;
    return {top, left, top + 2, left + width};
}

WindowPlace centred_box(const ScreenLayout& layout, int r0, int r1, int width) {
    int left = std::max((std::min(layout.cols, kBoxColumns) - width) / 2, 0);
    return {r0, left, r1, left + width - 1};
}

}  // namespace tavrin
