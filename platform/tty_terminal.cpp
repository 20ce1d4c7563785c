#include "platform/tty_terminal.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/cp437.h"
#include "platform/keys.h"
#include "platform/signal_restore.h"
#include "platform/terminal_size.h"

namespace platform {

namespace {

// Without a byte after an Esc for this long, the Esc was the Esc key.
constexpr int kEscTimeoutMs = 25;
// How often a job in the background looks whether it is in front again.
constexpr int kBackgroundCheckMs = 200;

termios raw_of(const termios& t) {
    termios raw = t;
    // No signal keys (Ctrl-C and Ctrl-Z are keys, as on a PC), no flow control
    // (Ctrl-S and Ctrl-Q too), no CR translation (Enter is CR).
    raw.c_iflag &= ~(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON | IXOFF);
    raw.c_oflag &= ~OPOST;
    raw.c_lflag &= ~(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    raw.c_cflag &= ~(CSIZE | PARENB);
    raw.c_cflag |= CS8;
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    return raw;
}

std::string setup_string(bool console) {
    std::string s = "\x1b[?1049h";       // alternate screen
    if (!console) s += "\x1b[>4;1m";     // modifyOtherKeys: report Ctrl-Enter and the like
    return s;
}

std::string restore_string(bool console) {
    std::string s = "\x1b[0m";
    if (console) {
        s += "\x1b[2J\x1b[H";            // no alternate screen there: leave it clean
    } else {
        s += "\x1b[0 q";                 // the user's own cursor shape
        s += "\x1b[>4m";                 // modifyOtherKeys as it was
    }
    s += "\x1b[?25h\x1b[?1049l";
    return s;
}

}  // namespace

std::unique_ptr<TtyTerminal> TtyTerminal::open(std::string& error, const std::string& program_title) {
    int fd = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        error = std::string("/dev/tty: ") + std::strerror(errno);
        return nullptr;
    }
    termios original;
    if (!isatty(fd) || tcgetattr(fd, &original) != 0) {
        error = "/dev/tty is not a terminal";
        ::close(fd);
        return nullptr;
    }
    int in_fd = ::open("/dev/tty", O_RDONLY | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
    if (in_fd < 0) {
        error = std::string("/dev/tty: ") + std::strerror(errno);
        ::close(fd);
        return nullptr;
    }
    int wake[2];
    if (pipe2(wake, O_CLOEXEC | O_NONBLOCK) != 0) {
        error = std::string("pipe: ") + std::strerror(errno);
        ::close(in_fd);
        ::close(fd);
        return nullptr;
    }
    ColourEnv env = colour_env_from_process();
    bool console = is_linux_console(env);
    std::unique_ptr<TtyTerminal> t(new TtyTerminal(fd, in_fd, wake[0], wake[1], choose_colour_mode(env), console));
    t->program_title_ = program_title;
    tty_signals::install(fd, original, raw_of(original), setup_string(console), restore_string(console), wake[1]);
    tty_signals::take();
    t->query_size();
    // The screen starts at a size that fits; later sizes come as keys::Resize.
    t->wait_until_fits();
    t->display_ = display_for(t->term_rows_, t->term_cols_, t->mode_ == ColourMode::Mono);
    return t;
}

TtyTerminal::TtyTerminal(int fd, int in_fd, int wake_read, int wake_write, ColourMode mode, bool console)
    : fd_(fd), in_fd_(in_fd), wake_read_(wake_read), wake_write_(wake_write), mode_(mode), writer_(mode, !console) {}

TtyTerminal::~TtyTerminal() {
    tty_signals::give_back();
    tty_signals::uninstall();
    ::close(wake_read_);
    ::close(wake_write_);
    ::close(in_fd_);
    ::close(fd_);
}

void TtyTerminal::query_size() {
    winsize ws{};
    if (ioctl(fd_, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0) {
        term_rows_ = ws.ws_row;
        term_cols_ = ws.ws_col;
    }
}

void TtyTerminal::handle_events() {
    char drain[64];
    while (::read(wake_read_, drain, sizeof drain) > 0) {
    }
    if (tty_signals::take_resized()) {
        query_size();
        // A terminal may reflow or keep stale cells on resize; paint all again.
        writer_.invalidate();
        notice_shown_ = false;
    }
    if (tty_signals::take_repaint()) {
        query_size();
        writer_.invalidate();
        notice_shown_ = false;
    }
}

bool TtyTerminal::too_small() const {
    return tty_signals::state() == tty_signals::State::Ours && !terminal_fits(term_rows_, term_cols_);
}

void TtyTerminal::show_notice() {
    if (notice_shown_) return;
    write_out(writer_.notice(size_notice(program_title_, term_rows_, term_cols_), term_rows_, term_cols_));
    notice_shown_ = true;
}

void TtyTerminal::drop_keys() {
    uint16_t key;
    if (decoder_.pending_escape()) decoder_.timeout();
    while (decoder_.next(key)) {
    }
}

void TtyTerminal::wait_until_fits() {
    for (;;) {
        handle_events();
        if (!too_small()) return;
        show_notice();
        wait_and_read(-1);
        drop_keys();
    }
}

void TtyTerminal::write_out(const std::string& bytes) {
    const char* p = bytes.data();
    size_t n = bytes.size();
    while (n > 0) {
        ssize_t w = ::write(fd_, p, n);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) return;  // the terminal is gone; reading will notice
        p += w;
        n -= static_cast<size_t>(w);
    }
}

void TtyTerminal::present(const Screen& s) {
    if (tty_signals::state() != tty_signals::State::Ours) {
        writer_.invalidate();  // not ours to draw on; repaint when taken again
        return;
    }
    handle_events();
    if (too_small()) {
        show_notice();
        return;
    }
    notice_shown_ = false;
    std::string bytes = writer_.frame(s, term_rows_, term_cols_);
    if (!bytes.empty()) write_out(bytes);
}

bool TtyTerminal::wait_and_read(int timeout_ms) {
    using tty_signals::State;
    State st = tty_signals::state();
    bool in_background = st == State::Stopped || st == State::PauseStopped;
    if (in_background && tty_signals::resume_if_in_front()) {
        writer_.invalidate();
        return true;
    }
    // In the background, look now and then whether we are in front again.
    bool shortened = in_background && (timeout_ms < 0 || timeout_ms > kBackgroundCheckMs);
    pollfd fds[2] = {{in_fd_, POLLIN, 0}, {wake_read_, POLLIN, 0}};
    int r = poll(fds, 2, shortened ? kBackgroundCheckMs : timeout_ms);
    if (r == 0) return shortened;  // only the caller's own time running out counts
    if (r < 0) return true;  // a signal: the caller looks at what it changed
    if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) {
        char buf[256];
        ssize_t n = ::read(in_fd_, buf, sizeof buf);
        if (n > 0) {
            decoder_.feed(std::string_view(buf, static_cast<size_t>(n)));
        } else if (n < 0 && errno == EIO) {
            // Read from the background of an orphaned group: wait to be brought back.
            pollfd wake = {wake_read_, POLLIN, 0};
            poll(&wake, 1, 100);
        } else if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
            // The terminal has gone away: no key will ever come.
            tty_signals::request_leave(SIGHUP);
        }
    }
    return true;
}

