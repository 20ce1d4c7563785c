// The kit's key reader: every screen reads through it, so the help key is
// served here and never reaches a screen.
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

HelpHook g_help;

// Help is marked running for exactly as long as its handler runs, however it ends.
class RunningHelp {
public:
    RunningHelp() { g_help.running = true; }
    ~RunningHelp() { g_help.running = false; }
    RunningHelp(const RunningHelp&) = delete;
    RunningHelp& operator=(const RunningHelp&) = delete;
};

}  // namespace

void reset_key_reader() { g_help = HelpHook{}; }

uint16_t read_key() {
    for (;;) {
        uint16_t key = platform::terminal().read_key();
        if (key == keys::None) continue;  // a pause in a key script, not a key
        if (key != g_help.key || !g_help.handler || g_help.suspended || g_help.running) return key;
        RunningHelp running;
        g_help.handler();
    }
}

bool key_waiting() { return platform::terminal().key_waiting(); }

void flush_keys() {
    platform::Terminal& t = platform::terminal();
    // A script marks with a zero where the user stops typing ahead.
    while (t.key_waiting())
        if (t.read_key() == keys::None) break;
}

void bell() { platform::terminal().bell(); }

void set_help_handler(uint16_t key, std::function<void()> handler) {
    g_help.key = key;
    g_help.handler = std::move(handler);
}

uint16_t help_key() { return g_help.key; }

void suspend_help(bool suspended) { g_help.suspended = suspended; }

}  // namespace kit
