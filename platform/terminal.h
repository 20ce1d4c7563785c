// The terminal a screen is presented on: the tty driver for people, the
// script driver for tests.
#pragma once
#include <cstdint>
#include <string>

#include "platform/screen.h"

namespace platform {

struct DisplayInfo {
    int rows = 25;          // the terminal's rows, 24 to 200
    int cols = 80;          // the terminal's columns, 80 to 400
    bool monochrome = false;  // as BIOS video mode 7
    bool cga = false;       // never on a terminal
};

class Terminal {
public:
    virtual ~Terminal() = default;

    virtual DisplayInfo display() const = 0;
    // Sends the screen's changed cells; cheap when nothing changed.
    virtual void present(const Screen& s) = 0;
    // Next key in BIOS form; presents the screen first. Blocks (tty) or
    // takes from the queue (script; an empty queue fails the test).
    virtual uint16_t read_key() = 0;
    virtual bool key_waiting() = 0;
    virtual void bell() = 0;
    // Around an external program: give the terminal back as the user had it
    // (main screen, cooked mode, cursor shown), cleared for the program, then
    // take it again and repaint.
    virtual void hand_back() = 0;
    virtual void take_again() = 0;
    // While handed back: show a line at the start of the terminal's bottom
    // row and wait for one key.
    virtual uint16_t pause_with_line(const char* text) = 0;
    // Ends the process (or the scripted run) at once with this status.
    [[noreturn]] virtual void terminate(int status) = 0;
};

Terminal& terminal();
void install_terminal(Terminal* t);

}  // namespace platform
