// The reader's shell on the 24 rows of the common terminal, and on a
// terminal below 80x24.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>

#include "platform/dos.h"
#include "platform/keys.h"
#include "platform/window_kit.h"
#include "reader/shell/main_menu.h"
#include "reader/shell/message_box.h"
#include "reader/shell/program_run.h"
#include "reader/shell/reader.h"
#include "tests/support/reader_fixture.h"

using namespace tavrin;

namespace {

class ShellOn80x24 : public testing_support::ReaderTest {
protected:
    // The base fixture takes rows before columns.
    ShellOn80x24() : ReaderTest(24, 80) {}
};

// Begins at the fixture's default size; the test shrinks the terminal itself before the reader
// starts.
class ShellOnASmallTerminal : public testing_support::ReaderTest {};

}  // namespace

TEST_F(ShellOn80x24, ErrorBoxStaysOnTheScreen) {
    struct Case {
        int cursor_row;
        // With one row fewer, the turning point comes one row earlier than on 25 rows. From row 19
        // the box takes rows 21 to 23 and just fits; from row 20 it would reach row 24, so it
        // opens at 20 - 4 = 16.
        int box_top;
    } cases[] = {{5, 7}, {19, 21}, {20, 16}, {21, 17}};
    for (const auto& c : cases) {
        kit::cursor_to(c.cursor_row, 10);
        term().set_before_key([&] {
            EXPECT_EQ(session().text(c.box_top + 1, 11, 10), " Bad thing") << c.cursor_row << session().screen().dump();
            EXPECT_NE(session().row(c.box_top).find("[ Error ]"), std::string::npos) << c.cursor_row;
        });
        keys({keys::None, keys::Esc});
        show_error("Bad thing");
        term().set_before_key(nullptr);
    }
}

TEST_F(ShellOn80x24, BoxesThatCannotOpenFallBackToRow23) {
    std::string wide(90, 'w');
    term().set_before_key([&] {
        // Of the 90 letters the first 80 are shown and the rest is cut, with no wrap to another
        // row.
        EXPECT_EQ(session().text(23, 0, 80), std::string(80, 'w'));
        EXPECT_EQ(session().attr(23, 0), 0x71);
    });
    keys({keys::Esc});
    show_error(wide.c_str());
    // The whole row is blanked, not just its beginning, so no letter of the message stays behind.
    EXPECT_EQ(session().row(23), std::string(80, ' '));

    // By the confirm box's rule, 70 + 14 gives 84 and the box would need 85 columns, so the
    // question goes to the bottom row.
    std::string question(70, 'q');
    term().set_before_key([&] { EXPECT_EQ(session().text(23, 0, 4), " qqq"); });
    keys({keys::key_of_char('y')});
    EXPECT_TRUE(ask_confirm(question.c_str()));
    term().set_before_key(nullptr);
    EXPECT_EQ(session().row(23), std::string(80, ' '));
}

TEST_F(ShellOn80x24, ProgramRunsOnAClearedScreenWithThePauseOnTheBottomRow) {
    kit::put_text(5, 5, "keep me", 0x1E);
    reader().shell.start_attr = 0x07;
    dir().write("ok.sh", "#!/bin/sh\nexit 0\n");
    std::string ok = dir().path() + "/ok.sh";
    ::chmod(ok.c_str(), 0755);
    // This wait is the pause after the program: the program has ended, but the saved screen is not
    // back yet.
    term().set_before_key([&] {
        // The prompt is 27 characters long, and 53 blanks complete the 80 columns.
        EXPECT_EQ(session().row(23), "Hit any key to continue ..." + std::string(53, ' '));
        EXPECT_EQ(session().row(5), std::string(80, ' '));
        // The cleared screen takes the colour set in start_attr, not that of the text it replaced.
        EXPECT_EQ(session().attr(5, 5), 0x07);
        EXPECT_EQ(session().screen().cursor_row(), 23);
    });
    keys({keys::Esc});
    EXPECT_EQ(run_program(ok.c_str(), {"x"}, true, ""), 0);
    term().set_before_key(nullptr);
    EXPECT_EQ(session().text(5, 5, 7), "keep me");
}

TEST_F(ShellOnASmallTerminal, NoticeUntilTheTerminalGrowsThenTheWholePicture) {
    dos::make_directory("qvmail");
    // Sizes are given as rows, columns, while the notice prints columns x rows.
    term().set_terminal_size(20, 80);
    // Typed at the notice: an exit that must not happen.
    keys({keys::key_of_char('x'), keys::Enter});
    // Wide enough but still two rows short, so the reader must repeat the notice with the new size
    // and go on waiting.
    term().queue_resize(22, 100);
    keys({keys::Esc});
    // The size is now sufficient. The Esc queued before this still belongs to the notice, while
    // the x and y after it reach the menu.
    term().queue_resize(25, 80);
    keys({keys::key_of_char('x'), keys::key_of_char('y')});
    term().set_before_key([&] {
        // One key read is the x typed after the terminal grew; keys typed at the notice are
        // counted by keys_dropped() instead.
        if (term().keys_read() != 1) return;
        // The start-up picture is whole under the Confirm box.
        EXPECT_EQ(session().text(9, 25, 25), "     Tavrin  Version 1.0a");
        EXPECT_EQ(session().text(0, 1, 5), "Board");
        EXPECT_NE(session().row(12).find("Exit Tavrin (Y/N)? "), std::string::npos);
    });
    char prog[] = "tavrin";
    char* argv[] = {prog, nullptr};
    EXPECT_EQ(reader_main(1, argv), 0);
    // The x, the Enter and the Esc, typed at the two sizes that were too small.
    EXPECT_EQ(term().keys_dropped(), 3);
    const std::vector<std::string> notices = {
        "Tavrin needs a terminal of at least 80x24 (this one is 80x20)",
        "Tavrin needs a terminal of at least 80x24 (this one is 100x22)",
    };
    EXPECT_EQ(term().notices(), notices);
}
