// The kit's key reader: every screen reads through it, so the help key is
// served here and never reaches a screen.
#include <cstdlib>
#include <utility>

#include "platform/keys.h"
#include "platform/terminal.h"
#include "platform/window_kit.h"
#include "platform/window_layers.h"

namespace kit {

namespace {

struct HelpHook {
    uint16_t key = 0;
    std::function<void()> handler;
    bool suspended = false;
    bool running = false;
};

struct Hook {
    std::function<void()> handler;
    bool running = false;
};

HelpHook g_help;
Hook g_before_wait;
Hook g_leave;

// A hook is marked running for exactly as long as its handler runs, however it ends.
class Running {
public:
    explicit Running(bool& flag) : flag_(flag) { flag_ = true; }
    ~Running() { flag_ = false; }
    Running(const Running&) = delete;
    Running& operator=(const Running&) = delete;

private:
    bool& flag_;
};

// The program's own way out, then the end of the process.
[[noreturn]] void leave() {
    {
        Running running(g_leave.running);
        if (g_leave.handler) g_leave.handler();
    }
    platform::terminal().terminate(kHangUpStatus);
    std::abort();  // terminate never returns
}

void take_new_size() {
    platform::DisplayInfo d = platform::terminal().display();
    follow_resize(d.rows, d.cols);
}

}  // namespace

void reset_key_reader() {
    g_help = HelpHook{};
    g_before_wait = Hook{};
    g_leave = Hook{};
}

uint16_t read_key() {
    for (;;) {
        // A box shown on the way out closes at once: nobody is there to answer it.
        if (g_leave.running) return keys::Esc;
        if (g_before_wait.handler && !g_before_wait.running) {
            Running running(g_before_wait.running);
            g_before_wait.handler();
        }
        uint16_t key = platform::terminal().read_key();
        if (key == keys::None) continue;  // a pause in a key script, not a key
        if (key == keys::Resize) {
            take_new_size();
            continue;
        }
        if (key == keys::HangUp) leave();
        if (key != g_help.key || !g_help.handler || g_help.suspended || g_help.running) return key;
        Running running(g_help.running);
        g_help.handler();
    }
}

bool key_waiting() { return platform::terminal().key_waiting(); }

void flush_keys() {
    platform::Terminal& t = platform::terminal();
    // A script marks with a zero where the user stops typing ahead.
    while (t.key_waiting()) {
        uint16_t key = t.read_key();
        // A new size is no key typed ahead: the screen takes it.
        if (key == keys::Resize) {
            take_new_size();
            continue;
        }
        // A hang-up stays: the next read takes the way out.
        if (key == keys::None || key == keys::HangUp) break;
    }
}

void bell() { platform::terminal().bell(); }

void set_help_handler(uint16_t key, std::function<void()> handler) {
    g_help.key = key;
    g_help.handler = std::move(handler);
}

uint16_t help_key() { return g_help.key; }

void suspend_help(bool suspended) { g_help.suspended = suspended; }

void set_before_wait(std::function<void()> handler) { g_before_wait.handler = std::move(handler); }

void set_leave_handler(std::function<void()> handler) { g_leave.handler = std::move(handler); }

}  // namespace kit
