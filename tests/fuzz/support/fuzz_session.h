// What every fuzz target shares: a temporary directory of the process's own
// that is current while inputs run and emptied before each one, and a
// terminal that answers key reads from the input and then with Esc.
#pragma once
#include <cstddef>
#include <cstdint>
#include <deque>
#include <set>
#include <string>
#include <vector>
#include <string_view>

#include "platform/screen.h"
#include "platform/terminal.h"

namespace fuzzing {

// Thrown when a run asks for more keys than any real run could need; the
// target catches it and takes the input as done.
struct KeysExhausted {};

class FuzzTerminal : public platform::Terminal {
public:
    void queue_key(uint16_t key) { keys_.push_back(key); }
    void reset() {
        keys_.clear();
        reads_ = 0;
    }

    platform::DisplayInfo display() const override { return {}; }
    void present(const platform::Screen&) override {}
    uint16_t read_key() override;
    bool key_waiting() override { return !keys_.empty(); }
    void bell() override {}
    void hand_back() override {}
    void take_again() override {}
    uint16_t pause_with_line(const char*) override { return read_key(); }
    [[noreturn]] void terminate(int) override { throw KeysExhausted{}; }

private:
    std::deque<uint16_t> keys_;
    int reads_ = 0;
};

// Made once per process: the directory, an 80x25 virtual screen, the
// terminal, and the reader's state fresh. Programs cannot be started: the
// PATH leads nowhere and the program settings name nothing that exists.
class FuzzSession {
public:
    static FuzzSession& get();
    // Empties the directory and starts the reader's state, the window kit
    // and the keys afresh.
    void begin_input();
    FuzzTerminal& terminal() { return terminal_; }
    const std::string& directory() const { return dir_; }
    // Writes a file of the input into the directory (names with no path).
    void write(const std::string& name, std::string_view bytes) const;
    std::string read(const std::string& name) const;

private:
    FuzzSession();
    std::string dir_;
    platform::Screen screen_{25, 80};
    FuzzTerminal terminal_;
};

// The names in a directory, "." and ".." left out; none when it cannot be read.
std::set<std::string> names_in(const std::string& dir);

// Reads the input a piece at a time; short input gives zeros and empty text.
class InputReader {
public:
    InputReader(const uint8_t* data, size_t size) : p_(data), end_(data + size) {}
    uint8_t byte() { return p_ < end_ ? *p_++ : 0; }
    uint16_t word() {
        uint16_t low = byte();
        return uint16_t(low | byte() << 8);
    }
    // Up to the next line feed (not kept), or the rest.
    std::string_view line();
    // The lines up to a line "=====" (not kept), each with its line feed:
    // one file of several that an input holds.
    std::string part();
    // Lines as arguments, up to an empty one: each ends at its first zero
    // byte, as a program gets it; options ("--...") are passed over, since
    // they would name another file than the target's own.
    std::vector<std::string> arguments(size_t most);
    std::string_view rest() {
        std::string_view r(reinterpret_cast<const char*>(p_), size_t(end_ - p_));
        p_ = end_;
        return r;
    }
    bool empty() const { return p_ >= end_; }

private:
    const uint8_t* p_;
    const uint8_t* end_;
};

// Three message blocks, two areas, for a fixed Mail file after its header.
inline constexpr char kThreeMessages[] =
    "   Area: General\r\n Msg No: 17     03/14/90\r\n   From: Second User\r\n     To: First User\r\n"
    "Subject: Meeting\r\n\r\nText of the message.\r\n                                   *---**---*\r\n"
    "   Area: General\r\n Msg No: 18     03/14/90\r\n   From: Third User\r\n     To: All\r\n"
    "Subject: Re: Meeting\r\n\r\nCount me in.\r\n                                   *---**---*\r\n"
    "   Area: Netmail\r\n Msg No: 3     03/15/90\r\n   From: Sysop\r\n     To: First User\r\n"
    "Subject: Welcome\r\n\r\nHello.\r\n                                   *---**---*\r\n";

}  // namespace fuzzing
