#include "platform/tty_session.h"

#include <cstdio>
#include <string>

namespace platform {

std::unique_ptr<TtySession> TtySession::open(const char* program) {
    std::string error;
    std::unique_ptr<TtyTerminal> t = TtyTerminal::open(error);
    if (!t) {
        std::fprintf(stderr, "%s: needs a terminal (%s)\n", program ? program : "tavrin", error.c_str());
        return nullptr;
    }
    DisplayInfo d = t->display();
    auto s = std::make_unique<Screen>(d.rows, d.cols);
    return std::unique_ptr<TtySession>(new TtySession(std::move(t), std::move(s)));
}

TtySession::TtySession(std::unique_ptr<TtyTerminal> t, std::unique_ptr<Screen> s)
    : terminal_(std::move(t)), screen_(std::move(s)) {
    install_screen(screen_.get());
    install_terminal(terminal_.get());
}

TtySession::~TtySession() {
    install_terminal(nullptr);
    install_screen(nullptr);
    terminal_.reset();  // gives the terminal back before the screen goes
    screen_.reset();
}

}  // namespace platform
