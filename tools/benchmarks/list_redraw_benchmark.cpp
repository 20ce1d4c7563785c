// How many bytes reach the terminal when a Selection list of 100,000 items
// moves, and how many rows the list asks its owner to format for it: one
// row down inside the page, one row down past the page (a scroll), a page
// down, and the jump to the end. Runs under the script driver; the bytes are
// the tty writer's frames after each key.
#include <chrono>
#include <cstdio>
#include <string>

#include "platform/colour_mode.h"
#include "platform/keys.h"
#include "platform/screen.h"
#include "platform/script_terminal.h"
#include "platform/tty_writer.h"
#include "platform/window_kit.h"
#include "reader/shell/configuration.h"
#include "reader/shell/reader.h"
#include "reader/shell/screen_windows.h"
#include "reader/shell/selection_list.h"
#include "tools/benchmarks/headless_session.h"

namespace {

constexpr int kRows = 25;
constexpr int kCols = 80;
constexpr int32_t kItems = 100000;

struct Step {
    const char* name;
    uint16_t prepare;  // sent (and its frame thrown away) before the measured key
    uint16_t key;
};

void run(platform::ColourMode mode, const char* mode_name) {
    HeadlessSession session(kRows, kCols);
    platform::Screen& screen = session.screen;

    // The message list's window, the widest and tallest list of the reader.
    tavrin::PrebuiltWindow window;
    window.handle = tavrin::open_hidden_window(tavrin::screen_layout().message_list);
    tavrin::show_list_window(window.handle, window.first_use, true);

    long formatted = 0;
    char text[96];
    tavrin::SelectionList list;
    tavrin::reset_list(list);
    tavrin::set_heading(list, "   Msg# From             To               Subject");
    list.window = window.handle;
    list.count = kItems;
    list.formatter = [&](int32_t i, uint8_t& attr) -> const char* {
        ++formatted;
        std::snprintf(text, sizeof text, "   %5d Sender %-9d Recipient %-6d Subject of message %-20d", i + 1, i % 977,
                      i % 331, i);
        attr = tavrin::colour(common::SelectWindows, common::NormalText);
        return text;
    };

    platform::TtyWriter writer(mode);
    tavrin::list_key(list, 0);
    size_t first = writer.frame(screen, kRows, kCols).size();
    std::printf("%s: first full frame %zu bytes\n", mode_name, first);

    const Step steps[] = {
        {"Down inside the page", keys::None, keys::Down},
        {"Down past the page (scroll by one)", keys::Keypad1, keys::Down},
        {"PgDn", keys::None, keys::PgDn},
        {"End", keys::None, keys::End},
    };
    for (const Step& s : steps) {
        if (s.prepare) {
            tavrin::list_key(list, s.prepare);
            writer.frame(screen, kRows, kCols);
        }
        formatted = 0;
        auto t0 = std::chrono::steady_clock::now();
        tavrin::list_key(list, s.key);
        size_t bytes = writer.frame(screen, kRows, kCols).size();
        auto us = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - t0).count();
        std::printf("  %-36s %6zu bytes, %3ld rows formatted, %5lld us\n", s.name, bytes, formatted,
                    static_cast<long long>(us));
    }
}

}  // namespace

int main() {
    run(platform::ColourMode::Palette256, "256 colours");
    run(platform::ColourMode::TrueColor, "truecolor");
    run(platform::ColourMode::Ansi16, "16 colours");
    return 0;
}
