/*
 * Opens the tty driver, builds a screen of the size it reports and installs both process-wide; the
 * destructor undoes this. If opening fails, the terminal pointer stays null, which ok() reports
 * and the destructor takes as nothing to undo.
 */
#include "platform/tty_session.h"

#include <cstdio>
#include <string>

namespace platform {

TtySession::TtySession(const char* program) {
    std::string error;
    std::string title = program ? program : "tavrin";
    if (!title.empty() && title[0] >= 'a' && title[0] <= 'z') title[0] = char(title[0] - 'a' + 'A');
    terminal_ = TtyTerminal::open(error, title);
    if (!terminal_) {
        std::fprintf(stderr, "%s: needs a terminal (%s)\n", program ? program : "tavrin", error.c_str());
        return;
    }
    DisplayInfo d = terminal_->display();
    screen_ = std::make_unique<Screen>(d.rows, d.cols);
    install_screen(screen_.get());
    install_terminal(terminal_.get());
}

std::unique_ptr<TtySession> TtySession::open(const char* program) {
    auto session = std::make_unique<TtySession>(program);
    if (!session->ok()) return nullptr;
    return session;
}

TtySession::~TtySession() {
    if (!terminal_) return;
    // Both global pointers are cleared before their objects go. The explicit resets matter: left
    // to the members, the screen would go first, being declared last.
    install_terminal(nullptr);
    install_screen(nullptr);
    terminal_.reset();  // gives the terminal back before the screen goes
    screen_.reset();
}

}  // namespace platform
