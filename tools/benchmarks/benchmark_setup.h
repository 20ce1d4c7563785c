// What the benchmarks do before they time anything: read their options, make
// a directory of their own, make their input (with tavgen beside them, or as
// text in memory) and bring it into the page cache. Other programs they run
// or time against have their output thrown away.
#pragma once
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <optional>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "tools/benchmarks/timing.h"

extern char** environ;

namespace bench {

// One option of a benchmark's command line: a text, a number (raised to
// `least`), or a word alone that sets a flag.
struct Option {
    const char* name;
    std::string* text = nullptr;
    int* number = nullptr;
    int least = 0;
    bool* flag = nullptr;

    Option(const char* n, std::string* t) : name(n), text(t) {}
    Option(const char* n, int* v, int at_least) : name(n), number(v), least(at_least) {}
    Option(const char* n, bool* f) : name(n), flag(f) {}
};

// False when the program is to end at once with `status`: 0 after -h or
// --help (the usage on standard output), 2 after a word it does not know or
// an option without its value (the usage on standard error).
inline bool read_options(int argc, char** argv, const char* usage, std::initializer_list<Option> options,
                         int& status) {
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "-h" || a == "--help") {
            std::fputs(usage, stdout);
            status = 0;
            return false;
        }
        const Option* found = nullptr;
        for (const Option& o : options)
            if (a == o.name) found = &o;
        if (found && found->flag) {
            *found->flag = true;
            continue;
        }
        if (!found || i + 1 >= argc) {
            std::fputs(usage, stderr);
            status = 2;
            return false;
        }
        const char* v = argv[++i];
        if (found->text) *found->text = v;
        else *found->number = std::max(found->least, std::atoi(v));
    }
    return true;
}

// A directory of the run's own under /tmp, made from a mkdtemp template and
// entered; left (to "/") and removed with all it holds at the end.
class WorkDirectory {
public:
    explicit WorkDirectory(const char* pattern) : path_(pattern) {
        if (!mkdtemp(path_.data())) {
            std::perror("mkdtemp");
            path_.clear();
        } else if (chdir(path_.c_str()) != 0) {
            std::perror("chdir");
        } else {
            entered_ = true;
        }
    }
    ~WorkDirectory() {
        if (path_.empty()) return;
        std::error_code error;
        if (chdir("/") != 0 || std::filesystem::remove_all(path_, error) == static_cast<std::uintmax_t>(-1))
            std::fprintf(stderr, "left %s\n", path_.c_str());
    }
    WorkDirectory(const WorkDirectory&) = delete;
    WorkDirectory& operator=(const WorkDirectory&) = delete;

    bool made() const { return entered_; }
    const std::string& path() const { return path_; }

private:
    std::string path_;
    bool entered_ = false;
};

// The directory a packet benchmark works in: --dir's, made absolute and
// made, or else `work`, made from `pattern`. Empty when that fails.
inline std::string packet_directory(std::string dir, std::optional<WorkDirectory>& work, const char* pattern) {
    if (dir.empty()) {
        work.emplace(pattern);
        if (!work->made()) return "";
        dir = work->path();
    }
    dir = std::filesystem::absolute(dir).string();
    std::filesystem::create_directories(dir);
    return dir;
}

// Runs a program with standard output thrown away; its exit status or -1.
inline int run_quiet(std::vector<std::string> words) {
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

// One run of the program a figure is set against (`wc -l`, `cp`): its time
// goes into `times`; false when it failed.
inline bool time_run(std::vector<std::string> words, std::vector<double>& times) {
    auto t0 = Clock::now();
    int status = run_quiet(std::move(words));
    times.push_back(seconds_since(t0));
    return status == 0;
}

// The directory this program was started from, where tavgen is built too.
inline std::string own_directory() {
    char path[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0) return ".";
    path[n] = 0;
    std::string s = path;
    return s.substr(0, s.rfind('/'));
}

// Runs tavgen, quiet, with these words; its exit status or -1.
inline int run_tavgen(std::vector<std::string> words) {
    words.insert(words.begin(), {own_directory() + "/tavgen", "-q"});
    return run_quiet(std::move(words));
}

// What tavgen is asked for: a Mail file of about `size` bytes.
struct MailShape {
    std::string size, messages, areas;
    bool interleave = false;
    bool colours = false;
};

// Says what it makes, then has tavgen make it at `file`; false when tavgen failed.
inline bool generate_mail_file(const MailShape& shape, const std::string& file) {
    std::printf("generating %s messages in %s areas, about %s bytes ...\n", shape.messages.c_str(),
                shape.areas.c_str(), shape.size.c_str());
    std::fflush(stdout);
    std::vector<std::string> words = {"--size", shape.size, "--messages", shape.messages, "--areas", shape.areas,
                                      "-o", file};
    if (shape.interleave) words.push_back("--interleave");
    if (shape.colours) words.push_back("--colours");
    return run_tavgen(std::move(words)) == 0;
}

// Reads the whole file once so that every timed run finds it in the page
// cache; its size, or 0 when it cannot be read. A file just made is written
// out first: the system's writing of it would otherwise take processors
// from the timed runs, more from those with more threads.
inline uint64_t warm(const std::string& path) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return 0;
    fsync(fileno(f));
    std::vector<char> buf(1 << 20);
    uint64_t total = 0;
    size_t n;
    while ((n = std::fread(buf.data(), 1, buf.size(), f)) > 0) total += n;
    std::fclose(f);
    return total;
}

inline bool write_file(const std::string& name, const std::string& text) {
    FILE* f = std::fopen(name.c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    return std::fclose(f) == 0 && ok;
}

// A Mail file made in memory: its opening lines, and message `number` of the
// area "Busy" with `body` and the line that closes a message.
inline const char kMailFileHead[] = "FASTMAIL\r\nDownloaded 03/15/1990 - 14:30:24\r\nFrom 123/456\r\nFor First User\r\n";

inline std::string message_separator() { return std::string(35, ' ') + "*---**---*\r\n"; }

inline void add_busy_message(std::string& out, int number, const std::string& body) {
    char line[96];
    std::snprintf(line, sizeof line, "\r\n   Area: Busy\r\n Msg No: %-6d 03/14/90\r\n", number);
    out += line;
    std::snprintf(line, sizeof line, "   From: Sender %d\r\n     To: All\r\nSubject: Topic %d\r\n\r\n", number % 613,
                  number % 97);
    out += line;
    out += body;
    out += message_separator();
}

}  // namespace bench
