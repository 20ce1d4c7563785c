// The reading screens on a large packet, run through the real message list
// and viewer under the script driver:
// - a message of 200,000 lines: the time of End, then PgUp to the top and
//   Home, and how often the viewer read a line from the Mail file (each
//   line's offset should be found once); End again without a Line cache table;
// - the same message with colour codes on every line: End with the codes
//   shown as colours, against End on the message without codes, in turn;
// - a message of one line of 1 MB: the first page, End and PgUp on its
//   wrapped rows, and the index budget they take beyond what was in use;
// - an area of 50,000 messages: the bytes the tty writer sends for Down
//   (inside the page and scrolling) and PgDn in the message list.
#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/colour_mode.h"
#include "platform/dos.h"
#include "platform/keys.h"
#include "platform/memory_budget.h"
#include "platform/screen.h"
#include "platform/script_terminal.h"
#include "platform/tty_writer.h"
#include "platform/window_kit.h"
#include "reader/mail/index_builder.h"
#include "reader/reading/message_list.h"
#include "reader/shell/configuration.h"
#include "reader/shell/main_menu.h"
#include "reader/shell/reader.h"
#include "tools/benchmarks/benchmark_setup.h"
#include "tools/benchmarks/headless_session.h"

namespace {

constexpr int kRows = 25;
constexpr int kCols = 80;
constexpr int kLongLines = 200000;
constexpr int kBusyMessages = 50000;
constexpr size_t kWideLine = 1 << 20;
constexpr const char* kMailName = "19900315.qvm";

using bench::Clock;
using bench::ms_since;

std::string mail_file() {
    std::string out = bench::kMailFileHead;
    const std::string separator = bench::message_separator();
    out += "\r\n   Area: Long\r\n Msg No: 1      03/14/90\r\n   From: Ann Author\r\n     To: All\r\nSubject: A long one\r\n\r\n";
    char line[96];
    for (int i = 7; i <= kLongLines; ++i) {
        std::snprintf(line, sizeof line, "Line %d of the long message, with a little text after it.\r\n", i);
        out += line;
    }
    out += separator;
    for (int i = 1; i <= kBusyMessages; ++i) bench::add_busy_message(out, i, "Some text.\r\n");
    out += "\r\n   Area: Wide\r\n Msg No: 1      03/14/90\r\n   From: Ann Author\r\n     To: All\r\nSubject: One line\r\n\r\n";
    std::string wide;
    for (int i = 0; wide.size() < kWideLine; ++i) wide += "word" + std::to_string(i % 1000) + ' ';
    wide.resize(kWideLine);
    out += wide + "\r\n--- the tagline\r\n" + separator;
    out += "\r\n   Area: Coloured\r\n Msg No: 1      03/14/90\r\n   From: Ann Author\r\n     To: All\r\nSubject: A long one\r\n\r\n";
    for (int i = 7; i <= kLongLines; ++i) {
        std::snprintf(line, sizeof line, "\x1b[1;33mLine\x1b[0m %d of the |14long|07 message, with \x01Ga little\x01N text.\r\n", i);
        out += line;
    }
    out += separator;
    return out;
}

// Keys, and what to do just before each one is handed out (by how many were read).
struct Script {
    // The terminal must outlive the Script. The hook set by install() holds `this`, so the Script
    // may not be moved afterwards, and no key may be read after its end until another hook is set.
    platform::ScriptTerminal& term;
    std::map<int, std::function<void()>> before;
    void install() {
        term.set_before_key([this] {
            // Looked up as each key is about to be handed out, so entries added after install()
            // still take effect. An action at count n runs when the first n keys have been dealt
            // with and the reader asks for the next.
            auto it = before.find(term.keys_read());
            if (it != before.end()) it->second();
        });
    }
};

// Queues the entire run of keys first, then lets open_message_list work through them; the actions
// in `script` take the times and counters between keys. Its counts start from zero, so it must be
// the first to read keys from this terminal.
void viewer_figures(platform::ScriptTerminal& term) {
    const tavrin::LineCache& cache = tavrin::reader().reading.cache;
    // Reckons with 23 lines a page: 200000 / 23 gives 8695, and 2 more make 8697, enough for
    // 200,031 lines, so the top is reached with something to spare.
    int pgups = kLongLines / 23 + 2;
    Script script{term, {}};
    Clock::time_point t_end, t_pgup, t_home;
    double end_ms = 0, pgup_ms = 0, home_ms = 0;
    uint64_t reads_after_end = 0, found_after_end = 0, reads = 0, found = 0;
    std::string bottom;
    // One key read means that Enter has opened the message and End comes next.
    script.before[1] = [&] { t_end = Clock::now(); };
    // Runs when the viewer asks for the key after End, so the time includes drawing the last page.
    // The counters and the bottom row are copied now, because the PgUps that follow change them.
    script.before[2] = [&] {
        end_ms = ms_since(t_end);
        reads_after_end = cache.line_reads;
        found_after_end = cache.offsets_found;
        bottom = platform::screen().row_text(kRows - 1);
        t_pgup = Clock::now();
    };
    // With 8697 PgUps this is count 8699: Enter, End and every PgUp are done, and Home is next.
    script.before[2 + pgups] = [&] {
        pgup_ms = ms_since(t_pgup);
        t_home = Clock::now();
    };
    script.install();
    term.queue_keys({keys::Enter, keys::End});
    for (int i = 0; i < pgups; ++i) term.queue_key(keys::PgUp);
    // The two Escs leave the viewer and then the message list, so that open_message_list returns.
    term.queue_keys({keys::Home, keys::Esc, keys::Esc});
    // Count 8700, after Home and before the first Esc: the counters are read while the viewer is
    // still open.
    script.before[3 + pgups] = [&] {
        home_ms = ms_since(t_home);
        reads = cache.line_reads;
        found = cache.offsets_found;
    };
    tavrin::open_message_list(0);
    while (!bottom.empty() && bottom.back() == ' ') bottom.pop_back();

    std::printf("Viewer, one message of %d lines (Line cache table present)\n", kLongLines);
    std::printf("  End:                       %8.2f ms  (%llu line reads, %llu offsets found so far)\n", end_ms,
                (unsigned long long)reads_after_end, (unsigned long long)found_after_end);
    std::printf("  last row after End:        \"%s\"\n", bottom.c_str());
    std::printf("  PgUp x %d to the top:    %8.2f ms  (%.4f ms per PgUp)\n", pgups, pgup_ms, pgup_ms / pgups);
    std::printf("  Home:                      %8.2f ms\n", home_ms);
    std::printf("  after End, PgUp..., Home:  %llu line reads, %llu offsets found for %d lines\n",
                (unsigned long long)reads, (unsigned long long)found, kLongLines);
    // Up to 200,000 offsets found print "yes"; more would mean that some were looked for again.
    // 400,000 line reads would give 2.000 per line.
    std::printf("  offsets found at most once per line: %s; reads per line: %.3f\n",
                found <= uint64_t(kLongLines) ? "yes" : "NO", double(reads) / kLongLines);

    // The same End with no memory left for the table: every row read from the file each time.
    platform::set_budget_limit(platform::budget_in_use());
    // The limit now equals what is in use, which leaves no room for a table. This Script's counts
    // are taken from keys_read(), since the first run has already used up thousands of keys.
    Script bare{term, {}};
    double bare_ms = 0;
    Clock::time_point t0;
    bool no_table = false;
    bare.before[term.keys_read() + 1] = [&] { t0 = Clock::now(); };
    bare.before[term.keys_read() + 2] = [&] {
        bare_ms = ms_since(t0);
        // Noted while the viewer is open, to show that the time really belongs to a run without
        // the table.
        no_table = cache.entries == nullptr;
    };
    bare.install();
    term.queue_keys({keys::Enter, keys::End, keys::Esc, keys::Esc});
    tavrin::open_message_list(0);
    // Back to the limit main had set, so that the figures after this one are not taken without
    // memory.
    platform::set_budget_limit(64ull << 20);
    std::printf("  End without the table:     %8.2f ms  (table absent: %s)\n", bare_ms, no_table ? "yes" : "NO");
}

// Works like viewer_figures, but with counts relative to the keys already read, so it can follow
// other runs on the same terminal.
void wide_figures(platform::ScriptTerminal& term) {
    const tavrin::LineCache& cache = tavrin::reader().reading.cache;
    constexpr int kPgUps = 50;
    Script script{term, {}};
    Clock::time_point t0;
    double show_ms = 0, end_ms = 0, pgup_ms = 0;
    uint64_t rows = 0;
    std::string bottom;
    // The peak is reset and the present use noted before the viewer opens; the difference printed
    // at the end is then the most this message took on top of the loaded index.
    platform::reset_budget_peak();
    uint64_t before = platform::budget_in_use();
    int first = term.keys_read();
    script.before[first] = [&] { t0 = Clock::now(); };  // Enter: the viewer and its first page
    script.before[first + 1] = [&] {
        show_ms = ms_since(t0);
        t0 = Clock::now();
    };
    // The row count is read after End, when the wrapping has been followed to the last row of the
    // line.
    script.before[first + 2] = [&] {
        end_ms = ms_since(t0);
        rows = cache.rows_seen;
        bottom = platform::screen().row_text(kRows - 1);
        t0 = Clock::now();
    };
    // Count first + 52: Enter, End and 50 PgUps are done.
    script.before[first + 2 + kPgUps] = [&] { pgup_ms = ms_since(t0); };
    script.install();
    term.queue_keys({keys::Enter, keys::End});
    for (int i = 0; i < kPgUps; ++i) term.queue_key(keys::PgUp);
    term.queue_keys({keys::Esc, keys::Esc});
    tavrin::open_message_list(2);
    while (!bottom.empty() && bottom.back() == ' ') bottom.pop_back();
    std::printf("Viewer, one message of a single %zu-byte line, wrapped\n", kWideLine);
    std::printf("  first page:                %8.2f ms\n", show_ms);
    std::printf("  End:                       %8.2f ms  (%llu rows)\n", end_ms, (unsigned long long)rows);
    std::printf("  last row after End:        \"%s\"\n", bottom.c_str());
    std::printf("  PgUp x %d:                 %8.2f ms  (%.4f ms per PgUp)\n", kPgUps, pgup_ms, pgup_ms / kPgUps);
    std::printf("  index budget beyond what was in use, at most: %.1f KB\n",
                double(platform::budget_peak() - before) / 1024.0);
}

// One End on a message, with the viewer showing codes as `view`.
double end_ms(platform::ScriptTerminal& term, int area, tavrin::CodeView view) {
    tavrin::reader().reading.code_view = view;
    Script script{term, {}};
    Clock::time_point t0;
    double ms = 0;
    script.before[term.keys_read() + 1] = [&] { t0 = Clock::now(); };
    script.before[term.keys_read() + 2] = [&] { ms = ms_since(t0); };
    script.install();
    term.queue_keys({keys::Enter, keys::End, keys::Esc, keys::Esc});
    tavrin::open_message_list(area);
    tavrin::reader().reading.code_view = tavrin::CodeView::Colours;
    return ms;
}

// The three Ends taken in turn, run after run, so that a machine whose speed
// drifts moves them alike; the ratio is taken run by run.
void colour_figures(platform::ScriptTerminal& term) {
    constexpr int kRuns = 11;
    std::vector<double> raw, plain, coloured, ratio;
    for (int run = 0; run < kRuns; ++run) {
        raw.push_back(end_ms(term, 0, tavrin::CodeView::Raw));
        plain.push_back(end_ms(term, 0, tavrin::CodeView::Colours));
        coloured.push_back(end_ms(term, 3, tavrin::CodeView::Colours));
        ratio.push_back(coloured.back() / plain.back());
    }
    std::printf("Viewer End, %d lines, median of %d runs taken in turn (best)\n", kLongLines, kRuns);
    std::printf("  without codes, raw bytes (the reading of old): %8.2f ms (%.2f)\n", bench::median(raw),
                bench::best(raw));
    std::printf("  without codes, colours view:                   %8.2f ms (%.2f)\n", bench::median(plain),
                bench::best(plain));
    std::printf("  codes on every line, colours view:             %8.2f ms (%.2f)\n", bench::median(coloured),
                bench::best(coloured));
    std::printf("  codes / without codes, run by run:             %8.2f median, %.2f best, %.2f worst; target <= 1.5\n",
                bench::median(ratio), bench::best(ratio), *std::max_element(ratio.begin(), ratio.end()));
}

// Sums for one kind of key: bytes per frame and milliseconds. `count` is the divisor of both
// averages and may be 0, which the printing tests for.
struct Bytes {
    size_t total = 0, max = 0, count = 0;
    double ms = 0;
    void add(size_t n, double t) {
        total += n;
        if (n > max) max = n;
        ++count;
        ms += t;
    }
};

void list_figures(platform::ScriptTerminal& term, platform::ColourMode mode, const char* mode_name) {
    platform::TtyWriter writer(mode);
    platform::Screen& screen = platform::screen();
    // The list shows 16 items: Downs 1-15 move inside the page, the rest scroll.
    constexpr int kDowns = 200, kPgDns = 200;
    std::vector<uint16_t> sequence;
    for (int i = 0; i < kDowns; ++i) sequence.push_back(keys::Down);
    for (int i = 0; i < kPgDns; ++i) sequence.push_back(keys::PgDn);
    Bytes inside, scrolling, pgdn;
    Clock::time_point t0;
    int first = term.keys_read();
    // Before each key, draws the frame that the previous key led to and books it under that key.
    // At k = 0 the frame is the full first screen, which is drawn but not counted, so later ones
    // hold only changes. Then 1 to 15 are Downs inside the page, 16 to 200 scrolling ones and 201
    // to 400 PgDns.
    term.set_before_key([&] {
        int k = term.keys_read() - first;  // keys of this run handed out so far
        size_t n = writer.frame(screen, kRows, kCols).size();
        // Taken after the frame is made, so the time covers the handling of the key and the
        // writer's work. At k = 0 it means nothing and goes unused.
        double t = ms_since(t0);
        if (k >= 1 && k <= kDowns) (k <= 15 ? inside : scrolling).add(n, t);
        if (k > kDowns && k <= kDowns + kPgDns) pgdn.add(n, t);
        t0 = Clock::now();
    });
    for (uint16_t k : sequence) term.queue_key(k);
    // Also makes the last PgDn count: its frame is measured just before this Esc is handed out.
    term.queue_key(keys::Esc);
    tavrin::open_message_list(1);
    // The hook refers to locals of this function, so it has to go before they do.
    term.set_before_key(nullptr);

    std::printf("Message list of %d messages, %s writer\n", kBusyMessages, mode_name);
    auto show = [](const char* what, const Bytes& b) {
        std::printf("  %-30s %6.0f bytes on average, %5zu at most  (%.3f ms per key with its frame)\n", what,
                    b.count ? double(b.total) / b.count : 0.0, b.max, b.count ? b.ms / b.count : 0.0);
    };
    show("Down inside the page:", inside);
    show("Down past the page (scroll):", scrolling);
    show("PgDn:", pgdn);
}

}  // namespace

int main() {
    bench::WorkDirectory work("/tmp/tavrin-viewer-bench-XXXXXX");
    if (!work.made()) return 1;
    dos::make_directory("qvmail");
    {
        std::string text = mail_file();
        if (!bench::write_file("qvmail/" + std::string(kMailName), text)) return 1;
        std::printf("Mail file: %.1f MB\n", text.size() / 1e6);
    }

    HeadlessSession session(kRows, kCols);
    platform::ScriptTerminal& term = session.terminal;
    platform::set_budget_limit(64ull << 20);
    char prog[] = "tavrin";
    char* argv[] = {prog, nullptr};
    tavrin::start_up(1, argv);
    auto t0 = Clock::now();
    if (!tavrin::open_mail_file(kMailName)) {
        std::fprintf(stderr, "the Mail file did not open\n");
        return 1;
    }
    std::printf("Index built in %.1f ms\n\n", ms_since(t0));

    viewer_figures(term);
    std::printf("\n");
    wide_figures(term);
    std::printf("\n");
    colour_figures(term);
    std::printf("\n");
    list_figures(term, platform::ColourMode::TrueColor, "truecolor");
    list_figures(term, platform::ColourMode::Palette256, "256-colour");
    return 0;
}
