// qwk_benchmark: converts the MESSAGES.DAT of a large generated QWK packet
// into a Mail file and sets its time against `cp` of the same file, in the
// same run, with the file in the page cache.
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "reader/formats/qwk/qwk_control.h"
#include "reader/formats/qwk/qwk_convert.h"
#include "reader/formats/qwk/qwk_headers.h"
#include "reader/mail/index_builder.h"
#include "tools/benchmarks/benchmark_setup.h"
#include "tools/benchmarks/headless_session.h"

namespace {

using bench::Clock;
using bench::median;
using bench::seconds_since;

const char kUsage[] =
    "Usage: qwk_benchmark [--dir DIR] [--messages N] [--runs N]\n"
    "Generates a QWK packet with tavgen (default 400000 messages, about 280 MB of\n"
    "MESSAGES.DAT) and times converting its MESSAGES.DAT into a Mail file against\n"
    "`cp` of the same file. With --dir the packet's files in DIR are used (made\n"
    "there first when DIR has no MESSAGES.DAT) and kept.\n";

}  // namespace

int main(int argc, char** argv) {
    std::string dir, messages = "400000";
    int runs = 5, status;
    if (!bench::read_options(argc, argv, kUsage, {{"--dir", &dir}, {"--messages", &messages}, {"--runs", &runs, 1}},
                             status))
        return status;
    // Declared in main's own scope, so a temporary directory placed in it lasts until main
    // returns, after the last file has been used.
    std::optional<bench::WorkDirectory> work;
    dir = bench::packet_directory(dir, work, "/tmp/tavrin-qwk-bench-XXXXXX");
    if (dir.empty()) return 1;
    std::string dat = dir + "/MESSAGES.DAT";
    // A MESSAGES.DAT already present is used as it is, and then --messages has no effect.
    if (!std::filesystem::exists(dat)) {
        std::printf("generating a packet of %s messages in %s ...\n", messages.c_str(), dir.c_str());
        // Without the flush the notice could stay in stdout's buffer, as it does when output goes
        // to a pipe, until long after the generator has finished.
        std::fflush(stdout);
        if (bench::run_tavgen({"--qwk", dir + "/BENCH.QWK", "--dir", dir, "--keep", "--messages", messages,
                               "--conferences", "40"}) != 0) {
            std::fprintf(stderr, "qwk_benchmark: tavgen failed\n");
            return 1;
        }
    }
    // The path in dat may be relative to the starting directory, so it has to be read before
    // chdir. From there on the names are relative to the packet's directory. The byte count is
    // kept for the throughput figure.
    uint64_t bytes = bench::warm(dat);
    if (bytes == 0 || chdir(dir.c_str()) != 0) {
        std::fprintf(stderr, "qwk_benchmark: cannot read %s\n", dat.c_str());
        return 1;
    }

    BudgetedSession headless;
    tavrin::QwkControl control;
    if (!tavrin::read_qwk_control("CONTROL.DAT", "CONTROL.DAT", control)) {
        std::fprintf(stderr, "qwk_benchmark: CONTROL.DAT refused\n");
        return 1;
    }
    // Control file and headers are read once, ahead of the loop, so the conversion times do not
    // include them.
    tavrin::QwkLongHeaders headers = tavrin::read_qwk_headers("HEADERS.DAT");
    std::vector<double> cp_times, convert_times;
    std::vector<uint32_t> numbers;
    uint64_t mail_bytes = 0;
    for (int r = 0; r < runs; ++r) {
        // Removed first so that cp creates a new file in each run instead of overwriting an old
        // one.
        std::filesystem::remove("copy.dat");
        if (!bench::time_run({"cp", "MESSAGES.DAT", "copy.dat"}, cp_times)) {
            std::fprintf(stderr, "qwk_benchmark: cp failed\n");
            return 1;
        }
        std::filesystem::remove("copy.dat");

        std::filesystem::remove("bench.qvm");
        // Emptied for each run, so the count printed at the end is that of one conversion and
        // cannot add up over the runs.
        numbers.clear();
        auto t0 = Clock::now();
        bool ok;
        {
            // Both handles live only in this inner block. They are gone before the clock is read,
            // so the cost of closing the files is part of the conversion time.
            dos::FilePtr in = dos::open_file("MESSAGES.DAT", "rb");
            dos::FilePtr out = dos::open_file("bench.qvm", "wb");
            // The order of the tests matters: the handles are dereferenced only once both are
            // known to be open.
            ok = in && out && tavrin::convert_qwk_messages(*in, *out, control, headers, {}, numbers);
        }
        convert_times.push_back(seconds_since(t0));
        if (!ok) {
            std::fprintf(stderr, "qwk_benchmark: the conversion failed\n");
            return 1;
        }
        mail_bytes = std::filesystem::file_size("bench.qvm");
        // The last run's file stays for the index step below. With 5 runs, r = 4 gives 5 < 5,
        // which is false, so it is not removed.
        if (r + 1 < runs) std::filesystem::remove("bench.qvm");
    }
    // What the reader does next with it: the Message index.
    auto t0 = Clock::now();
    // Timed once, so this figure is a single measurement and not a median.
    bool opened = tavrin::open_mail_file("bench.qvm");
    double index = seconds_since(t0);
    std::filesystem::remove("bench.qvm");
    if (!opened) {
        std::fprintf(stderr, "qwk_benchmark: the Mail file did not open\n");
        return 1;
    }
    double cp = median(cp_times), convert = median(convert_times);
    std::printf("MESSAGES.DAT: %llu bytes, %zu messages -> Mail file of %llu bytes\n", (unsigned long long)bytes,
                numbers.size(), (unsigned long long)mail_bytes);
    std::printf("cp:         %.3f s (median of %d)\n", cp, runs);
    // The rate is input bytes in decimal megabytes: 280000000 bytes in 0.5 s print as 560 MB/s,
    // and against a cp of 0.2 s as 2.50 x cp.
    std::printf("conversion: %.3f s (median of %d), %.2f x cp, %.0f MB/s\n", convert, runs, convert / cp,
                double(bytes) / convert / 1e6);
    std::printf("index of the Mail file: %.3f s\n", index);
    return 0;
}
