#include "platform/script_terminal.h"

#include <algorithm>

#include "platform/keys.h"
#include "platform/terminal_size.h"

namespace platform {

// Unless a test says otherwise the terminal is as large as its screen, and
// never smaller than the programs need.
ScriptTerminal::ScriptTerminal(DisplayInfo d)
    : display_(d),
      term_rows_(std::max(d.rows, kMinTerminalRows)),
      term_cols_(std::max(d.cols, kMinTerminalCols)) {}

void ScriptTerminal::queue_key(uint16_t key) { keys_.push_back({key}); }

void ScriptTerminal::queue_keys(std::initializer_list<uint16_t> keys) {
    for (uint16_t k : keys) keys_.push_back({k});
}

void ScriptTerminal::queue_text(const std::string& text) {
    for (unsigned char ch : text) keys_.push_back({keys::key_of_char(ch)});
}

void ScriptTerminal::set_terminal_size(int rows, int cols) {
    term_rows_ = rows;
    term_cols_ = cols;
    notice_shown_ = false;
}

void ScriptTerminal::queue_resize(int rows, int cols) { keys_.push_back({0, rows, cols}); }

uint16_t ScriptTerminal::read_key() {
    if (before_key_) before_key_();
    if (hung_up_) return keys::HangUp;
    for (;;) {
        bool fits = terminal_fits(term_rows_, term_cols_);
        if (!fits && !notice_shown_) {
            notices_.push_back(size_notice(program_title_, term_rows_, term_cols_));
            notice_shown_ = true;
        }
        if (keys_.empty()) {
            throw ScriptExhausted("the key script ran dry; the screen was:\n" + screen().dump());
        }
        Entry e = keys_.front();
        keys_.pop_front();
        if (e.rows > 0) {
            set_terminal_size(e.rows, e.cols);
            continue;
        }
        if (!fits) {
            ++keys_dropped_;
            continue;
        }
        ++keys_read_;
        hung_up_ = e.key == keys::HangUp;
        return e.key;
    }
}

uint16_t ScriptTerminal::pause_with_line(const char* text) {
    pause_lines_ += text;
    pause_lines_ += '\n';
    return read_key();
}

void ScriptTerminal::terminate(int status) { throw ScriptTerminated{status}; }

}  // namespace platform
