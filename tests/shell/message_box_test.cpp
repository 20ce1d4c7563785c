/*
 * Checks the error and confirm boxes, the file opener that reports through the error box, and the
 * running of outside programs. The calls block until a key answers them, so keys are queued first
 * and the screen is examined from a hook that runs while the call waits. Where a box stands
 * depends on the cursor or on the length of its text, and a text too wide for a box goes to the
 * bottom row. After the call the tests look at what is left: the cursor, the cleared row or the
 * restored screen.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "platform/keys.h"
#include "platform/window_kit.h"
#include "reader/shell/message_box.h"
#include "reader/shell/program_run.h"
#include "reader/shell/reader.h"
#include "tests/support/reader_fixture.h"

using namespace tavrin;

namespace {
class MessageBoxTest : public testing_support::ReaderTest {};
}  // namespace

// The box is three rows high and opens two rows below the cursor while it fits in the 25 rows.
// From row 20 it takes rows 22 to 24; from row 21 it would end on row 25, so its top goes four
// rows above the cursor, to 17.
TEST_F(MessageBoxTest, ErrorBoxBelowTheCursorThenAboveItPastRowTwenty) {
    struct Case {
        int cursor_row;
        int box_top;
    } cases[] = {{5, 7}, {20, 22}, {21, 17}};
    for (const auto& c : cases) {
        kit::cursor_to(c.cursor_row, 10);
        term().set_before_key([&] {
            EXPECT_EQ(session().text(c.box_top + 1, 11, 10), " Bad thing") << c.cursor_row;
            EXPECT_EQ(session().attr(c.box_top + 1, 12), 0x4E);
            EXPECT_EQ(session().attr(c.box_top, 10), 0x4F);
            EXPECT_NE(session().row(c.box_top).find("[ Error ]"), std::string::npos);
        });
        // The pause mark keeps the Esc from being thrown away with the keys typed ahead.
        keys({keys::None, keys::Esc});
        show_error("Bad thing");
        // The hook refers to this pass's case, so it is removed before the next pass.
        term().set_before_key(nullptr);
        EXPECT_EQ(kit::cursor_row(), c.cursor_row);
    }
    EXPECT_EQ(term().bells(), 3);
}

TEST_F(MessageBoxTest, ErrorBoxSlidesLeftAtTheRightEdgeAndFallsBackWhenTooWide) {
    kit::cursor_to(2, 75);
    // The left border would be at the cursor's column 75, but the box has to end by column 79. It
    // moves left to column 72, which puts the text at 73.
    term().set_before_key([&] { EXPECT_EQ(session().text(5, 73, 5), " Oops"); });
    keys({keys::None, keys::Esc});
    show_error("Oops");
    std::string wide(90, 'w');
    term().set_before_key([&] {
        EXPECT_EQ(session().text(24, 0, 80), std::string(80, 'w'));
        EXPECT_EQ(session().attr(24, 0), 0x71);
    });
    keys({keys::Esc});  // the bottom-row fall-back does not flush
    show_error(wide.c_str());
    term().set_before_key(nullptr);
    // The fall-back row is blanked again once the key is read.
    EXPECT_EQ(session().text(24, 0, 3), "   ");
}

TEST_F(MessageBoxTest, KeysTypedBeforeTheErrorDoNotCloseIt) {
    // Typed ahead (no pause mark in the script): thrown away, so the script runs dry.
    keys({keys::Esc});
    EXPECT_THROW(show_error("Wait"), platform::ScriptExhausted);
}

TEST_F(MessageBoxTest, ConfirmBoxAnswers) {
    struct Case {
        uint16_t key;
        bool yes;
    } cases[] = {
        {keys::Enter, true}, {keys::key_of_char('y'), true}, {keys::key_of_char('Y'), true},
        {keys::Esc, false},  {keys::key_of_char('n'), false},
    };
    for (const auto& c : cases) {
        // The answer is queued with no pause mark: unlike the error box, the confirm box accepts a
        // key typed ahead.
        term().queue_key(c.key);
        EXPECT_EQ(ask_confirm("Exit Tavrin"), c.yes) << std::hex << c.key;
    }
    // Other keys are ignored until an answer comes.
    keys({keys::key_of_char('q'), keys::Down, keys::key_of_char('N')});
    EXPECT_FALSE(ask_confirm("Kill message"));
}

TEST_F(MessageBoxTest, ConfirmBoxLayout) {
    term().set_before_key([&] {
        // w = 11 + 14 = 25; columns (79 - 25) / 2 = 27 to 52; rows 11 to 13.
        EXPECT_EQ(session().ch(11, 27), 0xC9);
        // The right border is w columns past the left one, so the box covers w + 1 columns, here
        // 26.
        EXPECT_EQ(session().ch(13, 52), 0xBC);
        EXPECT_EQ(session().text(12, 28, 21), "  Exit Tavrin (Y/N)? ");
        EXPECT_EQ(session().attr(12, 30), 0x4E);
        EXPECT_EQ(session().attr(11, 27), 0x4F);
        EXPECT_NE(session().row(11).find(" Confirm "), std::string::npos);
        EXPECT_TRUE(session().screen().cursor_visible());
    });
    keys({keys::Esc});
    ask_confirm("Exit Tavrin");
    EXPECT_FALSE(session().screen().cursor_visible());
}

TEST_F(MessageBoxTest, ConfirmBoxTooWideAsksOnTheBottomRow) {
    // 66 + 14 columns: the box would need 81 of the 80.
    std::string question(66, 'q');
    struct Case {
        uint16_t key;
        bool yes;
    } cases[] = {{keys::key_of_char('n'), false}, {keys::Enter, true}, {keys::Esc, false}};
    for (const auto& c : cases) {
        keys({keys::key_of_char('q'), c.key});
        // keys_read() keeps counting from pass to pass, so the first wait of this call is
        // recognised by the count taken just before it.
        int before = term().keys_read();
        term().set_before_key([&] {
            if (term().keys_read() == before) {
                EXPECT_EQ(session().text(24, 0, 75), " " + question + " (Y/N)? ");
                EXPECT_EQ(session().attr(24, 0), 0x71);
                EXPECT_TRUE(session().screen().cursor_visible());
                // One space, 66 letters and the 8 characters of the Y/N prompt fill columns 0 to
                // 74, so the cursor waits on 75. The q queued first is ignored here too, and the
                // prompt stays until the real answer.
                EXPECT_EQ(kit::cursor_col(), 75);
            }
        });
        EXPECT_EQ(ask_confirm(question.c_str()), c.yes) << std::hex << c.key;
        // The hook refers to locals of this pass and must not outlive it.
        term().set_before_key(nullptr);
        EXPECT_EQ(session().text(24, 0, 80), std::string(80, ' '));
        EXPECT_FALSE(session().screen().cursor_visible());
    }
}

TEST_F(MessageBoxTest, OpenOrReportNamesTheFile) {
    term().set_before_key([&] { EXPECT_NE(session().screen().dump().find("Cannot open nothere.txt"), std::string::npos); });
    keys({keys::None, keys::Esc});
    // The null pointer comes back after the error box is closed, so the caller has nothing more to
    // report.
    EXPECT_EQ(open_or_report("nothere.txt", "rb"), nullptr);
}

TEST_F(MessageBoxTest, ProgramRunRestoresTheScreenAndReportsStatus) {
    kit::put_text(5, 5, "keep me", 0x1E);
    reader().shell.start_attr = 0x07;
    dir().write("ok.sh", "#!/bin/sh\nexit 3\n");
    std::string ok = dir().path() + "/ok.sh";
    ::chmod(ok.c_str(), 0755);
    // This key answers the pause after the program; the pause needs no pause mark before it.
    keys({keys::Esc});
    EXPECT_EQ(run_program(ok.c_str(), {"x"}, true, ""), 3);
    EXPECT_NE(term().pause_lines().find("Hit any key to continue ..."), std::string::npos);
    EXPECT_EQ(session().text(5, 5, 7), "keep me");
    EXPECT_EQ(session().attr(5, 5), 0x1E);
    // A program that cannot be started gives -1, apart from an exit status such as the 3 above. No
    // key is queued, so this call must return without waiting for one.
    EXPECT_EQ(run_program("no-such-program-here", {"x"}, false, nullptr), -1);
    EXPECT_EQ(session().text(5, 5, 7), "keep me");
}
