// A terminal that changes size wherever the user is: each window is laid
// out again and drawn in full, lists keep their selection on the page, the
// viewer keeps its top row (wrapped anew), forms keep their text and boxes
// stay open.
#include <gtest/gtest.h>

#include "platform/keys.h"
#include "reader/mail/area_list.h"
#include "reader/shell/configuration.h"
#include "reader/shell/message_box.h"
#include "reader/shell/reader.h"
#include "reader/shell/selection_list.h"
#include "tests/reading/reading_fixture.h"

using namespace reading_test;
using tavrin::reader;

namespace {

// Puts a blank after every word. words(25) is 9 * 6 + 16 * 7 = 166 characters, so a body line
// built on it is too long for one row even at 132 columns.
std::string words(int n) {
    std::string s;
    for (int i = 1; i <= n; ++i) s += "word" + std::to_string(i) + " ";
    return s;
}

// Only the first message gets a body long enough to page through; its closing line has a wording
// of its own, so a test can tell the true end from any other line. That body is reached through
// all[0], so count must be at least 1.
std::vector<Msg> many(int count) {
    std::vector<Msg> all;
    for (int i = 1; i <= count; ++i)
        all.push_back({"General", i, "Sender " + std::to_string(i), "All", "Subject " + std::to_string(i), {"x"}});
    for (int i = 1; i <= 60; ++i) all[0].body.push_back("Line " + std::to_string(i) + " " + words(25));
    all[0].body.push_back("The last line");
    return all;
}

class ResizeTest : public ReadingTest {
protected:
    ResizeTest() : ReadingTest(60, 132) {}
    // The screen's row that shows the text, or -1.
    int row_of(const std::string& text) {
        for (int r = 0; r < session().screen().rows(); ++r)
            if (session().row(r).find(text) != std::string::npos) return r;
        return -1;
    }
    // Nothing drawn outside the screen: the frames of the message list end on it.
    void expect_whole_list(int rows, int cols) {
        EXPECT_EQ(session().screen().rows(), rows);
        EXPECT_EQ(session().screen().cols(), cols);
        // The bottom corners of the frame: at 24x80 they must be on row 21, in columns 2 and 78.
        EXPECT_EQ(session().ch(rows - 3, 2), 0xD4) << session().screen().dump();
        EXPECT_EQ(session().ch(rows - 3, cols - 2), 0xBE);
    }
};

}  // namespace

TEST_F(ResizeTest, MessageListKeepsItsSelectionOnThePageThroughShrinkAndGrow) {
    open_mail(many(100));
    // End goes to message 100 and five Ups lead back to 95. At 60 rows the page holds 51 messages,
    // 50 to 100 from row 6 on, which puts 95 on row 6 + 45. The first resize has not been taken in
    // yet.
    at(6, [&] { EXPECT_EQ(row_of("Subject 95 "), 6 + 45); });
    at(7, [&] {
        expect_whole_list(24, 80);
        int r = row_of("Subject 95 ");
        // 24 rows leave room for 15 messages, on rows 6 to 20.
        EXPECT_EQ(r, 20) << "on the last row of the shorter page";
        EXPECT_EQ(session().attr(r, 3), tavrin::colour(common::SelectWindows, common::SelectionBar));
        EXPECT_NE(session().row(0).find("View"), std::string::npos) << "the bar drawn again";
    });
    at(8, [&] {
        expect_whole_list(50, 200);
        int r = row_of("Subject 95 ");
        // Growing leaves the selection on row 20 instead of moving it back to where it was at 60
        // rows.
        EXPECT_EQ(r, 20);
        EXPECT_EQ(session().attr(r, 3), tavrin::colour(common::SelectWindows, common::SelectionBar));
        EXPECT_EQ(session().text(5, 3, 49), "   Msg# From             To               Subject");
    });
    keys({keys::End});
    for (int i = 0; i < 5; ++i) keys({keys::Up});
    term().queue_resize(24, 80);
    // None moves nothing, but it counts as a key, so at(7) has a moment after the resize and
    // before the next one.
    keys({keys::None});
    term().queue_resize(50, 200);
    keys({keys::None});
    run_list({keys::Esc});
    EXPECT_EQ(reader().reading.message_list.selected, 94);
}

