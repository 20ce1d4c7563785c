#include "platform/script_terminal.h"

#include "platform/keys.h"

namespace platform {

ScriptTerminal::ScriptTerminal(DisplayInfo d) : display_(d) {}

void ScriptTerminal::queue_key(uint16_t key) { keys_.push_back(key); }

void ScriptTerminal::queue_keys(std::initializer_list<uint16_t> keys) {
    for (uint16_t k : keys) keys_.push_back(k);
}

void ScriptTerminal::queue_text(const std::string& text) {
    for (unsigned char ch : text) keys_.push_back(keys::key_of_char(ch));
}

uint16_t ScriptTerminal::read_key() {
    if (before_key_) before_key_();
    if (keys_.empty()) {
        throw ScriptExhausted("the key script ran dry; the screen was:\n" + screen().dump());
    }
    uint16_t k = keys_.front();
    keys_.pop_front();
    ++keys_read_;
    return k;
}

uint16_t ScriptTerminal::pause_with_line(const char* text) {
    pause_lines_ += text;
    pause_lines_ += '\n';
    return read_key();
}

void ScriptTerminal::terminate(int status) { throw ScriptTerminated{status}; }

}  // namespace platform
