#include <gtest/gtest.h>

#include "platform/keys.h"
#include "platform/memory_budget.h"
#include "reader/shell/reader.h"
#include "tests/reading/reading_fixture.h"

using namespace tavrin;
using namespace reading_test;

namespace {

class LineCacheTest : public ReadingTest {
protected:
    const LineCache& cache() { return reader().reading.cache; }
    // A message of exactly `lines` lines: six header lines, then "line 1", "line 2", ...
    static Msg long_message(int lines) {
        Msg m{"General", 1, "Ann", "All", "Long", {}};
        for (int i = 1; i <= lines - 6; ++i) m.body.push_back("line " + std::to_string(i));
        return m;
    }
    static std::string padded(const std::string& text) { return text + std::string(80 - text.size(), ' '); }
};

}  // namespace

TEST_F(LineCacheTest, A150CharacterLineIsShownAsTwoLines) {
    std::string stored;
    for (int i = 0; i < 15; ++i) stored += "abcdefghi" + std::to_string(i % 10);
    ASSERT_EQ(stored.size(), 150u);
    open_mail({{"General", 1, "Ann", "All", "Wide", {stored, "last line"}}});
    ASSERT_EQ(message(0).line_count, 8u);
    at(1, [&] {
        EXPECT_EQ(viewer_row(7), stored.substr(0, 80)) << session().screen().dump();
        EXPECT_EQ(viewer_row(8), padded(stored.substr(99)));
        // The message's line count still ends the text: its last line is not reached.
        EXPECT_EQ(viewer_row(9), padded(""));
    });
    run_list({keys::Enter, keys::Esc, keys::Esc});
}

// A line that just fills the line buffer leaves only its line end behind:
// that ends it, it does not make an empty line after it.
TEST_F(LineCacheTest, LinesThatFillTheLineBufferAreOneLineEach) {
    const std::string l98(98, 'x'), l99(99, 'y'), l197(197, 'z');
    open_mail({{"General", 1, "Ann", "All", "Full", {l98, l99, l197, "last line"}}});
    ASSERT_EQ(message(0).line_count, 10u);
    at(1, [&] {
        EXPECT_EQ(viewer_row(7), padded(l98.substr(0, 80))) << session().screen().dump();
        EXPECT_EQ(viewer_row(8), padded(l99.substr(0, 80)));
        EXPECT_EQ(viewer_row(9), padded(l197.substr(0, 80)));
        EXPECT_EQ(viewer_row(10), padded(l197.substr(99, 80)));
    });
    run_list({keys::Enter, keys::Esc, keys::Esc});
}

TEST_F(LineCacheTest, EndPageUpAndHomeFindEachOffsetOnce) {
    open_mail({long_message(1000)});
    at(2, [&] {
        EXPECT_EQ(viewer_row(23), padded("line 994")) << session().screen().dump();
        EXPECT_EQ(viewer_row(1), padded("line 972"));
    });
    at(47, [&] {
        EXPECT_EQ(viewer_row(1), padded("   Area: General"));
        EXPECT_EQ(cache().offsets_found, 999u);
        // Every line read once for its text, and at most once more to find where the next begins.
        EXPECT_LE(cache().line_reads, 999u + 1000u);
        EXPECT_NE(cache().entries, nullptr);
    });
    keys({keys::Enter, keys::End});
    for (int i = 0; i < 44; ++i) keys({keys::PgUp});
    run_list({keys::Home, keys::Esc, keys::Esc});
}

TEST_F(LineCacheTest, WithoutTheTableEveryLineIsReadAgainAndStillRight) {
    open_mail({long_message(300)});
    platform::set_budget_limit(platform::budget_in_use());
    at(2, [&] {
        EXPECT_EQ(cache().entries, nullptr);
        EXPECT_EQ(viewer_row(23), padded("line 294"));
        EXPECT_EQ(viewer_row(22), padded("line 293"));
    });
    at(3, [&] {
        EXPECT_EQ(viewer_row(1), padded("   Area: General"));
        EXPECT_EQ(viewer_row(23), padded("line 17"));
    });
    run_list({keys::Enter, keys::End, keys::Home, keys::Esc, keys::Esc});
}

TEST_F(LineCacheTest, RowsPastTheEndOfATruncatedMailFileAreEmpty) {
    open_mail({long_message(3000), {"General", 2, "Bob", "All", "Short", {"b"}}});
    // The Mail file loses its end while the reader runs.
    std::string text = mail_dir_file(kMailName);
    size_t cut = text.find("line 1000\r\n");
    ASSERT_NE(cut, std::string::npos);
    dir().write(std::string("qvmail/") + kMailName, text.substr(0, cut + 11));
    at(2, [&] {
        for (int row = 1; row <= 23; ++row) EXPECT_EQ(viewer_row(row), padded("")) << row;
    });
    at(3, [&] { EXPECT_EQ(viewer_row(23), padded("line 17")); });
    at(4, [&] {
        for (int row = 1; row <= 23; ++row) EXPECT_EQ(viewer_row(row), padded("")) << row;
    });
    run_list({keys::Enter, keys::End, keys::Home, key('+'), keys::Esc, keys::Esc});
}

TEST_F(LineCacheTest, ALineCountPastTheEndOfTheFileGivesEmptyRows) {
    open_mail({{"General", 1, "Ann", "All", "Short", {"only line"}}});
    message(0).line_count += 30;
    at(1, [&] {
        EXPECT_EQ(viewer_row(7), padded("only line"));
        EXPECT_EQ(viewer_row(8), padded(std::string(35, ' ') + "*---**---*"));
        for (int row = 9; row <= 23; ++row) EXPECT_EQ(viewer_row(row), padded("")) << row;
    });
    run_list({keys::Enter, keys::Esc, keys::Esc});
}
