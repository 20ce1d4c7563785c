// index_benchmark: builds the Message index of a large Mail file and sets its
// time against `wc -l` on the same file, in the same run, with the file in
// the page cache. Also prints the index's memory and the reload time of the
// largest area in Low-memory mode.
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/memory_budget.h"
#include "reader/mail/index_builder.h"
#include "reader/mail/string_pool.h"
#include "reader/shell/reader.h"
#include "tools/benchmarks/headless_session.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

double seconds_since(Clock::time_point t0) { return std::chrono::duration<double>(Clock::now() - t0).count(); }

// Runs a program with standard output thrown away; its exit status or -1.
int run_quiet(std::vector<std::string> words) {
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    pid_t pid;
    int err = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (err != 0) return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) < 0 || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

std::string own_directory() {
    char path[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0) return ".";
    path[n] = 0;
    std::string s = path;
    return s.substr(0, s.rfind('/'));
}

// Reads the whole file once so that every timed run finds it in the page cache.
uint64_t warm(const std::string& path) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return 0;
    std::vector<char> buf(1 << 20);
    uint64_t total = 0;
    size_t n;
    while ((n = std::fread(buf.data(), 1, buf.size(), f)) > 0) total += n;
    std::fclose(f);
    return total;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

const char kUsage[] =
    "Usage: index_benchmark [--file MAILFILE] [--size BYTES] [--messages N] [--areas N] [--runs N]\n"
    "       index_benchmark --build-once MAILFILE\n"
    "The second builds the index of MAILFILE once and prints nothing: a process to be\n"
    "timed from outside, against `wc -l MAILFILE`.\n"
    "Without --file a Mail file is generated with tavgen (default 200M, 400000\n"
    "messages, 40 areas) in a temporary directory and deleted afterwards.\n";

std::string absolute(const std::string& path) {
    char cwd[PATH_MAX];
    if (path.empty() || path[0] == '/' || !getcwd(cwd, sizeof cwd)) return path;
    return std::string(cwd) + "/" + path;
}

// Error boxes need a screen and a terminal; a benchmark run shows none.
struct Headless : HeadlessSession {
    Headless() : HeadlessSession(25, 80) { platform::init_budget_from_env(); }
};

int build_once(const char* file) {
    char work[] = "/tmp/tavrin-bench-XXXXXX";
    std::string path = absolute(file);
    if (!mkdtemp(work) || chdir(work) != 0) {
        std::perror("index_benchmark");
        return 1;
    }
    bool ok;
    {
        Headless headless;
        ok = tavrin::open_mail_file(path.c_str());
    }
    rmdir(work);
    return ok ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    std::string file, size = "200M", messages = "400000", areas = "40";
    int runs = 5;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        const char* v = i + 1 < argc ? argv[i + 1] : nullptr;
        if (a == "-h" || a == "--help") {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (!v) {
            std::fputs(kUsage, stderr);
            return 2;
        }
        ++i;
        if (a == "--build-once") return build_once(v);
        if (a == "--file") file = v;
        else if (a == "--size") size = v;
        else if (a == "--messages") messages = v;
        else if (a == "--areas") areas = v;
        else if (a == "--runs") runs = std::max(1, std::atoi(v));
        else {
            std::fputs(kUsage, stderr);
            return 2;
        }
    }

    char work[] = "/tmp/tavrin-bench-XXXXXX";
    if (!mkdtemp(work)) {
        std::perror("mkdtemp");
        return 1;
    }
    bool generated = file.empty();
    if (generated) {
        file = std::string(work) + "/19900315.qvm";
        std::printf("generating %s messages in %s areas, about %s bytes ...\n", messages.c_str(), areas.c_str(),
                    size.c_str());
        std::fflush(stdout);
        if (run_quiet({own_directory() + "/tavgen", "-q", "--size", size, "--messages", messages, "--areas", areas,
                       "-o", file}) != 0) {
            std::fprintf(stderr, "index_benchmark: tavgen failed\n");
            return 1;
        }
    } else {
        file = absolute(file);
    }
    // An empty current directory: no reply packet to offer, no Reply files to match.
    if (chdir(work) != 0) {
        std::perror("chdir");
        return 1;
    }

    uint64_t bytes = warm(file);
    if (bytes == 0) {
        std::fprintf(stderr, "index_benchmark: cannot read %s\n", file.c_str());
        return 1;
    }

    Headless headless;
    std::vector<double> wc_times, build_times;
    for (int r = 0; r < runs; ++r) {
        auto t0 = Clock::now();
        if (run_quiet({"wc", "-l", file}) != 0) {
            std::fprintf(stderr, "index_benchmark: wc -l failed\n");
            return 1;
        }
        wc_times.push_back(seconds_since(t0));

        tavrin::reset_reader();
        platform::reset_budget_peak();
        t0 = Clock::now();
        bool ok = tavrin::open_mail_file(file.c_str());
        build_times.push_back(seconds_since(t0));
        if (!ok) {
            std::fprintf(stderr, "index_benchmark: the Mail file did not open\n");
            return 1;
        }
    }

    tavrin::MailState& mail = tavrin::reader().mail;
    tavrin::MessageIndex& index = mail.index;
    uint64_t message_count = 0;
    tavrin::AreaRecord* largest = nullptr;
    for (int32_t i = 0; i < index.area_count; ++i) {
        message_count += uint64_t(index.areas[i].message_count);
        if (!largest || index.areas[i].message_count > largest->message_count) largest = &index.areas[i];
    }
    uint64_t in_use = platform::budget_in_use();
    uint64_t peak = platform::budget_peak();
    size_t texts = tavrin::pooled_text_count();
    bool low_memory = mail.low_memory != 0;
    tavrin::free_string_pool();
    uint64_t beyond_pool = platform::budget_in_use();
    struct rusage usage;
    getrusage(RUSAGE_SELF, &usage);

    std::vector<double> reload_times;
    for (int r = 0; r < 3 && largest; ++r) {
        tavrin::drop_message_lists(index);
        auto t0 = Clock::now();
        tavrin::load_area_messages(index, *largest);
        reload_times.push_back(seconds_since(t0));
    }

    double wc_best = *std::min_element(wc_times.begin(), wc_times.end());
    double build_best = *std::min_element(build_times.begin(), build_times.end());
    std::printf("Mail file            %s\n", file.c_str());
    std::printf("size                 %llu bytes, %llu messages in %d areas%s\n", (unsigned long long)bytes,
                (unsigned long long)message_count, index.area_count, low_memory ? " (Low-memory mode!)" : "");
    std::printf("wc -l                best %.1f ms, median %.1f ms (%d runs)\n", wc_best * 1e3, median(wc_times) * 1e3,
                runs);
    std::printf("index build          best %.1f ms, median %.1f ms; the first (fresh memory) %.1f ms\n", build_best * 1e3,
                median(build_times) * 1e3, build_times[0] * 1e3);
    std::printf("build / wc -l        %.2f (best to best), %.2f (median to median); target <= 3\n",
                build_best / wc_best, median(build_times) / median(wc_times));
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
                    *std::min_element(reload_times.begin(), reload_times.end()) * 1e3, largest->name,
                    largest->message_count, reload_times.size());
    }

    if (generated) unlink(file.c_str());
    rmdir(work);
    return 0;
}
