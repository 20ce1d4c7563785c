// Test harness: a scripted screen and terminal, a temporary directory, and
// a fresh reader, all thrown away at the end of the test.
#pragma once
#include <memory>
#include <string>

#include "platform/screen.h"
#include "platform/script_terminal.h"

namespace testing_support {

// Installs an 80x25 (or given) virtual screen and the script driver, and
// resets the window kit. Everything is removed again on destruction.
class ScriptSession {
public:
    explicit ScriptSession(int rows = 25, int cols = 80, bool monochrome = false);
    ~ScriptSession();
    ScriptSession(const ScriptSession&) = delete;
    ScriptSession& operator=(const ScriptSession&) = delete;

    platform::ScriptTerminal& term() { return *terminal_; }
    platform::Screen& screen() { return *screen_; }

    // Row text as characters, and attribute of one cell.
    std::string row(int r) const { return screen_->row_text(r); }
    std::string text(int r, int c, int len) const { return screen_->text_at(r, c, c + len - 1); }
    uint8_t attr(int r, int c) const { return screen_->at(r, c).attr; }
    uint8_t ch(int r, int c) const { return screen_->at(r, c).ch; }

private:
    std::unique_ptr<platform::Screen> screen_;
    std::unique_ptr<platform::ScriptTerminal> terminal_;
};

// A fresh temporary directory that is current for the test's lifetime, with
// TAVRIN_CONFIG naming a settings file inside it.
class TempDir {
public:
    TempDir();
    ~TempDir();
    const std::string& path() const { return path_; }
    // Writes a file (bytes as given) relative to the directory.
    void write(const std::string& name, const std::string& bytes) const;
    std::string read(const std::string& name) const;
    bool exists(const std::string& name) const;
    // The user settings file the test's programs see (TAVRIN_CONFIG while
    // the directory lives); it does not exist until a test makes it.
    std::string settings_path() const { return path_ + "/user-settings/tavrin.cfg"; }

private:
    std::string path_;
    std::string previous_;
    std::string previous_config_;
    bool had_config_ = false;
};

// Sets (or, for nullptr, clears) an environment variable for one scope.
class EnvSetting {
public:
    EnvSetting(const char* name, const char* value);
    ~EnvSetting();
    EnvSetting(const EnvSetting&) = delete;
    EnvSetting& operator=(const EnvSetting&) = delete;

private:
    std::string name_;
    std::string old_;
    bool had_;
};

// Reads a whole file; empty when missing.
std::string read_file(const std::string& path);
void write_file(const std::string& path, const std::string& bytes);

}  // namespace testing_support