bool TtyTerminal::take_new_size() {
    if (tty_signals::state() != tty_signals::State::Ours || too_small()) return false;
    DisplayInfo d = display_for(term_rows_, term_cols_, display_.monochrome);
    if (d.rows == display_.rows && d.cols == display_.cols) return false;
    display_ = d;
    return true;
}

uint16_t TtyTerminal::next_key(bool report_resize) {
    for (;;) {
        if (tty_signals::leave_signal()) return keys::HangUp;
        // Before any key typed after it: the keys stay queued meanwhile.
        if (report_resize && take_new_size()) return keys::Resize;
        uint16_t key;
        // Keys typed at the notice were typed blind: none of them is acted on.
        if (decoder_.next(key)) {
            if (!too_small()) return key;
            continue;
        }
        bool pending = decoder_.pending_escape();
        if (!wait_and_read(pending ? kEscTimeoutMs : -1) && pending) decoder_.timeout();
        if (tty_signals::state() == tty_signals::State::Ours) present(screen());
    }
}

uint16_t TtyTerminal::read_key() {
    present(screen());
    return next_key(true);
}

bool TtyTerminal::key_waiting() {
    if (tty_signals::leave_signal()) return true;
    handle_events();
    if (!too_small() && tty_signals::state() == tty_signals::State::Ours) {
        DisplayInfo d = display_for(term_rows_, term_cols_, display_.monochrome);
        if (d.rows != display_.rows || d.cols != display_.cols) return true;  // read_key gives keys::Resize
    }
    if (too_small()) {
        wait_and_read(0);
        drop_keys();
        return false;
    }
    if (decoder_.has_key()) return true;
    wait_and_read(0);
    if (!decoder_.has_key() && decoder_.pending_escape() && !wait_and_read(kEscTimeoutMs)) decoder_.timeout();
    return decoder_.has_key();
}

void TtyTerminal::bell() { write_out("\a"); }

void TtyTerminal::hand_back() {
    if (handed_back_++ > 0) return;
    tty_signals::give_back();
    // The program starts on a cleared screen, as the reader's own was cleared for it.
    write_out("\x1b[H\x1b[2J");
    writer_.invalidate();
}

void TtyTerminal::take_again() {
    if (handed_back_ > 0 && --handed_back_ > 0) return;
    tty_signals::take();
    query_size();
    writer_.invalidate();
    present(screen());
}

uint16_t TtyTerminal::pause_with_line(const char* text) {
    bool was_ours = tty_signals::state() == tty_signals::State::Ours;
    if (was_ours) hand_back();
    query_size();
    // Raw before the line shows: a key typed the moment it appears is not
    // echoed or held back for a whole line.
    tty_signals::begin_pause();
    // At the start of the bottom row, over whatever the program left there.
    write_out("\x1b[" + std::to_string(term_rows_) + ";1H\x1b[2K" + cp437::to_utf8(text ? text : ""));
    // A new size is taken when the reader's own screen is back.
    uint16_t key = next_key(false);
    tty_signals::end_pause();
    write_out("\r\n");
    if (was_ours) take_again();
    return key;
}

void TtyTerminal::terminate(int status) {
    tty_signals::leave_now();
    tty_signals::give_back();
    std::exit(status);
}

}  // namespace platform
