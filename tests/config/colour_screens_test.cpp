// The video-mode menu, the Group and Slot menus, the Palette and the live
// samples, on the block copy directly.
#include <gtest/gtest.h>

#include "config/colour_settings.h"
#include "config/tavset_state.h"
#include "platform/keys.h"
#include "platform/window_kit.h"
#include "tests/config/tavset_fixture.h"

namespace {

uint16_t key(char c) { return keys::key_of_char(uint8_t(c)); }
tavset::TavsetState& state() { return tavset::tavset(); }

// The hook records the screen each time a key is about to be taken, so seen[i] is what the user
// saw before key i and seen.back() what stood before the last one. What the last key did is
// checked through the block or session().
class ColourScreensTest : public tavset_testing::TavsetTest {
protected:
    std::vector<platform::Screen> seen;
    void SetUp() override {
        term().set_before_key([this] { seen.push_back(session().screen()); });
    }
    void keys(std::initializer_list<uint16_t> k) { term().queue_keys(k); }
    uint8_t& slot(int g, int s) { return state().block.colours[g][s]; }
};

}  // namespace

TEST_F(ColourScreensTest, VideoModeMenuStartsOnTheStoredMode) {
    // Modes 1 to 3 sit on rows 10 to 12 and mode 4, Customise, on row 14. A stored 0 or 9 matches
    // no entry: the bar falls back to the first one, yet Esc must leave the odd value stored.
    struct Case {
        uint8_t stored;
        int bar_row;  // screen row of the bar
    } cases[] = {{1, 10}, {2, 11}, {3, 12}, {4, 14}, {0, 10}, {9, 10}};
    for (const Case& c : cases) {
        state().block.video_mode = c.stored;
        // Without this, seen[0] would stay the first case's screen.
        seen.clear();
        keys({keys::Esc});
        tavset::choose_video_mode();
        EXPECT_EQ(state().block.video_mode, c.stored) << "Esc changes nothing";
        EXPECT_EQ(seen[0].at(c.bar_row, 31).attr, 0x5F) << int(c.stored);
    }
    EXPECT_EQ(seen[0].text_at(14, 31, 43), "Customise ...");
    state().block.video_mode = 1;
    // One hot key is enough: M chooses mode 3 without Enter, although the bar starts on mode 1.
    keys({key('m')});
    tavset::choose_video_mode();
    EXPECT_EQ(state().block.video_mode, 3);
}

TEST_F(ColourScreensTest, CustomiseLeftAtOnceStillStoresMode4) {
    state().block.video_mode = 2;
    // End goes to Customise, Enter stores 4 and opens the Group menu, and Esc leaves that menu
    // without picking a group. The earlier 2 is not brought back.
    keys({keys::End, keys::Enter, keys::Esc});
    tavset::choose_video_mode();
    EXPECT_EQ(state().block.video_mode, 4);
    // The video-mode menu stays under the Group menu, its bar on Customise.
    const platform::Screen& s = seen.back();
    EXPECT_EQ(s.text_at(11, 23, 32), "Background");
    // "Customise ..." fills columns 31 to 43; the check reads its tail, to the right of the Group
    // menu. The bar's 5F ends with the text at 43.
    EXPECT_EQ(s.text_at(14, 40, 43), " ...");
    EXPECT_EQ(s.at(14, 43).attr, 0x5F);
    EXPECT_EQ(s.at(14, 44).attr, 0x1F);
    EXPECT_EQ(session().text(14, 40, 4), "    ") << "both menus are gone at the end";
}

