/*
 * Makes the reading screens' windows in one go; the message list's handle stands for the whole
 * set, so once it exists further calls do nothing.
 */
#include "reader/reading/reading_windows.h"

#include "platform/window_kit.h"
#include "reader/shell/reader.h"
#include "reader/shell/screen_windows.h"

namespace tavrin {

void open_reading_windows() {
    if (reader().shell.message_list.handle) return;  // all four are made together
    for (Prebuilt w : {Prebuilt::MessageList, Prebuilt::Viewer, Prebuilt::ReplyForm, Prebuilt::Mailbox})
        prebuilt_window(w);
}

}  // namespace tavrin
