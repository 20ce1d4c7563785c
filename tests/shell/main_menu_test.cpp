/*
 * Runs the whole reader through reader_main on a scripted terminal and checks the main menu's
 * first screen, its colours, the exit box and the mail directory. A test prepares the directory or
 * configuration and queues keys that must lead to the exit before it starts the reader. Screen
 * checks sit in a hook called before a key is read, which uses keys_read() to tell the moment; the
 * state left in reader() and config() is checked after the return.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "platform/dos.h"
#include "platform/keys.h"
#include "reader/shell/configuration.h"
#include "reader/shell/main_menu.h"
#include "reader/shell/reader.h"
#include "tests/support/reader_fixture.h"

using namespace tavrin;
using testing_support::write_file;

namespace {

class MainMenuTest : public testing_support::ReaderTest {
protected:
    // Runs the reader with the keys queued; returns its exit status.
    int run_reader(const char* arg = nullptr) {
        // reader_main takes writable strings, hence the local arrays. The zero fill and the limit
        // of 31 copied characters keep a1 terminated; without an argument argc stays 1 and a1 is
        // not counted.
        char prog[] = "tavrin";
        char a1[32] = {};
        char* argv[] = {prog, a1, nullptr};
        int argc = 1;
        if (arg) {
            std::strncpy(a1, arg, sizeof a1 - 1);
            argc = 2;
        }
        return reader_main(argc, argv);
    }
};

}  // namespace

TEST_F(MainMenuTest, StartUpScreenMenuAndExit) {
    dos::make_directory("qvmail");
    keys({keys::key_of_char('x')});
    // Stop at the Confirm box and look at the screen under it.
    term().set_before_key([&] {
        // One key read means the x has opened the box and its answer is still awaited.
        if (term().keys_read() != 1) return;
        EXPECT_NE(session().row(12).find("Exit Tavrin (Y/N)? "), std::string::npos) << session().screen().dump();
        EXPECT_EQ(session().attr(12, 33), 0x4E);
    });
    keys({keys::Enter});
    EXPECT_EQ(run_reader(), 0);
    EXPECT_STREQ(reader().shell.farewell, "Thanks for using Tavrin!\n");
    EXPECT_EQ(dos::current_directory(), reader().shell.start_directory);
}

TEST_F(MainMenuTest, StartUpTextAndMenuColours) {
    dos::make_directory("qvmail");
    term().set_before_key([&] {
        // These texts and colours belong to the untouched menu, so later waits in the run are
        // skipped.
        if (term().keys_read() != 0) return;
        EXPECT_EQ(session().text(9, 25, 25), "     Tavrin  Version 1.0a");
        EXPECT_EQ(session().text(10, 25, 26), "    QV Offline Mail Reader");
        EXPECT_EQ(session().text(13, 31, 17), "Press F1 for help");
        EXPECT_EQ(session().attr(9, 30), 0x7F);
        EXPECT_EQ(session().attr(13, 31), 0x71);
        EXPECT_EQ(session().attr(20, 5), 0x7F);
        EXPECT_EQ(session().text(0, 1, 5), "Board");
        EXPECT_EQ(session().attr(0, 0), 0x2B);
        // No host list: Board disabled; no packets: Unpack and Open disabled.
        EXPECT_EQ(session().attr(0, 1), 0x2B);
        EXPECT_EQ(session().attr(0, 8), 0x2B);
        EXPECT_EQ(session().attr(0, 21), 0x2B);
        EXPECT_EQ(session().attr(0, 46), 0x2E);
    });
    // The n refuses the exit, so the menu must come back and accept a second x before y ends the
    // run.
    keys({keys::key_of_char('x'), keys::key_of_char('n'), keys::key_of_char('x'), keys::key_of_char('y')});
    EXPECT_EQ(run_reader(), 0);
}

TEST_F(MainMenuTest, MonochromeLetterGivesTheMonochromeSet) {
    dos::make_directory("qvmail");
    term().set_before_key([&] {
        if (term().keys_read() == 0) {
            EXPECT_EQ(session().attr(0, 0), 0x07);
        }
    });
    keys({keys::key_of_char('x'), keys::Enter});
    EXPECT_EQ(run_reader("/m"), 0);
}

TEST_F(MainMenuTest, RelativeMailDirectoryIsKeptAsTheFullPathEntered) {
    dos::make_directory("qvmail");
    keys({keys::key_of_char('x'), keys::Enter});
    EXPECT_EQ(run_reader(), 0);
    std::string expected = dos::current_directory();  // back in the start directory
    EXPECT_EQ(reader().shell.mail_directory, expected + "\\qvmail");
}

TEST_F(MainMenuTest, MailDirectoryFieldWithoutTerminatorEndsAtItsField) {
    // The name fills the field to its last byte and leaves no room for a terminating null.
    std::string name(sizeof config().mail_directory, 'q');
    dos::make_directory(name);
    std::memcpy(config().mail_directory, name.data(), name.size());
    // With a different letter here, a read that ran on into this field would show as e's in the
    // path.
    std::memset(config().editor, 'e', sizeof config().editor - 1);
    keys({keys::key_of_char('x'), keys::Enter});
    EXPECT_EQ(run_reader(), 0);
    EXPECT_EQ(reader().shell.mail_directory, reader().shell.start_directory + "\\" + name);
}

TEST_F(MainMenuTest, MailDirectoryThatCannotBeEnteredFallsBackToDot) {
    // No qvmail directory here.
    term().set_before_key([&] {
        if (term().keys_read() == 0) {
            EXPECT_NE(session().screen().dump().find("Cannot change to mail directory"), std::string::npos);
        }
    });
    // The error box throws away keys typed ahead. None marks a pause, so the Esc after it counts
    // as typed with the box already open.
    keys({keys::None, keys::Esc, keys::key_of_char('x'), keys::Enter});
    EXPECT_EQ(run_reader(), 0);
    EXPECT_STREQ(config().mail_directory, ".");
}

TEST_F(MainMenuTest, DisabledItemKeysAreSwallowedAndPackRuleFollowsSideFiles) {
    dos::make_directory("qvmail");
    write_file(dir().path() + "/qvmail/20ef6600._01", "x");
    term().set_before_key([&] {
        if (term().keys_read() == 0) {
            EXPECT_EQ(session().attr(0, 32), 0x2E) << "Pack replies enabled";
        }
    });
    // If u or o opened anything, the x and Enter would go there and not to the menu and its
    // Confirm box.
    keys({keys::key_of_char('u'), keys::key_of_char('o'), keys::key_of_char('x'), keys::Enter});
    EXPECT_EQ(run_reader(), 0);
}
