// sort_benchmark: sorting one large area's messages for the message list, by
// Subject, From and To, beside opening the same Mail file.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "reader/mail/index_builder.h"
#include "reader/reading/list_order.h"
#include "reader/shell/reader.h"
#include "tools/benchmarks/benchmark_setup.h"
#include "tools/benchmarks/headless_session.h"

namespace {

using bench::best_of;
using bench::Clock;
using bench::ms_since;

const char kUsage[] =
    "Usage: sort_benchmark [--size BYTES] [--messages N]\n"
    "A Mail file of one area is generated with tavgen (default 100M, 400000 messages)\n"
    "in a temporary directory and deleted afterwards.\n";

}  // namespace

int main(int argc, char** argv) {
    // The third figure, one area, has no option to change it, so the generated messages share the
    // area that is sorted below.
    bench::MailShape shape{"100M", "400000", "1"};
    int status;
    if (!bench::read_options(argc, argv, kUsage, {{"--size", &shape.size}, {"--messages", &shape.messages}}, status))
        return status;
    bench::WorkDirectory work("/tmp/tavrin-bench-XXXXXX");
    if (!work.made()) return 1;
    const char* mail_name = "19900315.qvm";
    if (!bench::generate_mail_file(shape, mail_name)) {
        std::fprintf(stderr, "sort_benchmark: tavgen failed\n");
        return 1;
    }

    BudgetedSession headless;
    // The reset comes before the clock starts, so dropping the previous run's state is not timed.
    // The file opened by the third run stays open, and the sorts below work on it.
    double open_ms = best_of(3, [&] {
        tavrin::reset_reader();
        auto t0 = Clock::now();
        // The lambda has to return a time, so a failed open cannot leave main with a return and
        // ends the process instead.
        if (!tavrin::open_mail_file(mail_name)) std::exit(1);
        return ms_since(t0);
    });
    // Looked up after the last reset. The count is checked before areas[0] is touched, and the
    // area's messages are loaded here so that this step stays outside the sort times.
    tavrin::MessageIndex& index = tavrin::reader().mail.index;
    if (index.area_count < 1 || !tavrin::load_area_messages(index, index.areas[0])) return 1;
    const tavrin::AreaRecord& area = index.areas[0];

    std::printf("messages in the area %d\n", int(area.message_count));
    std::printf("open the Mail file   best %.1f ms\n", open_ms);
    struct Order {
        const char* name;
        tavrin::ListOrder order;
    };
    // One vector takes the rows of all nine sorts, three orders by three runs.
    std::vector<int32_t> rows;
    for (const Order& o : {Order{"Subject", tavrin::ListOrder::Subject}, Order{"From", tavrin::ListOrder::From},
                           Order{"To", tavrin::ListOrder::To}}) {
        double ms = best_of(3, [&] {
            auto t0 = Clock::now();
            if (!tavrin::order_records(area, o.order, rows)) std::exit(1);
            return ms_since(t0);
        });
        std::printf("sort by %-8s     best %.1f ms\n", o.name, ms);
    }
    return 0;
}
