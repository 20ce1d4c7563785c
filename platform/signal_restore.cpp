#include "platform/signal_restore.h"

#include <errno.h>
#include <signal.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include "platform/temporary_files.h"

namespace platform::tty_signals {

namespace {

// Everything a handler touches is plain data set before the handlers exist.
struct Shared {
    int fd = -1;
    int wake_fd = -1;
    termios original{};
    termios raw{};
    char setup[64] = {};
    size_t setup_len = 0;
    char restore[96] = {};
    size_t restore_len = 0;
    volatile sig_atomic_t state = static_cast<int>(State::HandedBack);
    volatile sig_atomic_t resized = 0;
    volatile sig_atomic_t repaint = 0;
    volatile sig_atomic_t leave = 0;
    bool installed = false;
    bool at_exit_registered = false;
};

Shared g;

constexpr int terminating[] = {SIGTERM, SIGHUP, SIGINT, SIGQUIT};
constexpr int fatal[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP, SIGSYS};

void write_all(const char* p, size_t n) {
    while (n > 0) {
        ssize_t w = ::write(g.fd, p, n);
        if (w <= 0) {
            if (w < 0 && errno == EINTR) continue;
            return;
        }
        p += w;
        n -= static_cast<size_t>(w);
    }
}

void wake() {
    if (g.wake_fd < 0) return;
    char b = 1;
    [[maybe_unused]] ssize_t r = ::write(g.wake_fd, &b, 1);
}

// The raw work of giving back and taking, usable inside a handler.
void raw_give_back() {
    write_all(g.restore, g.restore_len);
    tcsetattr(g.fd, TCSADRAIN, &g.original);
}

void raw_take() {
    tcsetattr(g.fd, TCSADRAIN, &g.raw);
    write_all(g.setup, g.setup_len);
}

bool is(State s) { return g.state == static_cast<int>(s); }
void set(State s) { g.state = static_cast<int>(s); }

// Gives back whatever is ours before the process goes.
void give_back_for_good() {
    if (is(State::Ours)) raw_give_back();
    if (is(State::Pausing)) tcsetattr(g.fd, TCSADRAIN, &g.original);
    set(State::HandedBack);
}

void set_handler(int sig, void (*handler)(int), int flags) {
    struct sigaction sa;
    memset(&sa, 0, sizeof sa);
    sa.sa_handler = handler;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = flags;
    sigaction(sig, &sa, nullptr);
}

void die_by(int sig) {
    set_handler(sig, SIG_DFL, 0);
    sigset_t mask;
    sigemptyset(&mask);
    sigaddset(&mask, sig);
    sigprocmask(SIG_UNBLOCK, &mask, nullptr);
    raise(sig);
}

void on_terminating(int sig) {
    int saved = errno;
    if (is(State::HandedBack) && (sig == SIGINT || sig == SIGQUIT)) {
        // The program running in the foreground got the user's Ctrl-C; it is not ours.
        errno = saved;
        return;
    }
    // The first hang-up or kill while the reader is its own: the key reader takes the way out.
    bool at_keys = is(State::Ours) || is(State::Pausing);
    if ((sig == SIGHUP || sig == SIGTERM) && at_keys && !g.leave) {
        g.leave = sig;
        wake();
        errno = saved;
        return;
    }
    give_back_for_good();
    // The command in progress dies with us: its half-made files go too.
    dos::remove_temporary_files();
    die_by(sig);
    errno = saved;
}

void on_fatal(int sig) {
    give_back_for_good();
    die_by(sig);
}

// Takes the terminal again after a stop, once the process is in front:
// setting modes from the background would only stop it again.
bool retake_if_in_front() {
    if (tcgetpgrp(g.fd) != getpgrp()) return false;
    if (is(State::Stopped)) {
        set(State::Ours);
        raw_take();
        g.repaint = 1;
        wake();
        return true;
    }
    if (is(State::PauseStopped)) {
        set(State::Pausing);
        tcsetattr(g.fd, TCSADRAIN, &g.raw);
    }
    return false;
}

void on_cont(int) {
    int saved = errno;
    if (is(State::Ours)) {
        // Stopped by SIGSTOP, which cannot be caught: the shell may have changed the modes.
        set(State::Stopped);
    } else if (is(State::Pausing)) {
        set(State::PauseStopped);
    }
    retake_if_in_front();
    errno = saved;
}

void on_tstp(int) {
    int saved = errno;
    if (is(State::Ours)) {
        raw_give_back();
        set(State::Stopped);
    } else if (is(State::Pausing)) {
        tcsetattr(g.fd, TCSADRAIN, &g.original);
        set(State::PauseStopped);
    }
    set_handler(SIGTSTP, SIG_DFL, 0);
    sigset_t mask;
    sigemptyset(&mask);
    sigaddset(&mask, SIGTSTP);
    sigprocmask(SIG_UNBLOCK, &mask, nullptr);
    raise(SIGTSTP);
    // Continued: SIGCONT has taken the terminal again. In an orphaned process
    // group the stop is discarded and no SIGCONT comes: take it back here.
    sigprocmask(SIG_BLOCK, &mask, nullptr);
    retake_if_in_front();
    set_handler(SIGTSTP, on_tstp, SA_RESTART);
    errno = saved;
}

void on_winch(int) {
    int saved = errno;
    g.resized = 1;
    wake();
    errno = saved;
}

void at_exit() {
    if (g.installed) give_back_for_good();
}

void copy(char* dst, size_t cap, size_t& len, const std::string& s) {
    len = s.size() < cap ? s.size() : cap;
    memcpy(dst, s.data(), len);
}

}  // namespace

void install(int fd, const termios& original, const termios& raw, const std::string& setup, const std::string& restore,
             int wake_fd) {
    g.fd = fd;
    g.wake_fd = wake_fd;
    g.original = original;
    g.raw = raw;
    copy(g.setup, sizeof g.setup, g.setup_len, setup);
    copy(g.restore, sizeof g.restore, g.restore_len, restore);
    g.state = static_cast<int>(State::HandedBack);
    g.resized = 0;
    g.repaint = 0;
    g.leave = 0;
    g.installed = true;
    for (int sig : terminating) set_handler(sig, on_terminating, SA_RESTART);
    for (int sig : fatal) set_handler(sig, on_fatal, SA_RESTART | SA_NODEFER);
    set_handler(SIGTSTP, on_tstp, SA_RESTART);
    set_handler(SIGCONT, on_cont, SA_RESTART);
    set_handler(SIGWINCH, on_winch, SA_RESTART);
    // A file size limit is a full disk to us: the write fails and is reported,
    // where the default would kill the reader with the terminal raw.
    set_handler(SIGXFSZ, SIG_IGN, 0);
    // exit() from anywhere must not leave the terminal raw.
    if (!g.at_exit_registered) {
        atexit(at_exit);
        g.at_exit_registered = true;
    }
}

void uninstall() {
    if (!g.installed) return;
    for (int sig : terminating) set_handler(sig, SIG_DFL, 0);
    for (int sig : fatal) set_handler(sig, SIG_DFL, 0);
    set_handler(SIGTSTP, SIG_DFL, 0);
    set_handler(SIGCONT, SIG_DFL, 0);
    set_handler(SIGWINCH, SIG_DFL, 0);
    set_handler(SIGXFSZ, SIG_DFL, 0);
    g.installed = false;
    g.fd = -1;
    g.wake_fd = -1;
}

void take() {
    if (!g.installed || is(State::Ours)) return;
    if (is(State::Pausing)) end_pause();
    // Ours before the first byte, so that a signal meanwhile gives the terminal back.
    set(State::Ours);
    raw_take();
}

void give_back() {
    if (!g.installed) return;
    // Given back before the state says so: a signal in between restores once more, harmlessly.
    give_back_for_good();
}

void begin_pause() {
    if (!g.installed) return;
    give_back();
    set(State::Pausing);
    tcsetattr(g.fd, TCSADRAIN, &g.raw);
}

void end_pause() {
    if (!g.installed || !is(State::Pausing)) return;
    tcsetattr(g.fd, TCSADRAIN, &g.original);
    set(State::HandedBack);
}

bool resume_if_in_front() { return g.installed && retake_if_in_front(); }

State state() { return static_cast<State>(static_cast<int>(g.state)); }

bool take_resized() {
    if (!g.resized) return false;
    g.resized = 0;
    return true;
}

bool take_repaint() {
    if (!g.repaint) return false;
    g.repaint = 0;
    return true;
}

int leave_signal() { return g.leave; }

void request_leave(int sig) {
    if (!g.leave) g.leave = sig;
}

void leave_now() {
    if (!g.leave) return;
    give_back_for_good();
    dos::remove_temporary_files();
    die_by(g.leave);
}

}  // namespace platform::tty_signals