TEST_F(ColourScreensTest, SlotMenuPassesOverSlotsOutsideTheMask) {
    // Confirm box: Normal, Border, Title. Down from Normal lands on Border, Up
    // from Border on Normal; H and S do nothing; T chooses Title at once.
    keys({key('c'), keys::Down, keys::Enter, keys::Enter, key('h'), key('s'), key('t'), keys::Enter});
    // From Title, two Ups go over Border to Normal. One Enter opens the Palette, the next keeps
    // its colour, and the two Esc close the Slot and Group menus.
    keys({keys::Up, keys::Up, keys::Enter, keys::Enter, keys::Esc, keys::Esc});
    tavset::choose_colour_group();
    int palettes = 0;
    // The U belongs to the "Use" line shown while a Palette is open. Each Palette here waits for a
    // single key, so each visit leaves one such screen.
    for (const auto& s : seen) palettes += s.at(24, 1).ch == 'U';
    EXPECT_EQ(palettes, 3) << "Border, Title, Normal";
    const platform::Screen& menu = seen[1];  // the Slot menu just opened
    EXPECT_EQ(menu.text_at(17, 40, 55), "Highlighted text");
    EXPECT_EQ(menu.at(17, 40).attr, 0x1F) << "no highlighted hot key";
    EXPECT_EQ(menu.at(18, 40).attr, 0x1E) << "B of Border is highlighted";
    EXPECT_EQ(seen[2].at(18, 40).attr, 0x5F) << "the bar went from Normal to Border";
    // Of 14 screens this is index 10, taken before the Enter that follows the second Up. Normal,
    // Highlighted and Border are on rows 16, 17 and 18, so the bar went from 18 to 16.
    const platform::Screen& after_up = seen[seen.size() - 4];
    EXPECT_EQ(after_up.at(16, 40).attr, 0x5F) << "Up from Border passed over Highlighted";
    EXPECT_EQ(state().block.colours[common::ConfirmBox][common::Border], 0x4F);
    EXPECT_EQ(term().pending(), 0u);
}

TEST_F(ColourScreensTest, PaletteWrapsAndEscRestores) {
    // Menu bar, Normal text: 2B is row 2, column 11.
    keys({key('m'), key('n'), keys::Up, keys::Up, keys::Up});
    // The three Ups took row 2 through 1 and 0 to 15; these five Rights take column 11 through 15
    // to 0. The Left below wraps back to 15, so Esc has a changed colour to undo.
    keys({keys::Right, keys::Right, keys::Right, keys::Right, keys::Right});  // 15 then 0
    keys({keys::Left, keys::Esc, keys::Esc, keys::Esc});
    tavset::choose_colour_group();
    // Before the Esc: row 15, column 15 -> FF, drawn in the sample at once.
    const platform::Screen& last_move = seen[seen.size() - 3];
    EXPECT_EQ(last_move.at(0, 6).attr, 0xFF);
    EXPECT_EQ(last_move.at(0, 7).attr, 0x2E) << "U keeps the highlight colour";
    // The cells start at row 6, column 62: the high four bits of the attribute choose the row, the
    // low four the column.
    EXPECT_EQ(last_move.cursor_row(), 6 + 15);
    EXPECT_EQ(last_move.cursor_col(), 62 + 15);
    const platform::Screen& wrapped = seen[seen.size() - 4];
    EXPECT_EQ(wrapped.cursor_col(), 62 + 0) << "right from column 15 goes to 0";
    EXPECT_EQ(wrapped.at(0, 6).attr, 0xF0);
    // Esc put 2B back and redrew the bar.
    const platform::Screen& after = seen[seen.size() - 2];
    EXPECT_EQ(slot(common::MenuBar, common::NormalText), 0x2B);
    EXPECT_EQ(after.at(0, 6).attr, 0x2B);
    EXPECT_EQ(after.row_text(24), std::string(80, ' '));
}

