// Running external programs: fork and exec with the argument vector as
// built, never through a shell, with the terminal handed back meanwhile.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/dos.h"
#include "platform/terminal.h"

namespace dos {

namespace {

// A setting may name the program DOS-style ("c:\tools\zip"); a bare name is
// left for the PATH search.
std::string program_path(const std::string& name) {
    std::string p = name;
    if (name.find('\\') != std::string::npos || (name.size() >= 2 && name[1] == ':')) p = to_posix(name);
    if (p.find('/') != std::string::npos) p = resolve(p);
    return p;
}

bool runnable(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0;
}

std::string search_path() {
    if (const char* path = get_env("PATH")) return path;
    // execvp's own default when PATH is unset.
    size_t n = confstr(_CS_PATH, nullptr, 0);
    std::string def(n, '\0');
    if (n) confstr(_CS_PATH, def.data(), n);
    if (!def.empty()) def.pop_back();
    return def;
}

// As DOS, a name without extension is also tried with ".com" and ".exe".
std::vector<std::string> candidates(const std::string& program) {
    std::vector<std::string> c{program};
    size_t slash = program.rfind('/');
    if (program.find('.', slash == std::string::npos ? 0 : slash + 1) == std::string::npos) {
        c.push_back(program + ".com");
        c.push_back(program + ".exe");
    }
    return c;
}

int exit_status(int status) {
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    // A killed program did not succeed; its status must not read as 0 or -1.
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return 1;
}

// Ctrl-C and Ctrl-\ at the handed-back terminal are for the program, not for
// the reader waiting on it (as system() does).
class KeyboardSignalsIgnored {
public:
    KeyboardSignalsIgnored() {
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        sigemptyset(&ignore.sa_mask);
        sigaction(SIGINT, &ignore, &old_int_);
        sigaction(SIGQUIT, &ignore, &old_quit_);
    }
    ~KeyboardSignalsIgnored() { restore(); }
    void restore() {
        sigaction(SIGINT, &old_int_, nullptr);
        sigaction(SIGQUIT, &old_quit_, nullptr);
    }
    KeyboardSignalsIgnored(const KeyboardSignalsIgnored&) = delete;
    KeyboardSignalsIgnored& operator=(const KeyboardSignalsIgnored&) = delete;

private:
    struct sigaction old_int_ {};
    struct sigaction old_quit_ {};
};

[[noreturn]] void exec_child(std::vector<std::string>& names, std::vector<char*>& args, int report_fd) {
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    int first_error = 0;
    for (std::string& name : names) {
        args[0] = name.data();
        execvp(name.c_str(), args.data());
        if (!first_error || first_error == ENOENT) first_error = errno;
    }
    // Told through the close-on-exec pipe, so a program's own 127 stays its own.
    ssize_t written = write(report_fd, &first_error, sizeof first_error);
    (void)written;
    _exit(127);
}

int start_and_wait(const std::vector<std::string>& argv) {
    std::vector<std::string> names = candidates(program_path(argv[0]));
    std::vector<std::string> words(argv.begin() + 1, argv.end());
    std::vector<char*> args{nullptr};
    for (std::string& w : words) args.push_back(w.data());
    args.push_back(nullptr);

    int report[2];
    if (pipe2(report, O_CLOEXEC) != 0) return -1;

    KeyboardSignalsIgnored keyboard;
    pid_t pid = fork();
    if (pid == 0) {
        keyboard.restore();
        close(report[0]);
        exec_child(names, args, report[1]);
    }
    close(report[1]);
    if (pid < 0) {
        close(report[0]);
        return -1;
    }

    int child_error = 0;
    ssize_t got;
    do {
        got = read(report[0], &child_error, sizeof child_error);
    } while (got < 0 && errno == EINTR);
    close(report[0]);

    int status = 0;
    pid_t done;
    do {
        done = waitpid(pid, &status, 0);
    } while (done < 0 && errno == EINTR);
    if (got > 0 || done != pid) return -1;
    return exit_status(status);
}

}  // namespace

int run_program(const std::vector<std::string>& argv, const char* pause_line) {
    if (argv.empty() || argv[0].empty()) return -1;
    // What the reader wrote must be out before the program writes its own.
    std::fflush(stdout);
    std::fflush(stderr);
    platform::Terminal& term = platform::terminal();
    term.hand_back();
    int result = start_and_wait(argv);
    if (pause_line) term.pause_with_line(pause_line);
    term.take_again();
    return result;
}

bool program_on_path(const std::string& name) {
    std::string program = program_path(name);
    if (program.empty()) return false;
    if (program.find('/') != std::string::npos) return runnable(program);
    std::string path = search_path();
    size_t start = 0;
    while (start <= path.size()) {
        size_t colon = path.find(':', start);
        if (colon == std::string::npos) colon = path.size();
        std::string dir = path.substr(start, colon - start);
        // An empty PATH entry is the current directory.
        if (runnable((dir.empty() ? std::string(".") : dir) + "/" + program)) return true;
        start = colon + 1;
    }
    return false;
}

std::string command_interpreter() {
    const char* comspec = get_env("COMSPEC");
    if (comspec && *comspec) return comspec;
    if (program_on_path("command.com")) return "command.com";
    const char* shell = get_env("SHELL");
    if (shell && *shell) return shell;
    return "/bin/sh";
}

}  // namespace dos
