// scan_benchmark: the workers' side of the index build alone. A Mail file
// is cut into the build's chunks and scanned by one worker into the packed
// form of its blocks, which are taken and dropped; the figure is the CPU
// of the whole scan per byte (reading, the line map, the scan, the texts),
// the best of many runs, beside `wc -l` of the same file. One worker on a
// shared machine gives steadier figures than the whole build does.
#include <time.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/dos.h"
#include "reader/mail/block_stream.h"
#include "reader/mail/mail_format.h"
#include "reader/shell/reader.h"
#include "tools/benchmarks/benchmark_setup.h"
#include "tools/benchmarks/headless_session.h"

namespace {

const char kUsage[] =
    "Usage: scan_benchmark --file MAILFILE [--runs N]\n"
    "Scans MAILFILE (default 21 times) with one worker as the index build cuts it,\n"
    "and prints the CPU of a scan, best and median, in ms and ns a byte, beside\n"
    "`wc -l` of the same file.\n";

double process_cpu_seconds() {
    timespec t;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

}  // namespace

int main(int argc, char** argv) {
    std::string file;
    int runs = 21, status;
    if (!bench::read_options(argc, argv, kUsage, {{"--file", &file}, {"--runs", &runs, 1}}, status)) return status;
    if (file.empty()) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    uint64_t bytes = bench::warm(file);
    if (bytes == 0) {
        std::fprintf(stderr, "scan_benchmark: cannot read %s\n", file.c_str());
        return 1;
    }
    BudgetedSession headless;
    std::vector<double> wc_times, scan_cpu;
    size_t blocks = 0;
    for (int r = 0; r < runs; ++r) {
        if (!bench::time_run({"wc", "-l", file}, wc_times)) {
            std::fprintf(stderr, "scan_benchmark: wc -l failed\n");
            return 1;
        }
        dos::FilePtr f = dos::open_file(file.c_str(), "rb");
        tavrin::MessageIndex index;
        if (!f || !tavrin::read_packet_header(*f, index)) {
            std::fprintf(stderr, "scan_benchmark: %s is no Mail file\n", file.c_str());
            return 1;
        }
        double cpu0 = process_cpu_seconds();
        {
            // No pool lanes: their work is the builder's side.
            tavrin::BlockStream stream(*f, f->tell(), tavrin::reader().mail.user_name, 0, 1, 0);
            blocks = 0;
            while (const tavrin::ChunkView* view = stream.whole_chunk()) {
                blocks += view->count;
                stream.took(view->count);
            }
        }
        scan_cpu.push_back(process_cpu_seconds() - cpu0);
    }
    double best = bench::best(scan_cpu), mid = bench::median(scan_cpu);
    std::printf("Mail file            %s, %llu bytes, %zu blocks\n", file.c_str(), (unsigned long long)bytes, blocks);
    std::printf("wc -l                %s\n", bench::best_and_median(wc_times).c_str());
    std::printf("scan CPU             %s (%d runs)\n", bench::best_and_median(scan_cpu).c_str(), runs);
    std::printf("per byte             best %.3f ns, median %.3f ns\n", best * 1e9 / double(bytes),
                mid * 1e9 / double(bytes));
    return 0;
}
