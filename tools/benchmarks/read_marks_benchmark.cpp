// read_marks_benchmark: what keeping the reading state costs on a large
// Mail file: writing it, the write that finds nothing changed, and opening
// the Mail file with and without a state to restore.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/dos.h"
#include "reader/mail/index_builder.h"
#include "reader/mail/read_marks.h"
#include "reader/shell/reader.h"
#include "tools/benchmarks/benchmark_setup.h"
#include "tools/benchmarks/headless_session.h"

namespace {

using bench::best_of;
using bench::Clock;
using bench::ms_since;

const char kUsage[] =
    "Usage: read_marks_benchmark [--size BYTES] [--messages N] [--areas N]\n"
    "A Mail file is generated with tavgen (default 100M, 400000 messages, 40 areas)\n"
    "in a temporary directory and deleted afterwards.\n";

}  // namespace

int main(int argc, char** argv) {
    bench::MailShape shape{"100M", "400000", "40"};
    int status;
    if (!bench::read_options(argc, argv, kUsage,
                             {{"--size", &shape.size}, {"--messages", &shape.messages}, {"--areas", &shape.areas}},
                             status))
        return status;
    bench::WorkDirectory work("/tmp/tavrin-bench-XXXXXX");
    if (!work.made()) return 1;
    // A bare name: the file is generated into the work directory, which is the current one, and
    // the state file is looked for there too.
    const char* mail_name = "19900315.qvm";
    if (!bench::generate_mail_file(shape, mail_name)) {
        std::fprintf(stderr, "read_marks_benchmark: tavgen failed\n");
        return 1;
    }

    BudgetedSession headless;
    // Drops the loaded index before the clock starts, so that only the opening is timed. It serves
    // both measurements of opening; what differs between them is whether a state file exists.
    auto open = [&] {
        tavrin::reset_reader();
        auto t0 = Clock::now();
        if (!tavrin::open_mail_file(mail_name)) std::exit(1);
        return ms_since(t0);
    };
    // Has to come before the first save, while the new directory holds no state file. The third
    // open leaves its index loaded for mark() to work on.
    double open_plain = best_of(3, open);

    // Every third message read, every seventh killed, one in a hundred marked.
    auto mark = [] {
        tavrin::MessageIndex& index = tavrin::reader().mail.index;
        // `n` counts on across the areas, so the pattern does not restart with each one. Message 0
        // gets all three flags, message 21 is read and killed, message 300 read and marked.
        uint64_t n = 0;
        for (int32_t a = 0; a < index.area_count; ++a)
            for (int32_t m = 0; m < index.areas[a].message_count; ++m, ++n) {
                uint8_t& f = index.areas[a].messages[m].flags;
                if (n % 3 == 0) f |= tavrin::kRead;
                if (n % 7 == 0) f |= tavrin::kKilled;
                if (n % 100 == 0) f |= tavrin::kMarked;
            }
        // The total over the areas, which is the message count printed at the end.
        return n;
    };
    uint64_t count = mark();
    // The flip comes before the clock starts, and needs at least one message in the first area.
    // mark() left message 0 marked, so the three rounds save it as unmarked, marked and unmarked,
    // each time different from the save before.
    double write_ms = best_of(3, [&] {
        // A flag changed, so that every save writes.
        tavrin::reader().mail.index.areas[0].messages[0].flags ^= tavrin::kMarked;
        auto t0 = Clock::now();
        if (!tavrin::save_read_marks()) std::exit(1);
        return ms_since(t0);
    });
    // Must follow the written saves directly: no flag changes in between, so all three rounds meet
    // a state that is already on disk.
    double unchanged_ms = best_of(3, [&] {
        auto t0 = Clock::now();
        tavrin::save_read_marks();
        return ms_since(t0);
    });
    int64_t state_bytes = dos::file_size("19900315.qsm");
    // The same opening as before, now with the state file present. The difference is printed with
    // its sign: 120.0 ms against 100.0 ms gives +20.0.
    double open_restored = best_of(3, open);

    std::printf("messages             %llu\n", (unsigned long long)count);
    std::printf("state file           %lld bytes\n", (long long)state_bytes);
    std::printf("save (written)       best %.2f ms\n", write_ms);
    std::printf("save (nothing new)   best %.2f ms\n", unchanged_ms);
    std::printf("open, no state       best %.1f ms\n", open_plain);
    std::printf("open, state restored best %.1f ms (%+.1f ms against no state)\n", open_restored, open_restored - open_plain);
    return 0;
}
