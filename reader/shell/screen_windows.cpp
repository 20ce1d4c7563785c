#include "reader/shell/screen_windows.h"

#include "platform/terminal.h"
#include "reader/shell/configuration.h"
#include "reader/shell/message_box.h"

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

}  // namespace tavrin
