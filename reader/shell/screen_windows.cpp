/*
 * Creates the reader's main windows hidden and hands them out by table position. prebuilt_window
 * makes a window the first time it is asked for and returns the same handle afterwards, and
 * create_prebuilt_windows simply asks for each in turn. show_list_window later brings one to the
 * front and gives it its list colours once, tracked by the caller's first_use flag.
 */
#include "reader/shell/screen_windows.h"

#include "platform/terminal.h"
#include "reader/shell/configuration.h"
#include "reader/shell/message_box.h"
#include "reader/shell/reader.h"

namespace tavrin {

kit::WindowHandle open_hidden_window(int r0, int c0, int r1, int c1) {
    kit::Attr a = colour(common::Background, common::NormalText);
    kit::WindowHandle w = kit::open_window(r0, c0, r1, c1, kit::NoBorder, a, a);
    if (!w) {
        show_error("Insufficient memory");
        platform::terminal().terminate(1);
    }
    kit::hide_window(w);
    return w;
}

void show_list_window(kit::WindowHandle w, bool& first_use, bool framed) {
    kit::activate_window(w);
    if (first_use) {
        kit::set_colours(w, colour(common::SelectWindows, common::Border), colour(common::SelectWindows, common::NormalText));
        if (framed) kit::set_border(w, kit::DoubleHSingleV);
        first_use = false;
    }
    if (framed) kit::set_shadow(w, 0x07);
}

PrebuiltWindow& prebuilt_window(Prebuilt which) {
    ShellState& sh = reader().shell;
    int rows = kit::screen_rows();
    int cols = kit::screen_cols();
    struct Place {
        PrebuiltWindow& window;
        int r0, c0, r1, c1;
    };
    // The table is rebuilt on each call because some edges follow the screen size; its entries
    // refer to the windows in ShellState, so a handle stored through p lasts. On 25 rows the
    // message list spans rows 4 to 22.
    Place places[] = {
        {sh.area_list, 6, 1, 15, 73},      {sh.message_list, 4, 2, rows - 3, 78},
        {sh.viewer, 1, 0, rows - 1, cols - 1}, {sh.reply_form, 10, 18, 18, 63},
        {sh.mailbox, 8, 10, 10, 70},       {sh.board_list, 2, 2, 12, 51},
        {sh.mail_files, 2, 18, 12, 33},
    };
    // This catches a missing or extra entry but not a wrong order: the rows must follow the order
    // of Prebuilt, which is the index.
    static_assert(sizeof places / sizeof places[0] == static_cast<size_t>(Prebuilt::Count));
    Place& p = places[static_cast<int>(which)];
    if (!p.window.handle) p.window.handle = open_hidden_window(p.r0, p.c0, p.r1, p.c1);
    return p.window;
}

void create_prebuilt_windows() {
    for (int i = 0; i < static_cast<int>(Prebuilt::Count); ++i) prebuilt_window(static_cast<Prebuilt>(i));
}

}  // namespace tavrin
