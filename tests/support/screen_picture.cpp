/*
 * Renders a screen as plain text and holds that text against a copy kept on disk. picture_of
 * builds the text, and matches_picture saves or compares it as TAVRIN_WRITE_PICTURES says.
 */
#include "tests/support/screen_picture.h"

#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "platform/cp437.h"
#include "tests/support/script_session.h"

namespace testing_support {

namespace {

std::string picture_path(const std::string& name) { return std::string(TAVRIN_SOURCE_DIR) + "/tests/pictures/" + name + ".txt"; }

}  // namespace

std::string picture_of(const platform::Screen& s) {
    std::string out;
    char buf[16];
    for (int r = 0; r < s.rows(); ++r) {
        std::snprintf(buf, sizeof buf, "%3d ", r);
        out += buf;
        for (int c = 0; c < s.cols(); ++c) out += cp437::utf8_of(s.at(r, c).ch);
        out += "\n    ";
        for (int c = 0; c < s.cols();) {
            int end = c;
            while (end < s.cols() && s.at(r, end).attr == s.at(r, c).attr) ++end;
            std::snprintf(buf, sizeof buf, " %02X*%d", s.at(r, c).attr, end - c);
            out += buf;
            c = end;
        }
        out += "\n";
    }
    return out;
}

::testing::AssertionResult matches_picture(const platform::Screen& screen, const std::string& name) {
    std::string now = picture_of(screen);
    const char* write = std::getenv("TAVRIN_WRITE_PICTURES");
    // Unset, empty or starting with 0 means compare; otherwise the picture is replaced and nothing
    // is checked.
    if (write && *write && *write != '0') {
        write_file(picture_path(name), now);
        return ::testing::AssertionSuccess();
    }
    std::string kept = read_file(picture_path(name));
    // read_file gives an empty text for a missing file too.
    if (kept.empty()) return ::testing::AssertionFailure() << "no picture " << picture_path(name);
    if (kept == now) return ::testing::AssertionSuccess();
    // The loop stops at the first unequal pair, which la and lb still hold for the message.
    std::istringstream a(kept), b(now);
    std::string la, lb;
    int line = 1;
    while (std::getline(a, la) && std::getline(b, lb) && la == lb) ++line;
    return ::testing::AssertionFailure() << "differs from " << picture_path(name) << " at line " << line << ":\n  kept: "
                                         << la << "\n   now: " << lb;
}

}  // namespace testing_support
