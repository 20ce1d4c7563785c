// The key decoder: bytes from the terminal in, PC BIOS key codes out. It
// accepts the union of what xterm, tmux, rxvt and the Linux console send.
// Pure: the driver does the reading and the Esc timing.
#pragma once
#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>

namespace platform {

class KeyDecoder {
public:
    // The bytes of one read. Esc and a key in the same read are Alt+key.
    void feed(std::string_view bytes);
    // Takes the next decoded key; false when none is ready.
    bool next(uint16_t& key);
    bool has_key() const { return !keys_.empty(); }
    // The input ends in an Esc, an unfinished sequence or a partial UTF-8
    // character: the driver waits briefly for more, then calls timeout().
    bool pending_escape() const { return !pending_.empty(); }
    // Nothing followed: a lone Esc is the Esc key, Esc [ and Esc O are
    // Alt+[ and Alt+O, anything else unfinished is dropped.
    void timeout();

private:
    void decode();
    void emit(uint16_t key);

    std::string pending_;
    std::deque<uint16_t> keys_;
};

}  // namespace platform
