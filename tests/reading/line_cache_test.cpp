/*
 * Shows messages in the viewer and compares whole screen rows with the text expected there, for
 * lines that wrap, long messages, a mail file changed underneath and a missing offset table. Six
 * header lines come first, so with the message at its top the body starts on row 7, and the last
 * text row is 23. Keys are run by run_list, and at(n) checks the screen after n of them. The tests
 * that change the mail file or the index do so after open_mail, so that the two disagree.
 */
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

// Words of a stored line, `count` characters long ("w001 w002 ...").
std::string words(size_t count) {
    std::string out;
    // Each word takes five characters with its blank. A blank at the cut becomes x, because a
    // trailing blank would not show on the screen: 250 characters end in "w050x". The count must
    // be above zero.
    for (int i = 1; out.size() < count; ++i) {
        char w[16];
        std::snprintf(w, sizeof w, "w%03d ", i);
        out += w;
    }
    out.resize(count);
    if (out.back() == ' ') out.back() = 'x';
    return out;
}

TEST_F(LineCacheTest, ALongLineIsShownWholeAndTheTaglineAfterItIsReachable) {
    // Sixteen words with their blanks fill 80 columns, so the 50 words take rows of 16, 16, 16 and
    // 2. With 6 header lines, 30 numbered ones and the tagline that makes 41 rows, while the index
    // counts 6 + 2 + 30 + 1 = 39.
    const std::string stored = words(250);
    Msg m{"General", 1, "Ann", "All", "Wide", {stored}};
    for (int i = 1; i <= 30; ++i) m.body.push_back("line " + std::to_string(i));
    m.body.push_back("--- Tagline: the last words");
    open_mail({m});
    // The index counts the stored line in pieces of 199: fewer lines than rows.
    ASSERT_EQ(message(0).line_count, 39u);
    at(1, [&] {
        std::string joined;
        for (int row = 7; row <= 10; ++row) {
            std::string r = viewer_row(row);
            while (!r.empty() && r.back() == ' ') r.pop_back();
            EXPECT_LE(r.size(), 80u);
            EXPECT_NE(r.front(), ' ') << row;
            joined += (joined.empty() ? "" : " ") + r;
        }
        EXPECT_EQ(joined, stored) << session().screen().dump();
        EXPECT_EQ(viewer_row(11), padded("line 1"));
        EXPECT_NE(status_line().find("39 lines"), std::string::npos) << status_line();
    });
    at(2, [&] {
        EXPECT_EQ(viewer_row(23), padded("--- Tagline: the last words")) << session().screen().dump();
        EXPECT_EQ(viewer_row(22), padded("line 30"));
    });
    // PgDn from the top shows the last 19 rows; Down does not scroll past the end.
    for (int n : {4, 5}) {
        // PgDn moves on by 22 rows and keeps one, which leaves 41 - 22 = 19 of them.
        at(n, [&] {
            EXPECT_EQ(viewer_row(19), padded("--- Tagline: the last words")) << session().screen().dump();
            EXPECT_EQ(viewer_row(20), padded(""));
        });
    }
    run_list({keys::Enter, keys::End, keys::Home, keys::PgDn, keys::Down, keys::Esc, keys::Esc});
}

struct WrapCase {
    const char* what;
    std::string stored;
    std::vector<std::string> rows;  // as the screen shows them
};

class WrapTest : public LineCacheTest, public ::testing::WithParamInterface<WrapCase> {};

TEST_P(WrapTest, StoredLinesWrapAtTheLastBlankElseAtTheEdge) {
    const WrapCase& c = GetParam();
    open_mail({{"General", 1, "Ann", "All", "Wrap", {c.stored, "after"}}});
    at(1, [&] {
        // Finding "after" directly below the expected rows shows that wrapping made no row too
        // many.
        int row = 7;
        for (const std::string& expected : c.rows) EXPECT_EQ(viewer_row(row++), padded(expected)) << session().screen().dump();
        EXPECT_EQ(viewer_row(row++), padded("after"));
        EXPECT_EQ(viewer_row(row), padded(""));
    });
    run_list({keys::Enter, keys::Esc, keys::Esc});
}

const std::string x79(79, 'x'), x80(80, 'x'), z100(100, 'z');

