// Vertical menus with hot keys, not-selectable items and a selection bar.
#include "platform/window_kit.h"
#include "platform/window_layers.h"

namespace kit {

void reset_menus() {}
WindowHandle current_menu_window() { return nullptr; }
int run_menu(MenuSpec&) { return -1; }

}  // namespace kit
