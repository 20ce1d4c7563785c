// The pre-built windows of the reading screens.
#pragma once

namespace tavrin {

// Opens the message list, viewer, reply header and mailbox windows (hidden)
// when they do not exist yet.
void open_reading_windows();

}  // namespace tavrin
