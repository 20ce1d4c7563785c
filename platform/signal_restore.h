// Signal handling of the tty driver: the terminal is given back before the
// process dies or stops, and taken again when it continues. Handlers only
// write precomputed strings and call tcsetattr.
#pragma once
#include <termios.h>

#include <string>

namespace platform::tty_signals {

enum class State : int {
    HandedBack = 0,  // the user's modes: cooked, main screen
    Ours = 1,        // raw mode and the alternate screen
    Stopped = 2,     // ours, but given back while the process is stopped or in the background
    Pausing = 3,     // handed back, raw mode only while one key is read
    PauseStopped = 4,
};

// Installs the handlers for the terminal on fd. `setup` and `restore` are the
// escape strings that take the terminal and give it back.
void install(int fd, const termios& original, const termios& raw, const std::string& setup, const std::string& restore,
             int wake_fd);
// Puts every handler back to the default; the terminal is left as it is.
void uninstall();

// Takes the terminal (raw mode, setup string) or gives it back; both are
// idempotent and safe to call on the way out.
void take();
void give_back();
State state();
// Raw mode without the screen strings, for reading one key while handed back.
void begin_pause();
void end_pause();

// A job continued in the background and later brought to the front while
// running gets no SIGCONT: the driver asks this while it waits. Takes the
// terminal again and returns true when that has happened.
bool resume_if_in_front();

// Set by SIGWINCH, and by SIGCONT when the terminal was taken again; cleared by reading.
bool take_resized();
bool take_repaint();

// A SIGHUP or SIGTERM that came while the program had the terminal (or
// waited for a key at a pause) leaves through the key reader, so that what
// the user did is kept; at any other moment the signal ends the process at
// once. The signal to leave by, 0 when none came.
int leave_signal();
// The terminal went away without a signal (a read found its end).
void request_leave(int sig);
// Ends the process by the leave signal (its temporary files removed), as
// the signal itself would have; returns when no leave was asked for.
void leave_now();

}  // namespace platform::tty_signals
