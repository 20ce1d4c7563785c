// The viewer on screens of other sizes than 80x25: the 24 rows of the common
// terminal, a terminal made too small while a message is shown, and wide
// screens.
#include <gtest/gtest.h>

#include "platform/keys.h"
#include "reader/mail/message_index.h"
#include "tests/reading/reading_fixture.h"

using namespace reading_test;

namespace {

Msg long_message(int body_lines) {
    Msg m{"General", 1, "Ann", "All", "Long", {}};
    for (int i = 1; i <= body_lines; ++i) m.body.push_back("Line " + std::to_string(i));
    return m;
}

class ViewerOn80x24 : public ReadingTest {
protected:
    ViewerOn80x24() : ReadingTest(24, 80) {}
};

class ViewerOnAWideScreen : public ReadingTest {
protected:
    ViewerOnAWideScreen() : ReadingTest(25, 200) {}
};

}  // namespace

TEST_F(ViewerOn80x24, LastLineOfTheMessageIsOnTheBottomRow) {
    // 6 header lines and 40 of text: 46 lines, 22 to a page under the status line.
    open_mail({long_message(40)});
    at(1, [&] {
        EXPECT_EQ(viewer_row(1).substr(0, 9), "   Area: ");
        EXPECT_EQ(viewer_row(22).substr(0, 8), "Line 16 ");
    });
    at(2, [&] {
        EXPECT_EQ(session().row(23).substr(0, 8), "Line 40 ") << session().screen().dump();
        EXPECT_EQ(session().row(22).substr(0, 8), "Line 39 ");
    });
    // Down one line at a time ends on the same last page.
    at(3, [&] { EXPECT_EQ(viewer_row(1).substr(0, 9), "   Area: "); });
    at(3 + 24, [&] {
        EXPECT_EQ(session().row(23).substr(0, 8), "Line 40 ");
        EXPECT_EQ(viewer_row(1).substr(0, 7), "Line 19");
    });
    keys({keys::Enter, keys::End, keys::Home});
    for (int i = 0; i < 24; ++i) keys({keys::Down});
    run_list({keys::Down, keys::Esc, keys::Esc});
    EXPECT_EQ(term().bells(), 0);
}

TEST_F(ViewerOn80x24, TooSmallATerminalActsOnNoKeyAndGivesTheMessageBack) {
    open_mail({long_message(40)});
    std::vector<platform::Cell> shown;
    at(1, [&] { shown = session().screen().cells(); });
    at(2, [&] {
        EXPECT_EQ(session().screen().cells(), shown) << session().screen().dump();
        ASSERT_EQ(term().notices().size(), 1u);
        EXPECT_EQ(term().notices()[0], "Tavrin needs a terminal of at least 80x24 (this one is 80x20)");
    });
    keys({keys::Enter});
    // Kill and Esc typed at the notice must not reach the viewer.
    term().queue_resize(20, 80);
    keys({key('k'), keys::Esc, keys::End});
    term().queue_resize(24, 80);
    run_list({keys::Home, keys::Esc, keys::Esc});
    EXPECT_EQ(term().keys_dropped(), 3);
    EXPECT_FALSE(message(0).flags & tavrin::kKilled);
}

TEST_F(ViewerOn80x24, TooSmallATerminalInTheSaveQuestionLosesNothingTyped) {
    open_mail({long_message(2)});
    keys({keys::Enter, key('s')});
    type("box");
    term().queue_resize(23, 79);
    type("zz");
    keys({keys::Esc, keys::Enter});
    term().queue_resize(24, 80);
    type(".txt");
    run_list({keys::Enter, keys::Esc, keys::Esc});
    EXPECT_EQ(term().keys_dropped(), 4);
    EXPECT_EQ(term().notices().at(0), "Tavrin needs a terminal of at least 80x24 (this one is 79x23)");
    EXPECT_NE(mail_dir_file("box.txt").find("Line 2"), std::string::npos);
}

TEST_F(ViewerOnAWideScreen, StatusLineRunsToTheLastColumnButOne) {
    open_mail({long_message(2)});
    at(1, [&] {
        const std::string line = session().text(1, 0, 200);
        EXPECT_EQ(line.find_last_of('\xC4'), 198u) << line;
        EXPECT_EQ(line[199], ' ');
    });
    run_list({keys::Enter, keys::Esc, keys::Esc});
}
