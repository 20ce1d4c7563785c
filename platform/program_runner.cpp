// Running external programs: fork and exec with the argument vector as
// built, never through a shell, with the terminal handed back meanwhile.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/dir_listing.h"
#include "platform/dos.h"
#include "platform/terminal.h"

namespace dos {

namespace {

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

[[noreturn]] void exec_child(const std::string& program, std::vector<char*>& args, std::vector<char*>& shell_args,
                             int report_fd) {
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    // An ignored signal stays ignored across exec; the program gets the default.
    signal(SIGXFSZ, SIG_DFL);
    execv(program.c_str(), args.data());
    if (errno == ENOEXEC) {
        // A script without a "#!" line runs through the shell, as execvp and
        // a shell's own command search do.
        execv(shell_args[0], shell_args.data());
        errno = ENOEXEC;
    }
    // Told through the close-on-exec pipe, so a program's own 127 stays its own.
    int error = errno;
    ssize_t written = write(report_fd, &error, sizeof error);
    (void)written;
    _exit(127);
}

int start_and_wait(const std::vector<std::string>& argv) {
    // Found here, before the fork, exactly as Tavset's check finds it.
    std::string program = find_program(argv[0]);
    if (program.empty()) return -1;
    std::vector<std::string> words(argv.begin() + 1, argv.end());
    std::vector<char*> args{program.data()};
    for (std::string& w : words) args.push_back(w.data());
    args.push_back(nullptr);
    // Made before the fork: the child may not allocate.
    std::vector<char*> shell_args{const_cast<char*>("/bin/sh")};
    shell_args.insert(shell_args.end(), args.begin(), args.end());

    int report[2];
    if (pipe2(report, O_CLOEXEC) != 0) return -1;

    KeyboardSignalsIgnored keyboard;
    // What it does to the directory is not told.
    listing::changed();
    pid_t pid = fork();
    if (pid == 0) {
        keyboard.restore();
        close(report[0]);
        exec_child(program, args, shell_args, report[1]);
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

std::string command_interpreter() {
    const char* comspec = get_env("COMSPEC");
    if (comspec && *comspec) return comspec;
    if (program_on_path("command.com")) return "command.com";
    const char* shell = get_env("SHELL");
    if (shell && *shell) return shell;
    return "/bin/sh";
}

}  // namespace dos
