// Find in a large packet: a word that no message holds, looked for in every
// message (the area list's "/", a full scan of the Mail file) and in every
// From, To and Subject (the message list's "/"), timed against `wc -l` on
// the same file, in the same run, with the file in the page cache.
// --interleave mixes the areas' messages in the file.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/memory_budget.h"
#include "reader/mail/index_builder.h"
#include "reader/reading/mail_search.h"
#include "reader/reading/text_finder.h"
#include "reader/shell/reader.h"
#include "tools/benchmarks/headless_session.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
constexpr const char* kMissing = "quagmirexq";

double seconds_since(Clock::time_point t0) { return std::chrono::duration<double>(Clock::now() - t0).count(); }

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

// What the message list's "/" does, over every area.
int32_t find_in_headers(const tavrin::TextFinder& finder) {
    tavrin::MessageIndex& index = tavrin::reader().mail.index;
    int32_t found = 0;
    for (int32_t a = 0; a < index.area_count; ++a) {
        const tavrin::AreaRecord& area = index.areas[a];
        for (int32_t i = 0; area.messages && i < area.list_length; ++i) {
            const tavrin::MessageRecord& m = area.messages[i];
            if (finder.in(m.from) || finder.in(m.to) || finder.in(m.subject)) ++found;
        }
    }
    return found;
}

}  // namespace

int main(int argc, char** argv) {
    std::string size = "200M", messages = "400000", areas = "40";
    int runs = 5;
    bool interleave = false;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--interleave") {
            interleave = true;
            continue;
        }
        if (i + 1 >= argc) break;
        if (a == "--size") size = argv[i + 1];
        else if (a == "--messages") messages = argv[i + 1];
        else if (a == "--areas") areas = argv[i + 1];
        else if (a == "--runs") runs = std::max(1, std::atoi(argv[i + 1]));
        ++i;
    }
    char work[] = "/tmp/tavrin-find-bench-XXXXXX";
    if (!mkdtemp(work) || chdir(work) != 0) {
        std::perror("find_benchmark");
        return 1;
    }
    std::string file = std::string(work) + "/19900315.qvm";
    std::printf("generating %s messages in %s areas, about %s bytes ...\n", messages.c_str(), areas.c_str(), size.c_str());
    std::fflush(stdout);
    std::vector<std::string> gen = {own_directory() + "/tavgen", "-q", "--size", size, "--messages", messages,
                                    "--areas", areas, "-o", file};
    if (interleave) gen.push_back("--interleave");
    int status = run_quiet(gen);
    uint64_t bytes = status == 0 ? warm(file) : 0;
    int result = 1;
    if (bytes == 0) {
        std::fprintf(stderr, "find_benchmark: tavgen failed\n");
    } else {
        HeadlessSession headless(25, 80);
        platform::init_budget_from_env();
        if (!tavrin::open_mail_file(file.c_str())) {
            std::fprintf(stderr, "find_benchmark: the Mail file did not open\n");
        } else {
            tavrin::TextFinder finder(kMissing);
            std::vector<double> wc_times, text_times, header_times;
            int32_t text_found = 0, header_found = 0;
            for (int r = 0; r < runs; ++r) {
                auto t0 = Clock::now();
                run_quiet({"wc", "-l", file});
                wc_times.push_back(seconds_since(t0));
                t0 = Clock::now();
                // What the area list's "/" does after the question.
                text_found = tavrin::find_in_packet_text(tavrin::reader().mail.index, 0, finder).area >= 0;
                text_times.push_back(seconds_since(t0));
                t0 = Clock::now();
                header_found = find_in_headers(finder);
                header_times.push_back(seconds_since(t0));
            }
            const tavrin::MessageIndex& index = tavrin::reader().mail.index;
            uint64_t count = 0;
            for (int32_t a = 0; a < index.area_count; ++a) count += uint64_t(index.areas[a].message_count);
            double wc_best = *std::min_element(wc_times.begin(), wc_times.end());
            double text_best = *std::min_element(text_times.begin(), text_times.end());
            double header_best = *std::min_element(header_times.begin(), header_times.end());
            std::printf("Mail file            %llu bytes, %llu messages in %d areas%s\n", (unsigned long long)bytes,
                        (unsigned long long)count, index.area_count,
                        tavrin::reader().mail.low_memory ? " (Low-memory mode)" : "");
            std::printf("looking for          \"%s\" (found in the text: %d, in %d headers)\n", kMissing, text_found,
                        header_found);
            std::printf("wc -l                best %.1f ms, median %.1f ms (%d runs)\n", wc_best * 1e3,
                        median(wc_times) * 1e3, runs);
            std::printf("find in every text   best %.1f ms, median %.1f ms; / wc -l %.2f (best), %.2f (median); target <= 3\n",
                        text_best * 1e3, median(text_times) * 1e3, text_best / wc_best,
                        median(text_times) / median(wc_times));
            std::printf("find in the headers  best %.1f ms, median %.1f ms\n", header_best * 1e3,
                        median(header_times) * 1e3);
            // A word of nearly every message, from the last area: the hits before that
            // area's messages are passed over.
            const int32_t last = index.area_count - 1;
            auto t0 = Clock::now();
            tavrin::PacketHit common = tavrin::find_in_packet_text(tavrin::reader().mail.index, last, tavrin::TextFinder("the"));
            std::printf("\"the\" from the last area  %.1f ms (found in area %d, message %d)\n", seconds_since(t0) * 1e3,
                        common.area, common.hit.message);
            result = 0;
        }
    }
    if (chdir("/") == 0 && std::system(("rm -rf '" + std::string(work) + "'").c_str()) != 0)
        std::fprintf(stderr, "left %s\n", work);
    return result;
}
