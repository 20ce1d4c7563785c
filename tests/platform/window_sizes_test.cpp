// A new size of screen: what lies under the windows stays where it is, each
// window goes to its placement (or keeps its place inside the screen),
// keeps what it still has room for, and its owner draws it again.
#include <gtest/gtest.h>

#include "platform/keys.h"
#include "platform/window_kit.h"
#include "tests/support/script_session.h"

using testing_support::ScriptSession;

TEST(WindowSizes, BaseStaysAndWindowsKeepOrFollowTheirPlace) {
    ScriptSession s(50, 120);
    kit::put_text(3, 2, "under", 0x1E);
    // Placed on the bottom rows at any size; the other keeps its place.
    auto bottom = kit::open_window(45, 0, 49, 119, kit::Single, 0x1F, 0x17);
    kit::set_placement(bottom, [](int rows, int cols) { return kit::Place{rows - 5, 0, rows - 1, cols - 1}; });
    kit::write_text(bottom, 0, 0, "bottom text", 0x17);
    auto box = kit::open_window(10, 20, 12, 40, kit::Double, 0x4F, 0x4E);
    kit::write_text(box, 0, 1, "box", 0x4E);
    kit::cursor_to(11, 25);
    int redraws = 0;
    kit::set_redraw(bottom, [&] { ++redraws; kit::write_text(bottom, 0, 20, "drawn again", 0x17); });

    kit::resize_screen(24, 80, 0x07);
    EXPECT_EQ(s.screen().rows(), 24);
    EXPECT_EQ(s.screen().cols(), 80);
    EXPECT_EQ(s.text(3, 2, 5), "under");
    EXPECT_EQ(kit::first_row(bottom), 19);
    EXPECT_EQ(kit::last_col(bottom), 79);
    EXPECT_EQ(s.ch(19, 79), 0xBF) << "the frame drawn again at the new edge";
    EXPECT_EQ(s.text(20, 1, 11), "bottom text");
    EXPECT_EQ(s.text(20, 21, 11), "drawn again");
    EXPECT_EQ(redraws, 1);
    EXPECT_EQ(kit::first_row(box), 10);
    EXPECT_EQ(s.text(11, 22, 3), "box");
    EXPECT_EQ(kit::active_window(), box) << "order and the active window as they were";
    EXPECT_EQ(s.screen().cursor_row(), 11);
    EXPECT_EQ(s.screen().cursor_col(), 25);
}

TEST(WindowSizes, AWindowOffTheSmallerScreenMovesInAndGoesBackWhenItGrows) {
    ScriptSession s(60, 100);
    auto box = kit::open_window(50, 85, 52, 95, kit::Single, 0x4F, 0x4E);
    kit::write_text(box, 0, 0, "low", 0x4E);
    kit::cursor_to(51, 86);
    kit::resize_screen(24, 80, 0x07);
    EXPECT_EQ(kit::first_row(box), 21);
    EXPECT_EQ(kit::last_row(box), 23);
    EXPECT_EQ(kit::first_col(box), 69);
    EXPECT_EQ(kit::last_col(box), 79);
    EXPECT_EQ(s.text(22, 70, 3), "low");
    EXPECT_EQ(s.screen().cursor_row(), 22) << "the cursor goes with its window";
    EXPECT_EQ(s.screen().cursor_col(), 70);
    kit::resize_screen(60, 100, 0x07);
    EXPECT_EQ(kit::first_row(box), 50);
    EXPECT_EQ(kit::first_col(box), 85);
    EXPECT_EQ(s.text(51, 86, 3), "low");
}

TEST(WindowSizes, TheKeyReaderTakesANewSizeAndLosesNoKey) {
    ScriptSession s(25, 80);
    int handled = 0;
    kit::set_resize_handler([&](int rows, int cols) {
        ++handled;
        kit::resize_screen(rows, cols, 0x07);
    });
    s.term().queue_key(keys::Home);
    // A storm: only the size that is there when the next key is read counts.
    for (int i = 0; i < 100; ++i) s.term().queue_resize(24 + i, 80 + i);
    s.term().queue_resize(10000, 10000);
    s.term().queue_key(keys::End);
    s.term().queue_resize(1, 1);  // too small: nothing to take
    s.term().queue_key(keys::Esc);
    EXPECT_EQ(kit::read_key(), keys::Home);
    EXPECT_EQ(kit::read_key(), keys::End);
    EXPECT_EQ(handled, 1);
    EXPECT_EQ(s.screen().rows(), 200);
    EXPECT_EQ(s.screen().cols(), 400);
    // Keys typed while the terminal is too small are dropped, as always.
    s.term().queue_resize(25, 80);
    s.term().queue_key(keys::Up);
    EXPECT_EQ(kit::read_key(), keys::Up);
    EXPECT_EQ(s.screen().rows(), 25);
    EXPECT_EQ(s.term().keys_dropped(), 1);
}

TEST(WindowSizes, FlushingTypedAheadKeysStillTakesTheSize) {
    ScriptSession s(25, 80);
    s.term().queue_key(keys::Home);
    s.term().queue_resize(30, 90);
    s.term().queue_key(keys::None);
    s.term().queue_key(keys::End);
    kit::flush_keys();
    EXPECT_EQ(s.screen().rows(), 30);
    EXPECT_EQ(kit::read_key(), keys::End);
}
