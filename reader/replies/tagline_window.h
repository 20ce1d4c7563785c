// The tagline window: the caller's taglines as a Selection list, to choose
// the next reply's, add one (typed, or taken from a message) or delete one.
#pragma once
#include "reader/mail/message_index.h"

namespace tavrin {

// `current`: the message whose tagline T takes; none when there is none.
void open_tagline_window(const MessageRecord* current);

}  // namespace tavrin
