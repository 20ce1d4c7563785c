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
      term_cols_(std::max(d.cols, kMinTerminalCols)),
      size_told_(display_for(term_rows_, term_cols_, d.monochrome)) {}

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
    // Each size set earns its own notice if it is too small.
    notice_shown_ = false;
}

// The rows must be above 0, or read_key takes the entry for key 0.
void ScriptTerminal::queue_resize(int rows, int cols) { keys_.push_back({0, rows, cols}); }

bool ScriptTerminal::take_new_size() {
    if (!terminal_fits(term_rows_, term_cols_)) return false;
    DisplayInfo d = display_for(term_rows_, term_cols_, display_.monochrome);
    if (d.rows == size_told_.rows && d.cols == size_told_.cols) return false;
    display_ = size_told_ = d;
    ++resizes_;
    return true;
}

uint16_t ScriptTerminal::read_key() {
    if (before_key_) before_key_();
    return next_entry(true);
}

uint16_t ScriptTerminal::next_entry(bool report_resize) {
    if (hung_up_) return keys::HangUp;
    for (;;) {
        // Sizes that come one after another are one change, as signals to a busy program are.
        while (!keys_.empty() && keys_.front().rows > 0) {
            set_terminal_size(keys_.front().rows, keys_.front().cols);
            keys_.pop_front();
        }
        // As the tty driver: a size that fits and makes another screen is told once, before the next key.
        if (report_resize && take_new_size()) return keys::Resize;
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

bool ScriptTerminal::key_waiting() {
    if (hung_up_) return true;
    if (terminal_fits(term_rows_, term_cols_)) {
        DisplayInfo d = display_for(term_rows_, term_cols_, display_.monochrome);
        if (d.rows != size_told_.rows || d.cols != size_told_.cols) return true;  // read_key gives keys::Resize
    }
    return !keys_.empty();
}

uint16_t ScriptTerminal::pause_with_line(const char* text) {
    pause_lines_ += text;
    pause_lines_ += '\n';
    // A new size is taken when the program's own screen is back.
    if (before_key_) before_key_();
    return next_entry(false);
}

void ScriptTerminal::terminate(int status) { throw ScriptTerminated{status}; }

}  // namespace platform