TEST_F(ColourScreensTest, PaletteShowsEveryAttribute) {
    keys({key('v'), key('h'), keys::Enter, keys::Esc, keys::Esc});
    tavset::choose_colour_group();
    const platform::Screen& s = seen[2];  // in pick_colour, before Enter
    for (int b = 0; b < 16; ++b) {
        for (int f = 0; f < 16; ++f) {
            // ASSERT rather than EXPECT, so a misplaced Palette stops at its first cell instead of
            // reporting up to 512 failures.
            ASSERT_EQ(s.at(6 + b, 62 + f).ch, 0x04);
            ASSERT_EQ(s.at(6 + b, 62 + f).attr, b * 16 + f);
        }
    }
    // The frame takes columns 61 to 78 and rows 5 to 22, one cell outside the 16 by 16 colours on
    // each side.
    EXPECT_EQ(s.text_at(5, 61, 78), "\xDA\xC4\xC4\xC4 Palette \xC4\xC4\xC4\xC4\xBF");
    EXPECT_EQ(s.at(5, 65).attr, 0x1E);
    EXPECT_EQ(s.at(22, 61).ch, 0xC0);
    EXPECT_EQ(s.text_at(24, 0, 8), " Use \x18\x19\x1A\x1B");
    EXPECT_EQ(s.at(24, 0).attr, 0x1E);
    // View window, Highlighted: 1E is row 1, column 14.
    EXPECT_EQ(s.cursor_row(), 7);
    EXPECT_EQ(s.cursor_col(), 76);
    EXPECT_TRUE(s.cursor_visible());
    // The viewer sample: its header line and the message text.
    EXPECT_EQ(s.text_at(1, 0, 24), "\xC4\xC4\xC4 Message 124, 9 lines\xC4");
    EXPECT_EQ(s.at(1, 79).attr, 0x1E);
    EXPECT_EQ(s.text_at(5, 0, 24), " Subject: Re: HD For Sale");
    EXPECT_EQ(s.at(5, 0).attr, 0x1F);
    EXPECT_EQ(s.at(0, 0).attr, 0x0E) << "both bits: the menu bar is drawn too";
}

TEST_F(ColourScreensTest, SamplesDrawEachGroupInItsSlots) {
    // No other check in this test expects 1C, so finding it in the corner below shows that the
    // frame takes its colour from this slot.
    slot(common::SelectWindows, common::Border) = 0x1C;
    // Each letter opens one group's Slot menu and sample, and the Esc after it goes back to the
    // Group menu, so the samples are in the odd entries of seen.
    keys({key('s'), keys::Esc, key('h'), keys::Esc, key('c'), keys::Esc, key('b'), keys::Esc, keys::Esc});
    tavset::choose_colour_group();
    // seen[1]: Select windows sample under its Slot menu.
    const platform::Screen& list = seen[1];
    EXPECT_EQ(list.text_at(8, 3, 23), "   Msg# From         ");
    EXPECT_EQ(list.at(8, 77).attr, 0x1E);
    EXPECT_EQ(list.text_at(9, 3, 10), "    123 ");
    EXPECT_EQ(list.text_at(11, 3, 18), "    125 Mary Smi");
    EXPECT_EQ(list.at(11, 77).attr, 0x6E);
    EXPECT_EQ(list.at(7, 2).ch, 0xD5);
    EXPECT_EQ(list.at(7, 2).attr, 0x1C);
    EXPECT_EQ(list.text_at(7, 35, 44), " For Sale ");
    EXPECT_EQ(list.at(7, 35).attr, 0x1F);
    EXPECT_EQ(list.text_at(0, 0, 4), "Board");
    EXPECT_EQ(list.at(0, 0).attr, 0x0E);
    EXPECT_EQ(list.at(0, 56).attr, 0x2B) << "spaces after the items";
    EXPECT_EQ(list.at(23, 0).attr, 0x7F) << "the preview is filled in the background colour";
    // seen[3]: the help window sample.
    const platform::Screen& help = seen[3];
    EXPECT_EQ(help.text_at(5, 31, 38), "[ Help ]");
    EXPECT_EQ(help.at(5, 31).attr, 0x31);
    EXPECT_EQ(help.at(21, 65).ch, 0xD9);
    EXPECT_EQ(help.text_at(19, 6, 31), " See Also:  Menus  Windows");
    // The two links differ in colour: Menus starts at column 18 in 3B, Windows at column 25 in 1A.
    EXPECT_EQ(help.at(19, 18).attr, 0x3B);
    EXPECT_EQ(help.at(19, 25).attr, 0x1A);
    EXPECT_EQ(help.at(9, 7).ch, 0xFE);
    // seen[5]: the confirm box sample.
    const platform::Screen& confirm = seen[5];
    EXPECT_EQ(confirm.text_at(12, 13, 34), "  Exit Tavrin (Y/N)?  ");
    EXPECT_EQ(confirm.at(12, 13).attr, 0x4E);
    EXPECT_EQ(confirm.at(11, 12).ch, 0xC9);
    EXPECT_EQ(confirm.at(11, 20).attr, 0x6F);
    // seen[7]: the start screen.
    const platform::Screen& start = seen[7];
    EXPECT_EQ(start.text_at(12, 30, 47), "Tavrin Version 1.0");
    EXPECT_EQ(start.text_at(13, 30, 46), "Press F1 for help");
    EXPECT_EQ(start.at(13, 30).attr, 0x71);
    EXPECT_EQ(start.at(0, 0).attr, 0x7F);
}

