// bw_benchmark: converts a large generated Blue Wave packet (its INF, MIX,
// FTI and DAT) into a Mail file and sets its time against `cp` of the DAT,
// in the same run, with the files in the page cache. Run it under taskset
// to see it on fewer cores.
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "reader/formats/bluewave/bw_companion.h"
#include "reader/formats/bluewave/bw_convert.h"
#include "reader/formats/bluewave/bw_packet.h"
#include "reader/mail/index_builder.h"
#include "tools/benchmarks/benchmark_setup.h"
#include "tools/benchmarks/headless_session.h"

namespace {

using bench::Clock;
using bench::median;
using bench::seconds_since;

const char kUsage[] =
    "Usage: bw_benchmark [--dir DIR] [--messages N] [--runs N]\n"
    "Generates a Blue Wave packet with tavgen (default 400000 messages in 40 areas)\n"
    "and times converting it into a Mail file with its companion against `cp` of\n"
    "its DAT file. With --dir the packet's files in DIR are used (made there first\n"
    "when DIR has no BENCH.DAT) and kept.\n";

}  // namespace

// Each run times cp first and the conversion right after it, so a slow spell of the machine tends
// to fall on both. A failure at any step ends the program with 1, before the figures are printed.
int main(int argc, char** argv) {
    std::string dir, messages = "400000";
    int runs = 5, status;
    if (!bench::read_options(argc, argv, kUsage, {{"--dir", &dir}, {"--messages", &messages}, {"--runs", &runs, 1}},
                             status))
        return status;
    // Stays empty when --dir is given, so that directory is not removed. Otherwise it has to live
    // until main returns, since its destructor deletes the packet and the output.
    std::optional<bench::WorkDirectory> work;
    dir = bench::packet_directory(dir, work, "/tmp/tavrin-bw-bench-XXXXXX");
    if (dir.empty()) return 1;
    std::string dat = dir + "/BENCH.DAT";
    // A DAT already in the directory is used as it is, and --messages then has no effect; the
    // count printed at the end comes from the conversion.
    if (!std::filesystem::exists(dat)) {
        std::printf("generating a packet of %s messages in %s ...\n", messages.c_str(), dir.c_str());
        std::fflush(stdout);
        if (bench::run_tavgen({"--bluewave", dir + "/BENCH.MO1", "--dir", dir, "--keep", "--id", "BENCH",
                               "--messages", messages, "--areas", "40"}) != 0) {
            std::fprintf(stderr, "bw_benchmark: tavgen failed\n");
            return 1;
        }
    }
    // The size doubles as the check that the DAT can be read: 0 stands for missing, unreadable or
    // empty. After the chdir the files go by their bare names.
    uint64_t bytes = bench::warm(dat);
    bench::warm(dir + "/BENCH.FTI");
    if (bytes == 0 || chdir(dir.c_str()) != 0) {
        std::fprintf(stderr, "bw_benchmark: cannot read %s\n", dat.c_str());
        return 1;
    }

    BudgetedSession headless;
    tavrin::BwInfo info;
    if (!tavrin::read_bw_info("BENCH.INF", info)) {
        std::fprintf(stderr, "bw_benchmark: BENCH.INF refused\n");
        return 1;
    }
    std::vector<double> cp_times, convert_times, mail_times;
    size_t converted = 0;
    uint64_t mail_bytes = 0;
    for (int r = 0; r < runs; ++r) {
        // Removed outside the timed part, so that cp creates its target in each run and does not
        // overwrite an old one.
        std::filesystem::remove("copy.dat");
        if (!bench::time_run({"cp", "BENCH.DAT", "copy.dat"}, cp_times)) {
            std::fprintf(stderr, "bw_benchmark: cp failed\n");
            return 1;
        }
        std::filesystem::remove("copy.dat");

        std::filesystem::remove("bench.qvm");
        std::filesystem::remove("bench.qcm");
        // The clock takes in the MIX, the opening of the files, the conversion and the companion.
        // The INF was read once before the loop and is not counted.
        auto t0 = Clock::now();
        bool ok;
        {
            // What Unpack does after the unarchiver: the MIX, the conversion, the companion.
            tavrin::BwCompanion companion;
            companion.id = info.packet_id;
            std::vector<tavrin::BwMix> mix = tavrin::read_bw_mix("BENCH.MIX", info.mix_size);
            dos::FilePtr fti = dos::open_file("BENCH.FTI", "rb");
            dos::FilePtr in = dos::open_file("BENCH.DAT", "rb");
            dos::FilePtr out = dos::open_file("bench.qvm", "wb");
            tavrin::BwConvertOptions o;
            o.packet_time = {1990, 3, 15, 14, 30, 24};
            // The three handles are tested before they are dereferenced, and a close that fails
            // makes the conversion fail.
            ok = fti && in && out && tavrin::convert_bw_packet(info, mix, *fti, *in, *out, o, companion) &&
                 out->close();
            // Read before the companion is written, so this is a part of the time in
            // convert_times, not a figure beside it.
            mail_times.push_back(seconds_since(t0));
            ok = ok && tavrin::write_bw_companion("bench.qcm", companion);
            converted = companion.messages.size();
        }
        // Read after the block has ended, so the destruction of the companion, the mix and the
        // file handles is counted too.
        convert_times.push_back(seconds_since(t0));
        if (!ok) {
            std::fprintf(stderr, "bw_benchmark: the conversion failed\n");
            return 1;
        }
        mail_bytes = std::filesystem::file_size("bench.qvm");
        // The last run's Mail file is kept for the index figure below: with 3 runs, runs 0 and 1
        // delete theirs and run 2 does not.
        if (r + 1 < runs) std::filesystem::remove("bench.qvm");
    }
    // Opened once, so this figure is a single reading and not a median.
    auto t0 = Clock::now();
    bool opened = tavrin::open_mail_file("bench.qvm");
    double index = seconds_since(t0);
    std::filesystem::remove("bench.qvm");
    std::filesystem::remove("bench.qcm");
    if (!opened) {
        std::fprintf(stderr, "bw_benchmark: the Mail file did not open\n");
        return 1;
    }
    double cp = median(cp_times), convert = median(convert_times);
    std::printf("DAT: %llu bytes, %zu messages -> Mail file of %llu bytes\n", (unsigned long long)bytes, converted,
                (unsigned long long)mail_bytes);
    std::printf("cp of the DAT: %.3f s (median of %d)\n", cp, runs);
    // With a DAT of 200,000,000 bytes, a cp of 0.1 s and a conversion of 0.5 s, this prints 5.00 x
    // cp and 400 MB/s.
    std::printf("conversion:    %.3f s (median of %d), %.2f x cp, %.0f MB/s\n", convert, runs, convert / cp,
                double(bytes) / convert / 1e6);
    // The companion's share is the difference of two medians, which may come from different runs.
    std::printf("  of which the Mail file: %.3f s, the companion: %.3f s\n", median(mail_times),
                convert - median(mail_times));
    std::printf("index of the Mail file: %.3f s\n", index);
    return 0;
}