// A blank that is the 81st character is dropped and the row keeps all 80. The tab case stores 77
// characters, which would fit, but takes 84 columns when shown, so it wraps. Blanks at the start
// of a line are no place to break, so the long word is cut after 76 characters.
INSTANTIATE_TEST_SUITE_P(
    Cases, WrapTest,
    ::testing::Values(
        WrapCase{"fits", "short line", {"short line"}},
        WrapCase{"no blank: cut at the edge", std::string(200, 'q'),
                 {std::string(80, 'q'), std::string(80, 'q'), std::string(40, 'q')}},
        WrapCase{"a blank just past the edge", x80 + " next", {x80, "next"}},
        WrapCase{"the last blank before the edge", x79 + " ab", {x79, "ab"}},
        WrapCase{"blanks at the break are dropped", "word" + std::string(60, ' ') + std::string(30, 'y'),
                 {"word", std::string(30, 'y')}},
        WrapCase{"trailing blanks make no row", "text" + std::string(120, ' '), {"text"}},
        WrapCase{"indentation before a long word", "    " + z100, {"    " + z100.substr(0, 76), z100.substr(76)}},
        WrapCase{"tabs count as they expand", "\tb" + std::string(70, 'c') + " tail",
                 {"        b" + std::string(70, 'c'), "tail"}},
        WrapCase{"a line that fills the old line buffer", std::string(99, 'y'), {std::string(80, 'y'), std::string(19, 'y')}}));

TEST_F(LineCacheTest, EndPageUpAndHomeFindEachOffsetOnce) {
    open_mail({long_message(1000)});
    at(2, [&] {
        EXPECT_EQ(viewer_row(23), padded("line 994")) << session().screen().dump();
        EXPECT_EQ(viewer_row(1), padded("line 972"));
    });
    // This is after End, 44 times PgUp and Home. The counts depend on the length of the message
    // and not on how many keys were pressed, because an offset once found is kept.
    at(47, [&] {
        EXPECT_EQ(viewer_row(1), padded("   Area: General"));
        // Each row's start once, and where the message ends.
        EXPECT_EQ(cache().offsets_found, 1000u);
        // Every row read once for its text, and at most once more to find where the next begins.
        EXPECT_LE(cache().line_reads, 1001u + 1000u);
        EXPECT_NE(cache().entries, nullptr);
    });
    keys({keys::Enter, keys::End});
    for (int i = 0; i < 44; ++i) keys({keys::PgUp});
    run_list({keys::Home, keys::Esc, keys::Esc});
}

TEST_F(LineCacheTest, WithoutTheTableEveryLineIsReadAgainAndStillRight) {
    open_mail({long_message(300)});
    // The limit is set to what is already in use, so there is no room for the table and the viewer
    // has to work from the file alone.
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

TEST_F(LineCacheTest, ATruncatedMailFileEndsTheMessageWhereTheFileEnds) {
    open_mail({long_message(3000), {"General", 2, "Bob", "All", "Short", {"b"}}});
    // The Mail file loses its end while the reader runs.
    std::string text = mail_dir_file(kMailName);
    size_t cut = text.find("line 1000\r\n");
    ASSERT_NE(cut, std::string::npos);
    dir().write(std::string("qvmail/") + kMailName, text.substr(0, cut + 11));
    at(2, [&] { EXPECT_EQ(viewer_row(23), padded("line 1000")) << session().screen().dump(); });
    at(3, [&] { EXPECT_EQ(viewer_row(23), padded("line 17")); });
    at(4, [&] {
        for (int row = 1; row <= 23; ++row) EXPECT_EQ(viewer_row(row), padded("")) << row;
    });
    run_list({keys::Enter, keys::End, keys::Home, key('+'), keys::Esc, keys::Esc});
}

TEST_F(LineCacheTest, TheSeparatorEndsTheMessageWhateverTheLineCount) {
    open_mail({{"General", 1, "Ann", "All", "Short", {"only line", "", "", "last"}, }});
    // With the count 30 too high, the separator has to end the text. The two empty lines inside
    // the message still take rows 8 and 9.
    message(0).line_count += 30;
    at(1, [&] {
        EXPECT_EQ(viewer_row(7), padded("only line"));
        EXPECT_EQ(viewer_row(10), padded("last"));
        for (int row = 11; row <= 23; ++row) EXPECT_EQ(viewer_row(row), padded("")) << row;
    });
    run_list({keys::Enter, keys::Esc, keys::Esc});
}

// Blank lines before the separator were never part of the text.
TEST_F(LineCacheTest, BlankLinesBeforeTheSeparatorMakeNoRows) {
    open_mail({{"General", 1, "Ann", "All", "Short", {"text"}}});
    std::string mail = mail_dir_file(kMailName);
    size_t sep = mail.find("text\r\n");
    ASSERT_NE(sep, std::string::npos);
    // An empty line, one of three blanks and another empty one go in behind the 6 bytes of the
    // text line. End must leave the header on row 1.
    mail.insert(sep + 6, "\r\n   \r\n\r\n");
    dir().write(std::string("qvmail/") + kMailName, mail);
    at(2, [&] {
        EXPECT_EQ(viewer_row(1), padded("   Area: General")) << session().screen().dump();
        EXPECT_EQ(viewer_row(7), padded("text"));
    });
    run_list({keys::Enter, keys::End, keys::Esc, keys::Esc});
}
