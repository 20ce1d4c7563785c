/*
 * Opens the reader's main windows hidden and hands them out on demand. prebuilt_window opens a
 * window the first time it is asked for and keeps the handle in the shell state, so later calls
 * return the same one. create_prebuilt_windows asks for each in turn, and show_list_window styles
 * one and brings it forward.
 */
#include "reader/shell/screen_windows.h"

#include "platform/terminal.h"
#include "reader/shell/configuration.h"
#include "reader/shell/message_box.h"
#include "reader/shell/reader.h"

namespace tavrin {

kit::WindowHandle open_hidden_window(const WindowPlace& p) {
    kit::Attr a = colour(common::Background, common::NormalText);
    kit::WindowHandle w = kit::open_window(p.r0, p.c0, p.r1, p.c1, kit::NoBorder, a, a);
    if (!w) {
        show_error("Insufficient memory");
        platform::terminal().terminate(1);
    }
    kit::hide_window(w);
    return w;
}

kit::WindowHandle open_hidden_window(LayoutSlot slot) {
    kit::WindowHandle w = open_hidden_window(screen_layout().*slot);
    kit::set_placement(w, placement_of(slot));
    return w;
}

void show_list_window(kit::WindowHandle w, bool& first_use, bool framed) {
    kit::activate_window(w);
    // The flag is the caller's and is cleared here, so colours and border are set once.
    if (first_use) {
        kit::set_colours(w, colour(common::SelectWindows, common::Border), colour(common::SelectWindows, common::NormalText));
        if (framed) kit::set_border(w, kit::DoubleHSingleV);
        first_use = false;
    }
    if (framed) kit::set_shadow(w, 0x07);
}

PrebuiltWindow& prebuilt_window(Prebuilt which) {
    ShellState& sh = reader().shell;
    struct Place {
        // A reference, so that a new handle lands in the shell state and not in this local table.
        PrebuiltWindow& window;
        LayoutSlot slot;
    };
    const Place places[] = {
        {sh.area_list, &ScreenLayout::area_list},   {sh.message_list, &ScreenLayout::message_list},
        {sh.viewer, &ScreenLayout::viewer},         {sh.reply_form, &ScreenLayout::reply_form},
        {sh.mailbox, &ScreenLayout::mailbox},       {sh.board_list, &ScreenLayout::board_list},
        {sh.mail_files, &ScreenLayout::mail_files},
    };
    // This checks only the number of entries. Their order must match Prebuilt, whose value is the
    // index.
    static_assert(sizeof places / sizeof places[0] == static_cast<size_t>(Prebuilt::Count));
    const Place& p = places[static_cast<int>(which)];
    if (!p.window.handle) p.window.handle = open_hidden_window(p.slot);
    return p.window;
}

void create_prebuilt_windows() {
    for (int i = 0; i < static_cast<int>(Prebuilt::Count); ++i) prebuilt_window(static_cast<Prebuilt>(i));
}

}  // namespace tavrin
