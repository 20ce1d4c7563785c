/*
 * Swaps process-wide state for the length of a test: the installed screen and terminal, the
 * current directory and environment variables. TempDir and EnvSetting remember what they found and
 * put it back, so nested ones must end in the reverse order of their creation. ScriptSession
 * remembers no predecessor and ends by installing null.
 */
#include "tests/support/script_session.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

#include <stdlib.h>
#include <unistd.h>

#include "platform/window_kit.h"

namespace testing_support {

ScriptSession::ScriptSession(int rows, int cols, bool monochrome) {
    platform::DisplayInfo d;
    d.rows = rows;
    d.cols = cols;
    d.monochrome = monochrome;
    screen_ = std::make_unique<platform::Screen>(rows, cols);
    terminal_ = std::make_unique<platform::ScriptTerminal>(d);
    platform::install_screen(screen_.get());
    platform::install_terminal(terminal_.get());
    kit::reset();
    kit::set_mono_mapping(monochrome);
}

// The installed pointers are cleared here, before the members that own the screen and terminal are
// destroyed.
ScriptSession::~ScriptSession() {
    kit::reset();
    platform::install_terminal(nullptr);
    platform::install_screen(nullptr);
}

TempDir::TempDir() {
    char cwd[4096];
    if (getcwd(cwd, sizeof cwd)) previous_ = cwd;
    std::string tmpl = "/tmp/tavrin-test-XXXXXX";
    // mkdtemp replaces the X's in place, so it needs the string's writable buffer, and `tmpl` then
    // holds the real name.
    if (!mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
    path_ = tmpl;
    if (chdir(path_.c_str()) != 0) throw std::runtime_error("chdir failed");
    // A settings file of the test's own: a user's is never read, changed or made.
    if (const char* old = getenv("TAVRIN_CONFIG")) {
        // Kept apart from the text, so that a variable set to an empty value is restored as empty
        // and not unset.
        had_config_ = true;
        previous_config_ = old;
    }
    setenv("TAVRIN_CONFIG", settings_path().c_str(), 1);
}

TempDir::~TempDir() {
    if (had_config_) {
        setenv("TAVRIN_CONFIG", previous_config_.c_str(), 1);
    } else {
        unsetenv("TAVRIN_CONFIG");
    }
    // Leaves the directory before it is deleted; `previous_` is empty if getcwd failed, and then
    // there is nowhere to return to.
    if (!previous_.empty() && chdir(previous_.c_str()) != 0) {
        // nothing more to do in a destructor
    }
    std::string cmd = "rm -rf '" + path_ + "'";
    if (system(cmd.c_str()) != 0) {
        // a leftover temporary directory is harmless
    }
}

void TempDir::write(const std::string& name, const std::string& bytes) const { write_file(path_ + "/" + name, bytes); }
std::string TempDir::read(const std::string& name) const { return read_file(path_ + "/" + name); }
bool TempDir::exists(const std::string& name) const { return access((path_ + "/" + name).c_str(), F_OK) == 0; }

EnvSetting::EnvSetting(const char* name, const char* value) : name_(name) {
    const char* old = getenv(name);
    had_ = old != nullptr;
    // Copied before the environment changes, since setenv or unsetenv may invalidate the pointer
    // from getenv.
    if (had_) old_ = old;
    if (value) {
        setenv(name, value, 1);
    } else {
        unsetenv(name);
    }
}

EnvSetting::~EnvSetting() {
    if (had_) {
        setenv(name_.c_str(), old_.c_str(), 1);
    } else {
        unsetenv(name_.c_str());
    }
}

std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void write_file(const std::string& path, const std::string& bytes) {
    // An existing file is emptied first; the parent directory must already exist, as none is made
    // here.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

}  // namespace testing_support
