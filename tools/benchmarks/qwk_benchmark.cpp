// qwk_benchmark: converts the MESSAGES.DAT of a large generated QWK packet
// into a Mail file and sets its time against `cp` of the same file, in the
// same run, with the file in the page cache.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "reader/mail/index_builder.h"
#include "reader/mail/qwk_control.h"
#include "reader/mail/qwk_convert.h"
#include "reader/mail/qwk_headers.h"
#include "platform/memory_budget.h"
#include "tools/benchmarks/headless_session.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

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

const char kUsage[] =
    "Usage: qwk_benchmark [--dir DIR] [--messages N] [--runs N]\n"
    "Generates a QWK packet with tavgen (default 400000 messages, about 280 MB of\n"
    "MESSAGES.DAT) and times converting its MESSAGES.DAT into a Mail file against\n"
    "`cp` of the same file. With --dir the packet's files in DIR are used (made\n"
    "there first when DIR has no MESSAGES.DAT) and kept.\n";

struct Headless : HeadlessSession {
    Headless() : HeadlessSession(25, 80) { platform::init_budget_from_env(); }
};

}  // namespace

int main(int argc, char** argv) {
    std::string dir, messages = "400000";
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
        if (a == "--dir") dir = v;
        else if (a == "--messages") messages = v;
        else if (a == "--runs") runs = std::max(1, std::atoi(v));
        else {
            std::fputs(kUsage, stderr);
            return 2;
        }
    }
    bool temporary = dir.empty();
    if (temporary) {
        char work[] = "/tmp/tavrin-qwk-bench-XXXXXX";
        if (!mkdtemp(work)) {
            std::perror("mkdtemp");
            return 1;
        }
        dir = work;
    }
    dir = std::filesystem::absolute(dir).string();
    std::filesystem::create_directories(dir);
    std::string dat = dir + "/MESSAGES.DAT";
    if (!std::filesystem::exists(dat)) {
        std::printf("generating a packet of %s messages in %s ...\n", messages.c_str(), dir.c_str());
        std::fflush(stdout);
        if (run_quiet({own_directory() + "/tavgen", "-q", "--qwk", dir + "/BENCH.QWK", "--dir", dir, "--keep",
                       "--messages", messages, "--conferences", "40"}) != 0) {
            std::fprintf(stderr, "qwk_benchmark: tavgen failed\n");
            return 1;
        }
    }
    uint64_t bytes = warm(dat);
    if (bytes == 0 || chdir(dir.c_str()) != 0) {
        std::fprintf(stderr, "qwk_benchmark: cannot read %s\n", dat.c_str());
        return 1;
    }

    Headless headless;
    tavrin::QwkControl control;
    if (!tavrin::read_qwk_control("CONTROL.DAT", control)) {
        std::fprintf(stderr, "qwk_benchmark: CONTROL.DAT refused\n");
        return 1;
    }
    tavrin::QwkLongHeaders headers = tavrin::read_qwk_headers("HEADERS.DAT");
    std::vector<double> cp_times, convert_times;
    std::vector<uint32_t> numbers;
    uint64_t mail_bytes = 0;
    for (int r = 0; r < runs; ++r) {
        std::filesystem::remove("copy.dat");
        auto t0 = Clock::now();
        if (run_quiet({"cp", "MESSAGES.DAT", "copy.dat"}) != 0) {
            std::fprintf(stderr, "qwk_benchmark: cp failed\n");
            return 1;
        }
        cp_times.push_back(seconds_since(t0));
        std::filesystem::remove("copy.dat");

        std::filesystem::remove("bench.qvm");
        numbers.clear();
        t0 = Clock::now();
        bool ok;
        {
            dos::FilePtr in = dos::open_file("MESSAGES.DAT", "rb");
            dos::FilePtr out = dos::open_file("bench.qvm", "wb");
            ok = in && out && tavrin::convert_qwk_messages(*in, *out, control, headers, {}, numbers);
        }
        convert_times.push_back(seconds_since(t0));
        if (!ok) {
            std::fprintf(stderr, "qwk_benchmark: the conversion failed\n");
            return 1;
        }
        mail_bytes = std::filesystem::file_size("bench.qvm");
        if (r + 1 < runs) std::filesystem::remove("bench.qvm");
    }
    // What the reader does next with it: the Message index.
    auto t0 = Clock::now();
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
    std::printf("conversion: %.3f s (median of %d), %.2f x cp, %.0f MB/s\n", convert, runs, convert / cp,
                double(bytes) / convert / 1e6);
    std::printf("index of the Mail file: %.3f s\n", index);
    if (temporary) std::filesystem::remove_all(dir);
    return 0;
}
