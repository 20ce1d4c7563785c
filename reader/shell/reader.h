// The reader's whole state, owned by one object that main (or a test) makes.
#pragma once
#include "reader/mail/mail_state.h"
#include "reader/reading/reading_state.h"
#include "reader/replies/reply_state.h"
#include "reader/shell/shell_state.h"

namespace tavrin {

struct HelpState {
    std::string path;
    uint16_t key = 0;
    int16_t category = 0;
    bool set_up = false;
    bool open = false;
    uint8_t window_attr = 0x31, text_attr = 0x30, reference_attr = 0x3B, selected_attr = 0x1A;
};

struct Reader {
    ShellState shell;
    HelpState help;
    MailState mail;
    ReadingState reading;
    ReplyState replies;
};

Reader& reader();
// Makes a fresh reader (the old one's memory is released).
void reset_reader();

}  // namespace tavrin
