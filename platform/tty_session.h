// The terminal session that main() of both programs holds: the tty driver
// and the PC screen sized for it, installed for the whole run and given back
// on the way out.
#pragma once
#include <memory>

#include "platform/screen.h"
#include "platform/tty_terminal.h"

namespace platform {

class TtySession {
public:
    // Opens the user's terminal. Without one, says so on stderr (prefixed
    // with the program's name) and is not ok(): main then exits with 1.
    explicit TtySession(const char* program = "tavrin");
    ~TtySession();
    TtySession(const TtySession&) = delete;
    TtySession& operator=(const TtySession&) = delete;

    // The same as a factory: nullptr when there is no terminal.
    static std::unique_ptr<TtySession> open(const char* program);

    bool ok() const { return terminal_ != nullptr; }
    Screen& screen() { return *screen_; }
    TtyTerminal& terminal() { return *terminal_; }

private:
    std::unique_ptr<TtyTerminal> terminal_;
    std::unique_ptr<Screen> screen_;
};

}  // namespace platform
