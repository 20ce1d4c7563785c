/*
 * Runs a fuzz target's inputs inside one temporary directory and cuts them into lines, parts and
 * arguments. The first call of get() makes the directory, enters it and installs the screen and
 * terminal; begin_input() must then come before each input, since it clears the files, keys,
 * settings and budget that the last one left. Files go in and out by name under that directory,
 * while InputReader moves one position forward through the input's bytes, so the order of its
 * calls decides what each gets.
 */
#include "tests/fuzz/support/fuzz_session.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <string_view>

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include "platform/dir_names.h"
#include "platform/keys.h"
#include "platform/memory_budget.h"
#include "platform/window_kit.h"
#include "reader/shell/configuration.h"
#include "reader/shell/reader.h"

namespace fuzzing {

namespace {

// Far more key reads than any input can ask for through its own keys; past
// it a run is a loop that waits for the user, not a fault.
constexpr int kMostReads = 4000;

void remove_directory(const std::string& dir) {
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}

// A copy of the session's path: the exit handler takes no argument, and it runs after the static
// session, with its dir_, is destroyed.
std::string g_dir;
void remove_at_exit() {
    if (!g_dir.empty()) remove_directory(g_dir);
}

// The copy is unchecked: a field needs room for 24 bytes, the terminator included.
void name_nothing(char* field) { std::strcpy(field, "tavfuzz-no-such-program"); }

}  // namespace

// Queued keys count towards the limit too: the 4001st read since reset() throws, whatever is still
// queued.
uint16_t FuzzTerminal::read_key() {
    if (++reads_ > kMostReads) throw KeysExhausted{};
    if (keys_.empty()) return keys::Esc;
    uint16_t k = keys_.front();
    keys_.pop_front();
    return k;
}

FuzzSession& FuzzSession::get() {
    static FuzzSession session;
    return session;
}

FuzzSession::FuzzSession() {
    const char* tmp = std::getenv("TMPDIR");
    std::string tmpl = std::string(tmp && *tmp ? tmp : "/tmp") + "/tavfuzz-XXXXXX";
    if (!mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
    dir_ = tmpl;
    g_dir = dir_;
    std::atexit(remove_at_exit);
    if (chdir(dir_.c_str()) != 0) throw std::runtime_error("chdir failed");
    setenv("PATH", (dir_ + "/no-programs").c_str(), 1);
    setenv("COMSPEC", "tavfuzz-no-such-program", 1);
    platform::install_screen(&screen_);
    platform::install_terminal(&terminal_);
}

void FuzzSession::begin_input() {
    if (chdir(dir_.c_str()) != 0) throw std::runtime_error("chdir failed");
    // Plain calls: this runs before every input, and most inputs leave a
    // few files only.
    std::error_code ec;
    // The bare name relies on the chdir above. unlink refuses a directory, which then goes with
    // all it holds.
    for (const std::string& name : names_in(dir_))
        if (unlink(name.c_str()) != 0) std::filesystem::remove_all(dir_ + "/" + name, ec);
    terminal_.reset();
    kit::reset();
    tavrin::reset_reader();
    tavrin::restore_shipped_configuration();
    common::ConfigurationBlock& c = tavrin::config();
    // Must follow the restore, which would otherwise put the shipped program names back.
    name_nothing(c.editor);
    name_nothing(c.archive_program);
    name_nothing(c.unarchive_program);
    // Back to 64 MiB, as a target may have set a far smaller limit for the last input.
    platform::set_budget_limit(64u << 20);
}

void FuzzSession::write(const std::string& name, std::string_view bytes) const {
    // A name the input made up may name no place: then there is no file, as
    // for the program that would have written it.
    int fd = open((dir_ + "/" + name).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) return;
    for (size_t done = 0; done < bytes.size();) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += size_t(n);
    }
    close(fd);
}

// A file that cannot be opened reads as empty, just like one of no bytes.
std::string FuzzSession::read(const std::string& name) const {
    std::string bytes;
    int fd = open((dir_ + "/" + name).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return bytes;
    char buf[16384];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        bytes.append(buf, size_t(n));
    }
    close(fd);
    return bytes;
}

std::set<std::string> names_in(const std::string& dir) {
    std::vector<std::string> all;
    dos::directory_names(dir, all);
    std::set<std::string> names;
    for (std::string& name : all)
        if (name != "." && name != "..") names.insert(std::move(name));
    return names;
}

std::string_view InputReader::line() {
    const uint8_t* start = p_;
    while (p_ < end_ && *p_ != '\n') ++p_;
    std::string_view l(reinterpret_cast<const char*>(start), size_t(p_ - start));
    // Steps over the line feed, so "a\n\nb" gives "a", "" and "b".
    if (p_ < end_) ++p_;
    return l;
}

std::string InputReader::part() {
    std::string bytes;
    while (!empty()) {
        std::string_view l = line();
        if (l == "=====") break;
        bytes.append(l);
        bytes += '\n';
    }
    return bytes;
}

// Stopping at the limit leaves the next line unread, even an empty one, so it begins what rest()
// returns. Skipped options don't count.
std::vector<std::string> InputReader::arguments(size_t most) {
    std::vector<std::string> out;
    while (!empty() && out.size() < most) {
        std::string l(line());
        if (l.empty()) break;
        // Cut after the empty-line test, so a line starting with a zero byte gives an empty
        // argument and doesn't end the list.
        l = l.substr(0, l.find('\0'));
        if (l.rfind("--", 0) == 0) continue;
        out.push_back(l);
    }
    return out;
}

}  // namespace fuzzing