TEST_F(ResizeTest, ViewerKeepsItsTopRowWrappedAnewAndTheLastLineReachable) {
    open_mail(many(3));
    // Filled by the check at(2) and compared in at(3), so it has to outlive both lambdas.
    std::string top;
    at(2, [&] {
        top = session().row(2).substr(0, 8);
        EXPECT_EQ(top.substr(0, 5), "Line ");
    });
    at(3, [&] {
        // At 80 columns a line takes two rows; the top row is still the row the line begins.
        EXPECT_EQ(session().row(2).substr(0, 8), top) << session().screen().dump();
        EXPECT_EQ(session().row(2).size(), 80u);
    });
    at(5, [&] { EXPECT_EQ(session().row(23).substr(0, 13), "The last line") << session().screen().dump(); });
    at(8, [&] {
        EXPECT_EQ(session().row(59).substr(0, 13), "The last line") << session().screen().dump();
        EXPECT_EQ(session().row(1).find_last_of('\xC4'), 130u);
    });
    keys({keys::Enter, keys::PgDn});
    term().queue_resize(24, 80);
    // Home leaves the last page first, so End has to find it again with the lines wrapped for the
    // new width.
    keys({keys::None, keys::Home, keys::End});
    term().queue_resize(60, 132);
    run_list({keys::None, keys::Home, keys::End, keys::Esc, keys::Esc});
}

TEST_F(ResizeTest, TheMailboxQuestionKeepsWhatWasTyped) {
    open_mail(many(3));
    // Enter, s and the three letters make five keys and None the sixth, so this looks at the new
    // size before ".txt" is typed.
    at(6, [&] {
        EXPECT_EQ(session().screen().rows(), 24);
        EXPECT_NE(session().row(9).find("box"), std::string::npos) << session().screen().dump();
    });
    keys({keys::Enter, key('s')});
    type("box");
    term().queue_resize(24, 80);
    keys({keys::None});
    type(".txt");
    run_list({keys::Enter, keys::Esc, keys::Esc});
    // The file exists under this name only if the parts typed before and after the resize were
    // joined.
    EXPECT_NE(mail_dir_file("box.txt").find("Line 60"), std::string::npos);
}

TEST_F(ResizeTest, AConfirmBoxStaysOpenInTheMiddleOfTheNewSize) {
    open_mail(many(3));
    kit::cursor_to(0, 0);
    std::vector<int> rows;
    // Notes the row of the question at every call of the hook; the four entries expected below are
    // two at the old size and two at the new.
    term().set_before_key([&] { rows.push_back(row_of("Kill reply (Y/N)? ")); });
    keys({keys::None});
    term().queue_resize(25, 100);
    keys({keys::None, key('y')});
    EXPECT_TRUE(tavrin::ask_confirm("Kill reply"));
    EXPECT_EQ(session().screen().rows(), 25);
    // Centred on 60 rows, then on 25; its left edge where it is at 80 columns.
    const std::vector<int> expected = {29, 29, 12, 12};
    EXPECT_EQ(rows, expected);
    EXPECT_EQ(row_of("Kill reply"), -1) << "closed after the answer";
}

TEST_F(ResizeTest, AreaListKeepsItsSelectionAndWidensItsRows) {
    std::vector<Msg> all = many(3);
    for (int a = 1; a <= 9; ++a) all.push_back({"Area " + std::to_string(a), 1, "Ann", "All", "Hi", {"x"}});
    open_mail(all);
    tavrin::SelectionList* list = tavrin::show_area_list();
    ASSERT_NE(list, nullptr);
    // The list is run directly and not through the fixture's run_list, so the check uses the
    // terminal's hook and picks its own moment: three Downs and None have been read, Enter has
    // not.
    term().set_before_key([&] {
        if (term().keys_read() != 4) return;
        int r = row_of("Area 3 ");
        ASSERT_GT(r, 0) << session().screen().dump();
        EXPECT_EQ(session().attr(r, 3), tavrin::colour(common::SelectWindows, common::SelectionBar));
        EXPECT_EQ(session().ch(r, 73), 0xB3) << "the frame at 80 columns";
        EXPECT_EQ(session().text(7, 2, 71).find("Msgs"), 43u);
    });
    keys({keys::Down, keys::Down, keys::Down});
    term().queue_resize(24, 80);
    keys({keys::None, keys::Enter});
    EXPECT_EQ(tavrin::run_list(*list), 0x0D);
    // General is index 0, so three Downs end on Area 3 at index 3.
    EXPECT_EQ(list->selected, 3);
}
