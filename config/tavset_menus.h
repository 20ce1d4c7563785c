// The look every Tavset menu shares: border style 3 and the program colours.
#pragma once
#include "platform/window_kit.h"

namespace tavset {

// A menu spec at that rectangle with items at inner column 2 and a bar of
// `bar_width` columns, the bar on the first item; items still to be added.
kit::MenuSpec tavset_menu(int r0, int c0, int r1, int c1, int bar_width);

// A still picture of a menu, as it looks with the bar on item `current`,
// left on the screen while a menu it led to runs; the caller closes it.
kit::WindowHandle draw_menu_backdrop(const kit::MenuSpec& spec, int current);

}  // namespace tavset
