// read_marks_benchmark: what keeping the reading state costs on a large
// Mail file: writing it, the write that finds nothing changed, and opening
// the Mail file with and without a state to restore.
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

#include "platform/dos.h"
#include "platform/memory_budget.h"
#include "reader/mail/index_builder.h"
#include "reader/mail/read_marks.h"
#include "reader/shell/reader.h"
#include "tools/benchmarks/headless_session.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

double ms_since(Clock::time_point t0) { return std::chrono::duration<double, std::milli>(Clock::now() - t0).count(); }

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

double best_of(int runs, const auto& step) {
    double best = 1e300;
    for (int r = 0; r < runs; ++r) best = std::min(best, step());
    return best;
}

}  // namespace

int main(int argc, char** argv) {
    std::string size = "100M", messages = "400000", areas = "40";
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string a = argv[i];
        if (a == "--size") size = argv[i + 1];
        else if (a == "--messages") messages = argv[i + 1];
        else if (a == "--areas") areas = argv[i + 1];
    }
    if (argc % 2 == 0) {
        std::fputs("Usage: read_marks_benchmark [--size BYTES] [--messages N] [--areas N]\n", stderr);
        return 2;
    }
    char work[] = "/tmp/tavrin-bench-XXXXXX";
    if (!mkdtemp(work) || chdir(work) != 0) {
        std::perror("read_marks_benchmark");
        return 1;
    }
    const char* mail_name = "19900315.qvm";
    std::printf("generating %s messages in %s areas, about %s bytes ...\n", messages.c_str(), areas.c_str(),
                size.c_str());
    std::fflush(stdout);
    if (run_quiet({own_directory() + "/tavgen", "-q", "--size", size, "--messages", messages, "--areas", areas, "-o",
                   mail_name}) != 0) {
        std::fprintf(stderr, "read_marks_benchmark: tavgen failed\n");
        return 1;
    }

    HeadlessSession headless(25, 80);
    platform::init_budget_from_env();
    auto open = [&] {
        tavrin::reset_reader();
        auto t0 = Clock::now();
        if (!tavrin::open_mail_file(mail_name)) std::exit(1);
        return ms_since(t0);
    };
    double open_plain = best_of(3, open);

    // Every third message read, every seventh killed, one in a hundred marked.
    auto mark = [] {
        tavrin::MessageIndex& index = tavrin::reader().mail.index;
        uint64_t n = 0;
        for (int32_t a = 0; a < index.area_count; ++a)
            for (int32_t m = 0; m < index.areas[a].message_count; ++m, ++n) {
                uint8_t& f = index.areas[a].messages[m].flags;
                if (n % 3 == 0) f |= tavrin::kRead;
                if (n % 7 == 0) f |= tavrin::kKilled;
                if (n % 100 == 0) f |= tavrin::kMarked;
            }
        return n;
    };
    uint64_t count = mark();
    double write_ms = best_of(3, [&] {
        // A flag changed, so that every save writes.
        tavrin::reader().mail.index.areas[0].messages[0].flags ^= tavrin::kMarked;
        auto t0 = Clock::now();
        if (!tavrin::save_read_marks()) std::exit(1);
        return ms_since(t0);
    });
    double unchanged_ms = best_of(3, [&] {
        auto t0 = Clock::now();
        tavrin::save_read_marks();
        return ms_since(t0);
    });
    int64_t state_bytes = dos::file_size("19900315.qsm");
    double open_restored = best_of(3, open);

    std::printf("messages             %llu\n", (unsigned long long)count);
    std::printf("state file           %lld bytes\n", (long long)state_bytes);
    std::printf("save (written)       best %.2f ms\n", write_ms);
    std::printf("save (nothing new)   best %.2f ms\n", unchanged_ms);
    std::printf("open, no state       best %.1f ms\n", open_plain);
    std::printf("open, state restored best %.1f ms (%+.1f ms against no state)\n", open_restored, open_restored - open_plain);

    tavrin::reset_reader();
    unlink(mail_name);
    unlink("19900315.qsm");
    rmdir(work);
    return 0;
}
