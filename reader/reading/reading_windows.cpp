#include "reader/reading/reading_windows.h"

#include "platform/window_kit.h"
#include "reader/shell/reader.h"
#include "reader/shell/screen_windows.h"

namespace tavrin {

void open_reading_windows() {
    ShellState& sh = reader().shell;
    if (sh.message_list.handle) return;  // all four are made together
    int rows = kit::screen_rows();
    int cols = kit::screen_cols();
    sh.message_list.handle = open_hidden_window(4, 2, rows - 3, 78);
    if (!sh.viewer.handle) sh.viewer.handle = open_hidden_window(1, 0, rows - 1, cols - 1);
    if (!sh.reply_form.handle) sh.reply_form.handle = open_hidden_window(10, 18, 18, 63);
    if (!sh.mailbox.handle) sh.mailbox.handle = open_hidden_window(8, 10, 10, 70);
}

}  // namespace tavrin
