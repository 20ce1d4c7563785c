// The tty driver: presents the virtual screen on the user's terminal
// (/dev/tty) and reads its keys, in raw mode on the alternate screen.
#pragma once
#include <memory>
#include <string>

#include "platform/colour_mode.h"
#include "platform/key_decoder.h"
#include "platform/terminal.h"
#include "platform/tty_writer.h"

namespace platform {

class TtyTerminal : public Terminal {
public:
    // Opens /dev/tty and takes it; nullptr and the reason in `error` when
    // there is no terminal. A terminal below 80x24 shows the size notice,
    // naming the program by its title, until it has grown.
    static std::unique_ptr<TtyTerminal> open(std::string& error, const std::string& program_title = "Tavrin");
    ~TtyTerminal() override;
    TtyTerminal(const TtyTerminal&) = delete;
    TtyTerminal& operator=(const TtyTerminal&) = delete;

    DisplayInfo display() const override { return display_; }
    void present(const Screen& s) override;
    uint16_t read_key() override;
    bool key_waiting() override;
    void bell() override;
    void hand_back() override;
    void take_again() override;
    uint16_t pause_with_line(const char* text) override;
    [[noreturn]] void terminate(int status) override;

private:
    TtyTerminal(int fd, int in_fd, int wake_read, int wake_write, ColourMode mode, bool console);

    void query_size();
    void handle_events();
    // Ours, but below 80x24: the size notice stands in for the screen.
    bool too_small() const;
    void show_notice();
    void drop_keys();
    void wait_until_fits();
    // Waits for input up to timeout_ms (-1: no limit) and feeds it to the
    // decoder; false when the time ran out.
    bool wait_and_read(int timeout_ms);
    uint16_t next_key(bool report_resize);
    // The terminal's size is now another screen's than display_ says: takes it.
    bool take_new_size();
    void write_out(const std::string& bytes);

    int fd_;     // writes and modes
    int in_fd_;  // reads, non-blocking: after a stop in the background the input may be gone
    int wake_read_;
    int wake_write_;
    ColourMode mode_;
    TtyWriter writer_;
    KeyDecoder decoder_;
    DisplayInfo display_;
    int term_rows_ = 25;
    int term_cols_ = 80;
    std::string program_title_;
    bool notice_shown_ = false;
    // Hand-backs nest: a program run inside a caller's own hand-back must
    // not take the terminal again before the caller is done with it.
    int handed_back_ = 0;
};

}  // namespace platform
