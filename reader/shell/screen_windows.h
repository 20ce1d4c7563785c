// The pre-built windows of the reader's screens.
#pragma once
#include "platform/window_kit.h"

namespace tavrin {

// A borderless hidden window in the Background Normal text colour; on
// failure "Insufficient memory" and the program ends with status 1.
kit::WindowHandle open_hidden_window(int r0, int c0, int r1, int c1);
// Shows a pre-built window front-most; on first use it takes the Select
// windows colours (and border style 3 when framed); framed windows get a shadow.
void show_list_window(kit::WindowHandle w, bool& first_use, bool framed);

}  // namespace tavrin