TEST_F(ColourScreensTest, BackgroundNormalRepaintsEverythingAtEachMove) {
    // The Palette opens on 7F, so Down gives 8F: the next row, same column.
    keys({key('b'), key('n'), keys::Down, keys::Enter, keys::Esc, keys::Esc});
    tavset::choose_colour_group();
    const platform::Screen& s = seen[seen.size() - 3];  // after Down, before Enter
    EXPECT_EQ(slot(common::Background, common::NormalText), 0x8F);
    // Three spots stand for the whole screen: the top corner, a row near the bottom, and the line
    // just above the highlighted one.
    EXPECT_EQ(s.at(0, 0).attr, 0x8F);
    EXPECT_EQ(s.at(23, 30).attr, 0x8F);
    EXPECT_EQ(s.at(12, 30).attr, 0x8F);
    EXPECT_EQ(s.at(13, 30).attr, 0x71) << "the highlighted line is drawn again";
    EXPECT_EQ(s.at(6 + 8, 62 + 15).attr, 0x8F) << "the palette is drawn again";
    EXPECT_EQ(s.at(5, 65).attr, 0x1E);
}

TEST_F(ColourScreensTest, HelpNormalKeepsTheFrameWhole) {
    // Right goes from 30 to 31. The frame has its left side in column 5 and its bottom in row 21,
    // so a fill one cell too wide would wipe the frame characters checked below.
    keys({key('h'), key('n'), keys::Right, keys::Enter, keys::Esc, keys::Esc});
    tavset::choose_colour_group();
    const platform::Screen& s = seen[seen.size() - 3];
    EXPECT_EQ(slot(common::HelpWindow, common::NormalText), 0x31);
    EXPECT_EQ(s.at(10, 6).attr, 0x31);
    EXPECT_EQ(s.at(20, 60).attr, 0x31);
    EXPECT_EQ(s.at(10, 5).ch, 0xB3);
    EXPECT_EQ(s.at(21, 30).ch, 0xC4);
    EXPECT_EQ(s.at(21, 30).attr, 0x31);
    EXPECT_EQ(s.at(19, 18).attr, 0x3B);
}

TEST_F(ColourScreensTest, SlotMenuStaysInViewWhileAColourIsPicked) {
    // Background, Normal text: each move clears the whole sample screen.
    keys({key('b'), key('n'), keys::Down, keys::Enter, keys::Esc, keys::Esc});
    tavset::choose_colour_group();
    const platform::Screen& menu = seen[1];
    // seen[2] has the Palette just opened and seen[3] comes after Down has repainted the sample.
    // Both must still show the menu's characters as they were in seen[1]; colours are not
    // compared.
    for (const platform::Screen* s : {&seen[2], &seen[3]}) {
        for (int r = 14; r <= 22; ++r) EXPECT_EQ(s->text_at(r, 37, 58), menu.text_at(r, 37, 58)) << "row " << r;
        EXPECT_EQ(s->at(6 + 7, 62 + 1).ch, 0x04) << "and the Palette is shown beside it";
    }
}
