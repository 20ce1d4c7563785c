/*
 * Drives the key reader, the bell and the error popup of the window kit through a ScriptSession,
 * whose terminal hands out queued keys. Each test queues its keys before the call that reads them.
 * A keys::None in the queue is a pause in the typing: it bounds what a flush throws away, and a
 * plain read passes over it. What the popup shows is checked in the set_before_key callback,
 * because the box is gone once the call returns.
 */
#include <gtest/gtest.h>

#include "platform/keys.h"
#include "platform/window_kit.h"
#include "tests/support/script_session.h"

using testing_support::ScriptSession;

namespace {
uint16_t letter(char c) { return keys::key_of_char(static_cast<uint8_t>(c)); }
}  // namespace

TEST(KeyReader, TheHelpKeyRunsTheHandlerAndTheReaderGoesOnWaiting) {
    ScriptSession s;
    int helps = 0;
    uint16_t inside = 0;
    kit::set_help_handler(keys::F1, [&] {
        ++helps;
        inside = kit::read_key();  // F1 inside help reaches help itself
    });
    EXPECT_EQ(kit::help_key(), keys::F1);
    // The outer read takes the first F1 and runs the handler, whose own read gets the second F1 as
    // a plain key; 'a' is left for the outer read.
    s.term().queue_keys({keys::F1, keys::F1, letter('a')});
    EXPECT_EQ(kit::read_key(), letter('a'));
    EXPECT_EQ(helps, 1);
    EXPECT_EQ(inside, keys::F1);

    kit::suspend_help(true);
    s.term().queue_key(keys::F1);
    EXPECT_EQ(kit::read_key(), keys::F1);
    kit::suspend_help(false);

    kit::reset();  // throws the hook away too
    s.term().queue_key(keys::F1);
    EXPECT_EQ(kit::read_key(), keys::F1);
    EXPECT_EQ(helps, 1);
}

TEST(KeyReader, FlushThrowsAwayTheKeysTypedAheadUpToAScriptPause) {
    ScriptSession s;
    s.term().queue_keys({letter('a'), letter('b'), keys::None, letter('c')});
    kit::flush_keys();
    EXPECT_EQ(kit::read_key(), letter('c'));
    s.term().queue_keys({keys::None, letter('d')});
    EXPECT_EQ(kit::read_key(), letter('d'));  // a pause is no key
    kit::bell();
    EXPECT_EQ(s.term().bells(), 1);
}

TEST(KeyReader, AskKeyWaitsForAnAcceptedLetter) {
    ScriptSession s;
    s.term().queue_keys({keys::Up, letter('x'), keys::Esc, letter('n')});
    // Up and 'x' are passed over, and so is Esc while the second argument is false; 'n' matches
    // the 'N' of the set and comes back in upper case.
    EXPECT_EQ(kit::ask_key("yN", false), 'N');
    s.term().queue_keys({letter('q'), keys::Esc});
    EXPECT_EQ(kit::ask_key("YN", true), 0x1B);
}

TEST(ErrorPopup, OneLineBoxTwoRowsBelowTheCursorClosedByAnyKey) {
    ScriptSession s;
    // Lies on row 3, where the popup draws its text line, so comparing the cells afterwards shows
    // that covered text is put back.
    kit::put_text(3, 0, "underneath", 0x07);
    auto before = s.screen().cells();
    kit::cursor_to(0, 0);
    s.term().queue_keys({letter('a'), keys::None});  // typed before: thrown away
    s.term().set_before_key([&] {
        EXPECT_EQ(s.text(2, 0, 15), "\xDA\xC4\xC4[ Error ]\xC4\xC4\xBF");  // centred title
        EXPECT_EQ(s.text(3, 0, 15), "\xB3 Cannot find \xB3");
        EXPECT_EQ(s.attr(2, 0), 0x4F);
        EXPECT_EQ(s.attr(2, 3), 0x4F);
        EXPECT_EQ(s.attr(3, 2), 0x4E);
        EXPECT_EQ(s.attr(3, 1), 0x4E);
    });
    s.term().queue_key(keys::Enter);
    kit::error_popup("Cannot find");
    EXPECT_EQ(s.term().pending(), 0u);
    EXPECT_EQ(s.term().bells(), 1);
    EXPECT_EQ(s.screen().cells(), before);
    EXPECT_EQ(kit::cursor_row(), 0);
}

TEST(ErrorPopup, StaysOnTheScreenNearItsEdges) {
    ScriptSession s;
    kit::cursor_to(23, 75);
    s.term().set_before_key([&] {
        EXPECT_EQ(s.text(20, 73, 5), " Oops");  // above the cursor, moved left
        EXPECT_EQ(s.ch(19, 79), 0xBF);
    });
    // Without the leading pause the popup's flush would take Esc as well, and no key would be left
    // to close the box.
    s.term().queue_keys({keys::None, keys::Esc});  // typed after the box is up
    kit::error_popup("Oops");
    std::string wide(100, 'w');
    s.term().set_before_key([&] { EXPECT_EQ(s.text(20, 0, 3), "\xB3 w"); });
    s.term().queue_keys({keys::None, keys::Esc});
    kit::error_popup(wide.c_str());  // cut to the screen rather than lost
    EXPECT_EQ(kit::cursor_row(), 23);
    EXPECT_EQ(kit::cursor_col(), 75);
}
