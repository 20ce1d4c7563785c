// index_benchmark: builds the Message index of a large Mail file and sets its
// time against `wc -l` on the same file, in the same run, with the file in
// the page cache. Also prints the index's memory and the reload time of the
// largest area in Low-memory mode.
#include <sys/resource.h>
#include <unistd.h>

#include <time.h>

#include <climits>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/memory_budget.h"
#include "platform/worker_thread.h"
#include "reader/mail/index_builder.h"
#include "reader/mail/string_pool.h"
#include "reader/shell/reader.h"
#include "tools/benchmarks/benchmark_setup.h"
#include "tools/benchmarks/headless_session.h"

namespace {

using bench::Clock;
using bench::median;
using bench::seconds_since;

const char kUsage[] =
    "Usage: index_benchmark [--file MAILFILE] [--size BYTES] [--messages N] [--areas N] [--runs N]\n"
    "                       [--chunk BYTES] [--lanes N]\n"
    "       index_benchmark --build-once MAILFILE\n"
    "       index_benchmark --tiny-open [--messages N] [--runs N]\n"
    "       index_benchmark --ladder [--runs N]\n"
    "The second builds the index of MAILFILE once and prints nothing: a process to be\n"
    "timed from outside, against `wc -l MAILFILE`. The third opens a small Mail file\n"
    "(default 30 messages) in the process again and again (default 2000 times) and\n"
    "prints the time of one open, the directory's side files looked for each time.\n"
    "The fourth sets the open against `wc -l` at 1, 30, 10,000, 100,000, 400,000 and\n"
    "1,000,000 messages (median of 9 runs each, the two taken in turn); run it under\n"
    "`taskset -c 0,1` for the figures with two processors.\n"
    "Without --file a Mail file is generated with tavgen (default 200M, 400000\n"
    "messages, 40 areas) in a temporary directory and deleted afterwards.\n";

// Seconds and nanoseconds joined into one number: 2 s and 500,000,000 ns give 2.5. The callers use
// the difference of two readings, never a reading by itself.
double cpu_seconds(clockid_t clock) {
    timespec t;
    clock_gettime(clock, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}
// Counts the calling thread alone, so what the build hands to workers does not show here.
double thread_cpu_seconds() { return cpu_seconds(CLOCK_THREAD_CPUTIME_ID); }
// The workers' too, once they have ended (they end with the build).
double process_cpu_seconds() { return cpu_seconds(CLOCK_PROCESS_CPUTIME_ID); }

// Puts the current directory before a relative path, as text: "../a" in /tmp/x becomes
// "/tmp/x/../a". It has to run before a WorkDirectory is made, which changes the current
// directory. An empty path, or a failing getcwd, gives the path back unchanged.
std::string absolute(const std::string& path) {
    char cwd[PATH_MAX];
    if (path.empty() || path[0] == '/' || !getcwd(cwd, sizeof cwd)) return path;
    return std::string(cwd) + "/" + path;
}

// Prints nothing on success and reports through the exit status, 0 for an opened file and 1
// otherwise. The path is made absolute first because the work directory is entered before the file
// is opened.
int build_once(const char* file) {
    std::string path = absolute(file);
    // A file that cannot be read would wait in an Error box for a key no one types.
    if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
        std::fclose(f);
    } else {
        std::fprintf(stderr, "index_benchmark: cannot open %s\n", file);
        return 1;
    }
    // Declared before the session and therefore destroyed after it: the reader state is gone by
    // the time the directory is removed.
    bench::WorkDirectory work("/tmp/tavrin-bench-XXXXXX");
    if (!work.made()) return 1;
    // Error boxes need a screen and a terminal; a benchmark run shows none.
    BudgetedSession headless;
    return tavrin::open_mail_file(path.c_str()) ? 0 : 1;
}

// Opens of a small Mail file one after another, each timed, in the work
// directory where the side files would be.
int tiny_open(const std::string& messages, int runs) {
    // Becomes the current directory, which is why the Mail file below goes by a bare name, for
    // tavgen as well as for the open.
    bench::WorkDirectory work("/tmp/tavrin-bench-XXXXXX");
    if (!work.made()) return 1;
    // About 700 bytes a message, as boards send them.
    bench::MailShape shape{std::to_string(std::max(1, std::atoi(messages.c_str())) * 700), messages, "3"};
    // 30 messages ask for 21,000 bytes in 3 areas. A count that atoi reads as 0 or less is sized
    // as one message, while tavgen still gets the words as they were typed.
    if (!bench::generate_mail_file(shape, "19900315.qvm") || bench::warm("19900315.qvm") == 0) {
        std::fprintf(stderr, "index_benchmark: tavgen failed\n");
        return 1;
    }
    BudgetedSession headless;
    std::vector<double> times;
    // With room for every run, the vector does not allocate between two opens.
    times.reserve(size_t(runs));
    for (int r = 0; r < runs; ++r) {
        auto t0 = Clock::now();
        // There is no reset_reader between the opens, unlike in ladder and main, so each one
        // starts from the state the one before it left.
        bool ok = tavrin::open_mail_file("19900315.qvm");
        times.push_back(seconds_since(t0));
        if (!ok) {
            std::fprintf(stderr, "index_benchmark: the Mail file did not open\n");
            return 1;
        }
    }
    // The index as the last open left it; the opens all read the same file, so one count speaks
    // for them.
    const tavrin::MessageIndex& index = tavrin::reader().mail.index;
    int32_t count = 0;
    for (int32_t i = 0; i < index.area_count; ++i) count += index.areas[i].message_count;
    std::printf("tiny open            %d messages in %d areas: best %.1f us, median %.1f us (%d opens); target < 50 us\n",
                count, index.area_count, bench::best(times) * 1e6, median(times) * 1e6, runs);
    return 0;
}

// The open of Mail files of growing size against `wc -l` of each, in turn.
int ladder(int runs) {
    // One directory serves every size. Each step generates its file under the same name, measures
    // it and deletes it, so the disk holds one Mail file at a time.
    bench::WorkDirectory work("/tmp/tavrin-bench-XXXXXX");
    if (!work.made()) return 1;
    std::printf("%d processors; medians of %d runs\n", platform::usable_processors(), runs);
    std::printf("%9s %10s %10s %10s %7s %7s  %s\n", "messages", "bytes", "wc -l ms", "open ms", "ratio", "target",
                "");
    for (int messages : {1, 30, 10000, 100000, 400000, 1000000}) {
        std::string file = work.path() + "/19900315.qvm";
        std::string count = std::to_string(messages);
        // The product is taken in 64 bits. 1 message asks for 650 bytes in 3 areas, 1,000,000
        // messages for 650,000,000 bytes in 40.
        bench::MailShape shape{std::to_string(uint64_t(messages) * 650), count, messages < 40 ? "3" : "40"};
        uint64_t bytes = bench::generate_mail_file(shape, file) ? bench::warm(file) : 0;
        if (bytes == 0) {
            std::fprintf(stderr, "index_benchmark: tavgen failed\n");
            return 1;
        }
        // Made anew for each size and gone at the end of the step, so no reader state passes from
        // one size to the next.
        BudgetedSession headless;
        std::vector<double> wc_times, open_times;
        bool low_memory = false;
        for (int r = 0; r < runs; ++r) {
            if (!bench::time_run({"wc", "-l", file}, wc_times)) {
                std::fprintf(stderr, "index_benchmark: wc -l failed\n");
                return 1;
            }
            // Lets go of the previous run's index before the clock starts, so that freeing it is
            // not charged to this open.
            tavrin::reset_reader();
            auto t0 = Clock::now();
            bool ok = tavrin::open_mail_file(file.c_str());
            open_times.push_back(seconds_since(t0));
            if (!ok) {
                std::fprintf(stderr, "index_benchmark: the Mail file did not open\n");
                return 1;
            }
            low_memory = tavrin::reader().mail.low_memory != 0;
        }
        // Drops the index before its file is deleted and the next, larger one is generated.
        tavrin::reset_reader();
        double ratio = median(open_times) / median(wc_times);
        // Below 100,000 messages no target is shown; from there on it is 1.5 with more than two
        // usable processors and 3 otherwise. It is printed beside the ratio and not enforced.
        const char* target = messages < 100000 ? "" : platform::usable_processors() > 2 ? "1.5" : "3";
        std::printf("%9d %10llu %10.2f %10.2f %7.2f %7s  %s\n", messages, (unsigned long long)bytes,
                    median(wc_times) * 1e3, median(open_times) * 1e3, ratio, target,
                    low_memory ? "Low-memory mode" : "held whole");
        // Shows each row as soon as it is measured, even when the output goes to a pipe.
        std::fflush(stdout);
        std::remove(file.c_str());
    }
    return 0;
}

}  // namespace

