// Records the text of every Error box and Confirm box on the screen at the
// moment it waits for its key, so that a test can say which were shown.
// An Error box throws away the keys typed before it, so the watch answers
// each one itself when it waits with no key queued.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/screen.h"
#include "platform/script_terminal.h"

namespace testing_support {

// The inner row under a box title, without its frame and outer blanks.
inline std::string box_inner_text(const std::string& row) {
    size_t a = row.find_first_not_of(" \xB3\xBA");
    size_t b = row.find_last_not_of(" \xB3\xBA");
    return a == std::string::npos ? std::string() : row.substr(a, b - a + 1);
}

// The text of the Error box on the screen, or "".
inline std::string error_box_text(const platform::Screen& screen) {
    for (int r = 0; r + 1 < screen.rows(); ++r)
        if (screen.row_text(r).find("[ Error ]") != std::string::npos) return box_inner_text(screen.row_text(r + 1));
    return "";
}

class BoxWatch {
public:
    BoxWatch(platform::ScriptTerminal& term, platform::Screen& screen) : term_(term), screen_(screen) {
        term_.set_before_key([this] { look(); });
    }
    ~BoxWatch() { term_.set_before_key(nullptr); }
    BoxWatch(const BoxWatch&) = delete;
    BoxWatch& operator=(const BoxWatch&) = delete;

    // A test's own look at the screen before each key, run first.
    std::function<void()> watch;

    const std::vector<std::string>& errors() const { return errors_; }
    const std::vector<std::string>& questions() const { return questions_; }
    // The text of each "[ Note ]" box, its rows joined by a blank.
    const std::vector<std::string>& notices() const { return notices_; }
    void clear() {
        errors_.clear();
        questions_.clear();
        notices_.clear();
    }

private:
    static std::string inner(const std::string& row) { return box_inner_text(row); }
    void look() {
        if (watch) watch();
        for (int r = 0; r + 1 < screen_.rows(); ++r) {
            std::string row = screen_.row_text(r);
            if (row.find("[ Error ]") != std::string::npos && term_.pending() == 0) {
                errors_.push_back(inner(screen_.row_text(r + 1)));
                term_.queue_key(0x1C0D);  // Enter
            }
            if (row.find(" Confirm ") != std::string::npos) questions_.push_back(inner(screen_.row_text(r + 1)));
            if (row.find("[ Note ]") != std::string::npos && term_.pending() == 0) {
                std::string text;
                for (int k = r + 1; k < screen_.rows() && screen_.row_text(k).find('\xC8') == std::string::npos; ++k)
                    text += (text.empty() ? "" : " ") + inner(screen_.row_text(k));
                notices_.push_back(text);
                term_.queue_key(0x1C0D);  // Enter
            }
        }
    }

    platform::ScriptTerminal& term_;
    platform::Screen& screen_;
    std::vector<std::string> errors_;
    std::vector<std::string> questions_;
    std::vector<std::string> notices_;
};

}  // namespace testing_support
