// The script driver: no terminal, keys from a queue, the screen readable
// cell by cell. When the queue runs dry it fails the run with a screen dump.
#pragma once
#include <deque>
#include <functional>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/terminal.h"

namespace platform {

// Thrown when a scripted run asks for a key that was not queued.
struct ScriptExhausted : std::runtime_error {
    using std::runtime_error::runtime_error;
};
// Thrown by terminate(): the scripted program ended with this status.
struct ScriptTerminated {
    int status;
};

class ScriptTerminal : public Terminal {
public:
    explicit ScriptTerminal(DisplayInfo d = {});

    void queue_key(uint16_t key);
    void queue_keys(std::initializer_list<uint16_t> keys);
    // Each character typed as its BIOS key.
    void queue_text(const std::string& text);
    size_t pending() const { return keys_.size(); }
    // Also a new terminal after a hang-up.
    void clear_keys() {
        keys_.clear();
        hung_up_ = false;
    }

    // The terminal the screen is shown on, which may differ from the screen
    // (by default as large as the screen, and at least 80x24). Below 80x24
    // the size notice stands in for the screen and the keys that come
    // meanwhile are dropped.
    void set_terminal_size(int rows, int cols);
    // A resize of the terminal at this point of the key script.
    void queue_resize(int rows, int cols);
    void set_program_title(const std::string& title) { program_title_ = title; }
    // Every size notice shown, in order, and the keys dropped while one stood.
    const std::vector<std::string>& notices() const { return notices_; }
    int keys_dropped() const { return keys_dropped_; }

    // Times a new size was handed to the program as keys::Resize.
    int resizes() const { return resizes_; }
    int bells() const { return bells_; }
    int hand_backs() const { return hand_backs_; }
    int keys_read() const { return keys_read_; }
    const std::string& pause_lines() const { return pause_lines_; }
    // Called before every key is handed out (tests measure the screen there).
    void set_before_key(std::function<void()> f) { before_key_ = std::move(f); }

    DisplayInfo display() const override { return display_; }
    void present(const Screen&) override {}
    uint16_t read_key() override;
    bool key_waiting() override;
    void bell() override { ++bells_; }
    void hand_back() override { ++hand_backs_; }
    void take_again() override {}
    uint16_t pause_with_line(const char* text) override;
    [[noreturn]] void terminate(int status) override;

private:
    bool take_new_size();
    uint16_t next_entry(bool report_resize);

    struct Entry {
        uint16_t key = 0;
        int rows = 0;  // > 0: a resize to rows x cols, not a key
        int cols = 0;
    };

    DisplayInfo display_;
    std::deque<Entry> keys_;
    int term_rows_;
    int term_cols_;
    // The screen the terminal's size makes, as last told (a test's screen may differ from it).
    DisplayInfo size_told_;
    std::string program_title_ = "Tavrin";
    bool notice_shown_ = false;
    std::vector<std::string> notices_;
    int keys_dropped_ = 0;
    int resizes_ = 0;
    int bells_ = 0;
    int hand_backs_ = 0;
    int keys_read_ = 0;
    std::string pause_lines_;
    std::function<void()> before_key_;
    // keys::HangUp was read: it is all there is until the keys are cleared.
    bool hung_up_ = false;
};

}  // namespace platform