// Picks one of four modes, and when several are asked for, --build-once goes before --ladder and
// --ladder before --tiny-open. The build choices are set ahead of that, so --chunk and --lanes
// reach every mode. Without a mode it times whole builds, then takes the memory figures, then
// times reloads, in that order because the later steps change what the earlier ones measure.
int main(int argc, char** argv) {
    std::string file, once;
    bench::MailShape shape{"200M", "400000", "40"};
    int runs = 5, chunk = 0, lanes = -1, status;
    bool tiny = false, steps = false;
    if (!bench::read_options(argc, argv, kUsage,
                             {{"--build-once", &once},
                              {"--tiny-open", &tiny},
                              {"--ladder", &steps},
                              {"--file", &file},
                              {"--size", &shape.size},
                              {"--messages", &shape.messages},
                              {"--areas", &shape.areas},
                              {"--runs", &runs, 1},
                              {"--chunk", &chunk, 0},
                              {"--lanes", &lanes, -1}},
                             status))
        return status;
    // How the build cuts the file and pools its texts, to compare choices
    // (0 and -1: its own).
    tavrin::set_build_chunks(size_t(chunk), 0, lanes);
    if (!once.empty()) return build_once(once.c_str());
    // A run count equal to main's default of 5 is replaced by the mode's own, 9 here and 2000 for
    // the tiny open, where 400000 messages likewise become 30. Other values go through as given:
    // --ladder --runs 7 takes medians of 7.
    if (steps) return ladder(runs == 5 ? 9 : runs);
    if (tiny) return tiny_open(shape.messages == "400000" ? "30" : shape.messages, runs == 5 ? 2000 : runs);

    bool generated = file.empty();
    // Must come before the work directory is entered, or a relative path would be looked for
    // there.
    if (!generated) file = absolute(file);
    // An empty current directory: no reply packet to offer, no Reply files to match.
    bench::WorkDirectory work("/tmp/tavrin-bench-XXXXXX");
    if (!work.made()) return 1;
    if (generated) {
        file = work.path() + "/19900315.qvm";
        if (!bench::generate_mail_file(shape, file)) {
            std::fprintf(stderr, "index_benchmark: tavgen failed\n");
            return 1;
        }
    }

    // A size of 0 covers a file that is missing, unreadable or empty, and stops the run before
    // anything is divided by it.
    uint64_t bytes = bench::warm(file);
    if (bytes == 0) {
        std::fprintf(stderr, "index_benchmark: cannot read %s\n", file.c_str());
        return 1;
    }

    BudgetedSession headless;
    std::vector<double> wc_times, build_times, builder_cpu, all_cpu;
    for (int r = 0; r < runs; ++r) {
        if (!bench::time_run({"wc", "-l", file}, wc_times)) {
            std::fprintf(stderr, "index_benchmark: wc -l failed\n");
            return 1;
        }

        tavrin::reset_reader();
        // Started over after the old reader state is gone and before each build, so the peak
        // printed at the end belongs to the last build.
        platform::reset_budget_peak();
        // The CPU clocks are read outside the wall clock's span: before t0 here, and after
        // build_times has its figure below. Their own cost is therefore not in the build time.
        double cpu0 = thread_cpu_seconds(), all0 = process_cpu_seconds();
        auto t0 = Clock::now();
        bool ok = tavrin::open_mail_file(file.c_str());
        build_times.push_back(seconds_since(t0));
        builder_cpu.push_back(thread_cpu_seconds() - cpu0);
        // The process clock counts this program's threads but not its child processes, so the time
        // of wc is not in it.
        all_cpu.push_back(process_cpu_seconds() - all0);
        if (!ok) {
            std::fprintf(stderr, "index_benchmark: the Mail file did not open\n");
            return 1;
        }
    }

    tavrin::MailState& mail = tavrin::reader().mail;
    tavrin::MessageIndex& index = mail.index;
    uint64_t message_count = 0;
    tavrin::AreaRecord* largest = nullptr;
    tavrin::AreaRecord* smallest = nullptr;
    for (int32_t i = 0; i < index.area_count; ++i) {
        message_count += uint64_t(index.areas[i].message_count);
        // Both comparisons are strict, so among areas of equal size the first one stays. Empty
        // areas are passed over for the smallest, which remains null when no area has messages.
        if (!largest || index.areas[i].message_count > largest->message_count) largest = &index.areas[i];
        if (index.areas[i].message_count > 0 && (!smallest || index.areas[i].message_count < smallest->message_count))
            smallest = &index.areas[i];
    }
    // These figures have to be taken before free_string_pool. The pool's size is the difference of
    // the two readings: 30,000,000 bytes before and 18,000,000 after mean a pool of 12,000,000,
    // and over 400,000 messages the remaining 18,000,000 come to 45.00 bytes each.
    uint64_t in_use = platform::budget_in_use();
    uint64_t peak = platform::budget_peak();
    size_t texts = tavrin::pooled_text_count();
    bool low_memory = mail.low_memory != 0;
    tavrin::free_string_pool();
    uint64_t beyond_pool = platform::budget_in_use();
    struct rusage usage;
    // Read before the reloads, so they cannot raise the peak that is printed.
    getrusage(RUSAGE_SELF, &usage);

    // Times the loading of one area's messages, at least 3 times even with --runs 1. A null area
    // gives an empty list, and the printing below leaves such an area out.
    auto reload = [&](tavrin::AreaRecord* area) {
        std::vector<double> times;
        for (int r = 0; r < std::max(runs, 3) && area; ++r) {
            // Every list is dropped before the clock starts, so each round loads the area again
            // and does not find it in memory.
            tavrin::drop_message_lists(index);
            auto t0 = Clock::now();
            tavrin::load_area_messages(index, *area);
            times.push_back(seconds_since(t0));
        }
        return times;
    };
    std::vector<double> reload_times = reload(largest);
    std::vector<double> small_reload_times = reload(smallest);

    double wc_best = bench::best(wc_times);
    double build_best = bench::best(build_times);
    std::printf("Mail file            %s\n", file.c_str());
    std::printf("size                 %llu bytes, %llu messages in %d areas%s\n", (unsigned long long)bytes,
                (unsigned long long)message_count, index.area_count, low_memory ? " (Low-memory mode!)" : "");
    std::printf("wc -l                %s (%d runs)\n", bench::best_and_median(wc_times).c_str(), runs);
    // The first build is shown apart from the best and the median because later ones can reuse
    // memory the process already has.
    std::printf("index build          %s; the first (fresh memory) %.1f ms\n",
                bench::best_and_median(build_times).c_str(), build_times[0] * 1e3);
    std::printf("build / wc -l        %.2f (best to best), %.2f (median to median); target <= 3\n",
                build_best / wc_best, median(build_times) / median(wc_times));
    // The part no worker can take off it: what bounds the build on many processors.
    std::printf("builder's own CPU    best %.1f ms, median %.1f ms\n", bench::best(builder_cpu) * 1e3,
                median(builder_cpu) * 1e3);
    // What two processors share: the figure that bounds the build on them.
    std::printf("CPU of all threads   best %.1f ms, median %.1f ms\n", bench::best(all_cpu) * 1e3,
                median(all_cpu) * 1e3);
    // Taken from the best build and in decimal megabytes: 200,000,000 bytes in 0.1 s print as 2000
    // MB/s.
    std::printf("throughput           %.0f MB/s\n", double(bytes) / build_best / 1e6);
    std::printf("index memory         %llu bytes in use, peak %llu bytes (budget %llu)\n", (unsigned long long)in_use,
                (unsigned long long)peak, (unsigned long long)platform::budget_limit());
    std::printf("String pool          %zu texts, %llu bytes with their nodes and lookup table\n", texts,
                (unsigned long long)(in_use - beyond_pool));
    std::printf("per message          %.2f bytes beyond the pooled texts (records %zu bytes); target <= 48\n",
                double(beyond_pool) / double(message_count), sizeof(tavrin::MessageRecord));
    std::printf("process peak RSS     %ld KiB\n", usage.ru_maxrss);
    if (largest) {
        std::printf("Low-memory reload    %.1f ms for \"%s\" (%d messages), best of %zu\n",
                    bench::best(reload_times) * 1e3, largest->name,
                    largest->message_count, reload_times.size());
    }
    // When one area is both the largest and the smallest, its line above is enough.
    if (smallest && smallest != largest) {
        std::printf("Low-memory reload    %.1f ms for \"%s\" (%d messages), best of %zu\n",
                    bench::best(small_reload_times) * 1e3, smallest->name, smallest->message_count,
                    small_reload_times.size());
    }
    return 0;
}
