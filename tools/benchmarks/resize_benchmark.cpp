// A full redraw after the terminal changed size, in-process: the reader with
// a Mail file open, its area list, message list and viewer on the screen of
// a wrapped message, taken from 59x199 (or 24x80) to 60x200: the window kit
// places every window again and each is drawn anew, then the tty writer
// makes the whole frame. Reported: the time of the relayout and of the
// frame, best and median of many runs, and the bytes of the frame beside
// the screen's cells, for each colour mode.
#include <cstdio>
#include <string>
#include <vector>

#include "platform/colour_mode.h"
#include "platform/dos.h"
#include "platform/keys.h"
#include "platform/screen.h"
#include "platform/script_terminal.h"
#include "platform/tty_writer.h"
#include "platform/window_kit.h"
#include "reader/mail/area_list.h"
#include "reader/mail/index_builder.h"
#include "reader/reading/message_list.h"
#include "reader/shell/configuration.h"
#include "reader/shell/main_menu.h"
#include "reader/shell/reader.h"
#include "tools/benchmarks/benchmark_setup.h"
#include "tools/benchmarks/headless_session.h"

namespace {

constexpr int kRows = 60;
constexpr int kCols = 200;
constexpr int kRuns = 200;
constexpr const char* kMailName = "19900315.qvm";

using bench::Clock;

std::string mail_file() {
    std::string out = bench::kMailFileHead;
    std::string words;
    for (int i = 0; i < 60; ++i) words += "word" + std::to_string(i) + ' ';
    for (int n = 1; n <= 300; ++n) {
        std::string body;
        if (n == 1)
            for (int i = 1; i <= 2000; ++i) body += "Line " + std::to_string(i) + ' ' + words + "\r\n";
        else
            body = "Some text.\r\n";
        bench::add_busy_message(out, n, body);
    }
    return out;
}

struct Figures {
    std::vector<double> layout_s, frame_s;
    size_t bytes = 0;
};

// From `from` to 60x200 and back, each run timed on the way to 60x200.
Figures measure(platform::ColourMode mode, int from_rows, int from_cols) {
    Figures f;
    platform::TtyWriter writer(mode);
    kit::Attr background = tavrin::colour(common::Background, common::NormalText);
    for (int run = 0; run < kRuns; ++run) {
        kit::resize_screen(from_rows, from_cols, background);
        writer.frame(platform::screen(), from_rows, from_cols);
        auto t0 = Clock::now();
        kit::resize_screen(kRows, kCols, background);
        f.layout_s.push_back(bench::seconds_since(t0));
        t0 = Clock::now();
        writer.invalidate();  // a resized terminal shows nothing we know of
        std::string bytes = writer.frame(platform::screen(), kRows, kCols);
        f.frame_s.push_back(bench::seconds_since(t0));
        f.bytes = bytes.size();
    }
    return f;
}

void report(const char* what, const Figures& f) {
    std::vector<double> total;
    for (size_t i = 0; i < f.layout_s.size(); ++i) total.push_back(f.layout_s[i] + f.frame_s[i]);
    std::printf("  %-34s relayout and redraw %s; frame %s; together %s\n", what,
                bench::best_and_median(f.layout_s).c_str(), bench::best_and_median(f.frame_s).c_str(),
                bench::best_and_median(total).c_str());
    std::printf("  %-34s %zu bytes for %d cells (%.2f bytes a cell)\n", "", f.bytes, kRows * kCols,
                double(f.bytes) / (kRows * kCols));
}

}  // namespace

int main() {
    bench::WorkDirectory work("/tmp/tavrin-resize-bench-XXXXXX");
    if (!work.made()) return 1;
    dos::make_directory("qvmail");
    if (!bench::write_file("qvmail/" + std::string(kMailName), mail_file())) return 1;

    HeadlessSession session(kRows, kCols);
    platform::ScriptTerminal& term = session.terminal;
    char prog[] = "tavrin";
    char* argv[] = {prog, nullptr};
    tavrin::start_up(1, argv);
    if (!tavrin::open_mail_file(kMailName)) {
        std::fprintf(stderr, "the Mail file did not open\n");
        return 1;
    }
    tavrin::show_area_list();

    // Measured inside the viewer, on its second page, over the message list and the area list.
    bool done = false;
    term.set_before_key([&] {
        if (done || term.keys_read() != 2) return;
        done = true;
        std::printf("Full redraw after a resize to %dx%d (%d runs each; viewer over the lists)\n", kCols, kRows, kRuns);
        const struct {
            platform::ColourMode mode;
            const char* name;
        } modes[] = {{platform::ColourMode::Palette256, "256 colours"},
                     {platform::ColourMode::TrueColor, "truecolor"},
                     {platform::ColourMode::Ansi16, "16 colours"}};
        for (const auto& m : modes) {
            std::printf(" %s\n", m.name);
            report("from 199x59 (rows wrapped anew):", measure(m.mode, kRows - 1, kCols - 1));
            report("from 80x24:", measure(m.mode, 24, 80));
        }
        // What was redrawn: the viewer's status line and its rows, at the new width.
        std::string status = platform::screen().row_text(1), last = platform::screen().row_text(kRows - 1);
        while (!last.empty() && last.back() == ' ') last.pop_back();
        std::printf("  row 1: %.14s... (%zu columns)   last row: \"%.60s\"\n", status.c_str() + 4, status.size(),
                    last.c_str());
    });
    term.queue_keys({keys::Enter, keys::PgDn, keys::Esc, keys::Esc});
    tavrin::open_message_list(0);
    term.set_before_key(nullptr);
    return done ? 0 : 1;
}
