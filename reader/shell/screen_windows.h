// The pre-built windows of the reader's screens.
#pragma once
#include "platform/window_kit.h"
#include "reader/shell/screen_layout.h"
#include "reader/shell/shell_state.h"

namespace tavrin {

// A borderless hidden window in the Background Normal text colour; on
// failure "Insufficient memory" and the program ends with status 1.
kit::WindowHandle open_hidden_window(const WindowPlace& place);
// The same at a place of the layout, which it follows when the screen takes a new size.
kit::WindowHandle open_hidden_window(LayoutSlot slot);
// Shows a pre-built window front-most; on first use it takes the Select
// windows colours (and border style 3 when framed); framed windows get a shadow.
void show_list_window(kit::WindowHandle w, bool& first_use, bool framed);

// The windows created hidden at start-up, in the order they are created.
enum class Prebuilt : int { AreaList, MessageList, Viewer, ReplyForm, Mailbox, BoardList, MailFiles, Count };
// The pre-built window, created hidden at its place if it does not exist yet.
PrebuiltWindow& prebuilt_window(Prebuilt which);
// Creates every pre-built window that does not exist yet, in table order.
void create_prebuilt_windows();

}  // namespace tavrin
