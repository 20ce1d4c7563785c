// personal_mail_benchmark: what Personal mail costs on a large Mail file.
// Counting it is done each time its row of the area list is drawn;
// collecting its references each time its list is entered. Also prints the
// memory of the references against that of the whole index.
#include <cstdio>
#include <string>
#include <vector>

#include "platform/memory_budget.h"
#include "reader/mail/index_builder.h"
#include "reader/mail/personal_mail.h"
#include "reader/shell/reader.h"
#include "tools/benchmarks/benchmark_setup.h"
#include "tools/benchmarks/headless_session.h"

namespace {

using bench::Clock;
using bench::median;
using bench::seconds_since;

// The defaults quoted here are also the starting values in main (400000 and 40), so a change to
// one needs the other.
const char kUsage[] =
    "Usage: personal_mail_benchmark [--messages N] [--areas N] [--runs N]\n"
    "A Mail file is generated with tavgen (default 400000 messages in 40 areas,\n"
    "interleaved, 5% to the user) in a temporary directory and deleted afterwards.\n";

}  // namespace

int main(int argc, char** argv) {
    std::string messages = "400000", areas = "40";
    int runs = 21, status = 0;
    if (!bench::read_options(argc, argv, kUsage,
                             {{"--messages", &messages}, {"--areas", &areas}, {"--runs", &runs, 1}}, status))
        return status;
    bench::WorkDirectory work("/tmp/tavrin-bench-XXXXXX");
    if (!work.made()) return 1;
    // The size asked for grows with the message count at 650 bytes each: the default 400000
    // messages give 260000000 bytes.
    bench::MailShape shape{std::to_string(std::stoull(messages) * 650), messages, areas};
    shape.interleave = true;
    if (!bench::generate_mail_file(shape, "19900315.qvm") || bench::warm("19900315.qvm") == 0) {
        std::fprintf(stderr, "personal_mail_benchmark: tavgen failed\n");
        return 1;
    }
    BudgetedSession headless;
    // Read after the session exists and before the Mail file is opened, so the difference taken
    // below leaves out what the session itself had already used.
    uint64_t before = platform::budget_in_use();
    if (!tavrin::open_mail_file("19900315.qvm")) {
        std::fprintf(stderr, "personal_mail_benchmark: the Mail file did not open\n");
        return 1;
    }
    const tavrin::MessageIndex& index = tavrin::reader().mail.index;
    uint64_t index_bytes = platform::budget_in_use() - before;
    int64_t total = 0;
    for (int32_t a = 0; a < index.area_count; ++a) total += index.areas[a].message_count;

    std::vector<double> count_times, collect_times;
    tavrin::PersonalCounts counts;
    // Kept outside the loop: the runs share one vector, and what the last run leaves in it is
    // measured for the memory line.
    std::vector<tavrin::MessageRef> refs;
    for (int r = 0; r < runs; ++r) {
        auto t0 = Clock::now();
        counts = tavrin::count_personal_mail(index);
        count_times.push_back(seconds_since(t0));
        // The clock starts again here, so storing the count's time is not charged to the
        // collecting.
        t0 = Clock::now();
        if (!tavrin::collect_personal_mail(index, refs)) {
            std::fprintf(stderr, "personal_mail_benchmark: no view\n");
            return 1;
        }
        collect_times.push_back(seconds_since(t0));
    }
    std::printf("%lld messages in %d areas, %d of them to the user (medians of %d runs)\n", (long long)total,
                int(index.area_count), int(counts.messages), runs);
    // The times are held in seconds; 0.0025 s prints as 2.50 ms.
    std::printf("  count (the row drawn)     %8.2f ms\n", median(count_times) * 1e3);
    std::printf("  collect (the list opened) %8.2f ms\n", median(collect_times) * 1e3);
    // Capacity, not size, because slots the vector has reserved but not filled take memory too.
    std::printf("  references %zu bytes; the index %llu bytes\n", refs.capacity() * sizeof(tavrin::MessageRef),
                (unsigned long long)index_bytes);
    return 0;
}
