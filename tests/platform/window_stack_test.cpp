/*
 * Drives the window kit through a scripted session and reads back the characters and attributes
 * that end up on the screen. The kit calls name no session, so a ScriptSession has to exist before
 * the first of them; the handle from open_window then goes into the later calls. Window text is
 * addressed from inside the frame, while put_char, put_text and fill_screen take screen positions.
 * An expected cell is therefore the window's corner plus the offset, plus one each way where there
 * is a border.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/window_kit.h"
#include "tests/support/script_session.h"

using testing_support::ScriptSession;

namespace {

// A screen of a known pattern, so that what comes back can be told apart.
void fill_pattern(ScriptSession& s) {
    // Neighbouring cells differ in character and neighbouring rows in attribute, so content
    // restored one place off shows up: cell (5,15) is 'u' with attribute 5, and (6,15) is 'v' with
    // attribute 6.
    for (int r = 0; r < 25; ++r)
        for (int c = 0; c < 80; ++c) kit::put_char(r, c, static_cast<uint8_t>('a' + (r + c) % 26), static_cast<uint8_t>(r % 8));
    (void)s;
}

std::vector<platform::Cell> cells(ScriptSession& s) { return s.screen().cells(); }

}  // namespace

TEST(WindowStack, CloseBringsBackTheScreenUnderIt) {
    ScriptSession s;
    fill_pattern(s);
    auto before = cells(s);
    auto w = kit::open_window(3, 5, 10, 40, kit::Double, 0x1F, 0x17);
    ASSERT_NE(w, nullptr);
    kit::write_text(w, 0, 0, "inside", 0x1E);
    kit::set_shadow(w);
    EXPECT_EQ(s.text(4, 6, 6), "inside");
    kit::close_window(w);
    EXPECT_EQ(cells(s), before);
    EXPECT_EQ(kit::active_window(), nullptr);
}

TEST(WindowStack, HiddenWindowKeepsItsContentsAndComesBackOnTop) {
    ScriptSession s;
    fill_pattern(s);
    auto before = cells(s);
    auto a = kit::open_window(2, 2, 8, 30, kit::Single, 0x1F, 0x1F);
    kit::write_text(a, 1, 1, "kept", 0x1E);
    auto b = kit::open_window(5, 10, 12, 50, kit::Single, 0x2F, 0x2F);
    // Window b covers part of a here. Hiding a must also take it out of what lies under b, or
    // closing b would bring a's cells back and the comparison with the pattern would fail.
    kit::hide_window(a);
    EXPECT_TRUE(kit::window_hidden(a));
    EXPECT_EQ(kit::active_window(), b);
    kit::close_window(b);
    EXPECT_EQ(cells(s), before);
    kit::unhide_window(a);
    EXPECT_EQ(kit::active_window(), a);
    EXPECT_EQ(s.text(4, 4, 4), "kept");
    EXPECT_EQ(s.attr(4, 4), 0x1E);
}

TEST(WindowStack, ActivateBringsACoveredWindowToTheFront) {
    ScriptSession s;
    auto a = kit::open_window(2, 2, 10, 30, kit::NoBorder, 0x1F, 0x1F);
    kit::write_text(a, 6, 20, "under", 0x1F);
    auto b = kit::open_window(5, 20, 12, 50, kit::NoBorder, 0x2F, 0x2F);
    EXPECT_EQ(s.text(8, 22, 5), "     ");
    kit::write_text(a, 6, 21, "X", 0x1F);  // written while covered
    EXPECT_EQ(s.ch(8, 23), ' ');
    kit::activate_window(a);
    EXPECT_EQ(kit::active_window(), a);
    // The X went into a's stored contents while the screen kept showing b, so it appears only now.
    // Without a border, (6,21) inside a is screen cell (8,23).
    EXPECT_EQ(s.text(8, 22, 5), "uXder");
    kit::close_window(a);
    EXPECT_EQ(s.attr(8, 22), 0x2F);
    EXPECT_EQ(kit::active_window(), b);
}

TEST(WindowStack, AbsoluteWritesOverAWindowGoWithIt) {
    ScriptSession s;
    fill_pattern(s);
    auto before = cells(s);
    auto w = kit::open_window(0, 0, 5, 79, kit::NoBorder, 0x70, 0x70);
    // A write at screen positions goes into the window lying there. The corners of fill_screen are
    // inclusive, so it fills rows 3 to 5 in the window and rows 6 and 7 on the bare screen, 11
    // columns wide.
    kit::put_text(0, 0, " Command bar ", 0x1F);
    kit::fill_screen(3, 10, 7, 20, '#', 0x4F);  // rows 6-7 lie outside the window
    EXPECT_EQ(s.text(0, 0, 13), " Command bar ");
    kit::hide_window(w);
    auto now = cells(s);
    EXPECT_TRUE(std::equal(now.begin(), now.begin() + 6 * 80, before.begin()));
    EXPECT_EQ(s.text(6, 10, 11), "###########");
    kit::close_window(w);
    EXPECT_EQ(s.ch(5, 15), before[5 * 80 + 15].ch);
}

TEST(WindowStack, ShadowTakesAttributeSevenAndKeepsTheCharacters) {
    ScriptSession s;
    fill_pattern(s);
    auto before = cells(s);
    auto w = kit::open_window(5, 10, 9, 30, kit::Single, 0x1F, 0x1F);
    kit::set_shadow(w);
    kit::set_shadow(w);  // a second call draws no second shadow
    // The shadow is one row down and two columns right of the window: columns 31 and 32 of rows 6
    // to 10, and row 10 from column 12 on. It changes the attribute and leaves the pattern's
    // letter.
    auto shadowed = [&](int r, int c) {
        return s.ch(r, c) == before[r * 80 + c].ch && s.attr(r, c) == 0x07;
    };
    for (int r = 6; r <= 10; ++r) {
        EXPECT_TRUE(shadowed(r, 31)) << r;
        EXPECT_TRUE(shadowed(r, 32)) << r;
    }
    for (int c = 12; c <= 32; ++c) EXPECT_TRUE(shadowed(10, c)) << c;
    // The pattern gives rows 5, 10 and 6 the attributes 5, 2 and 6, none of them 7, so a stray
    // shadow would be noticed.
    EXPECT_EQ(s.attr(5, 31), before[5 * 80 + 31].attr);  // top row beside the window has none
    EXPECT_EQ(s.attr(10, 11), before[10 * 80 + 11].attr);
    EXPECT_EQ(s.attr(6, 33), before[6 * 80 + 33].attr);
    kit::close_window(w);
    EXPECT_EQ(cells(s), before);
}

TEST(WindowStack, ShadowFallsOnWindowsBelowAndLeavesWithItsWindow) {
    ScriptSession s;
    auto low = kit::open_window(0, 0, 20, 79, kit::NoBorder, 0x1F, 0x1F);
    kit::write_text(low, 10, 31, "x", 0x1E);
    auto top = kit::open_window(5, 10, 9, 30, kit::Single, 0x2F, 0x2F);
    kit::set_shadow(top);
    EXPECT_EQ(s.ch(10, 31), 'x');
    EXPECT_EQ(s.attr(10, 31), 0x07);
    // A later write to the window below must not break the shadow: the cell stays 0x07 on the
    // screen, and the y is there once the shadow has gone.
    kit::write_text(low, 10, 32, "y", 0x1E);  // lands under the shadow
    EXPECT_EQ(s.attr(10, 32), 0x07);
    kit::close_window(top);
    EXPECT_EQ(s.attr(10, 31), 0x1E);
    EXPECT_EQ(s.ch(10, 32), 'y');
}

TEST(WindowStack, BorderStylesAndTitles) {
    struct Case { int style; uint8_t tl, top, tr, left, bl, br; };
    const Case cases[] = {
        {kit::Single, 0xDA, 0xC4, 0xBF, 0xB3, 0xC0, 0xD9},
        {kit::Double, 0xC9, 0xCD, 0xBB, 0xBA, 0xC8, 0xBC},
        {kit::SingleHDoubleV, 0xD6, 0xC4, 0xB7, 0xBA, 0xD3, 0xBD},
        {kit::DoubleHSingleV, 0xD5, 0xCD, 0xB8, 0xB3, 0xD4, 0xBE},
    };
    for (const Case& k : cases) {
        ScriptSession s;
        auto w = kit::open_window(2, 4, 6, 20, k.style, 0x4F, 0x1F);
        EXPECT_EQ(s.ch(2, 4), k.tl) << k.style;
        EXPECT_EQ(s.ch(2, 10), k.top) << k.style;
        EXPECT_EQ(s.ch(2, 20), k.tr) << k.style;
        EXPECT_EQ(s.ch(4, 4), k.left) << k.style;
        EXPECT_EQ(s.ch(4, 20), k.left) << k.style;
        EXPECT_EQ(s.ch(6, 4), k.bl) << k.style;
        EXPECT_EQ(s.ch(6, 20), k.br) << k.style;
        EXPECT_EQ(s.attr(2, 4), 0x4F);
        EXPECT_EQ(s.attr(3, 5), 0x1F);
        EXPECT_EQ(kit::inner_rows(w), 3);
        EXPECT_EQ(kit::inner_cols(w), 15);
    }
    ScriptSession s;
    // The window is 20 columns wide, so a centred title of five characters starts at (20 - 5) / 2
    // = 7, rounded down. Left and right titles spare the corners, starting at column 1 and ending
    // at column 18.
    auto w = kit::open_window(2, 0, 6, 19, kit::Single, 0x4F, 0x1F);
    kit::set_title(w, "[ T ]", kit::TitlePos::Centre, 0x4E);
    EXPECT_EQ(s.text(2, 7, 5), "[ T ]");
    EXPECT_EQ(s.attr(2, 7), 0x4E);
    kit::set_title(w, "L", kit::TitlePos::Left, 0x4E);
    EXPECT_EQ(s.text(2, 0, 3), "\xDAL\xC4");
    kit::set_title(w, "R", kit::TitlePos::Right, 0x4E);
    EXPECT_EQ(s.text(2, 17, 3), "\xC4R\xBF");
    kit::set_title(w, nullptr, kit::TitlePos::Right, 0x4E);
    EXPECT_EQ(s.ch(2, 18), 0xC4);
}

TEST(WindowStack, GivingABorderlessWindowAFrameShrinksItsInside) {
    ScriptSession s;
    auto w = kit::open_window(4, 2, 10, 40, kit::NoBorder, 0x1F, 0x1F);
    EXPECT_EQ(kit::inner_rows(w), 7);
    kit::write_text(w, 0, 0, "edge", 0x1F);
    // The outer rectangle stays as it was opened and the frame takes its cells from the inside: 7
    // rows become 5 and 39 columns become 37. The origin for write_text moves from (4,2) to (5,3).
    kit::set_border(w, kit::DoubleHSingleV);
    EXPECT_TRUE(kit::has_border(w));
    EXPECT_EQ(kit::inner_rows(w), 5);
    EXPECT_EQ(kit::inner_cols(w), 37);
    EXPECT_EQ(kit::first_row(w), 4);
    EXPECT_EQ(kit::last_col(w), 40);
    EXPECT_EQ(s.ch(4, 2), 0xD5);
    kit::write_text(w, 0, 0, "in", 0x1F);
    EXPECT_EQ(s.text(5, 3, 2), "in");
    kit::set_border(w, kit::NoBorder);
    EXPECT_EQ(s.ch(4, 2), ' ');
    EXPECT_EQ(kit::inner_rows(w), 7);
}

TEST(WindowStack, OpenRefusesARectangleOffTheScreen) {
    ScriptSession s;
    // In turn: a top row above the screen, a bottom row past 24, a right column past 79, and a
    // bottom above the top.
    EXPECT_EQ(kit::open_window(-1, 0, 5, 5, kit::Single, 7, 7), nullptr);
    EXPECT_EQ(kit::open_window(0, 0, 25, 5, kit::Single, 7, 7), nullptr);
    EXPECT_EQ(kit::open_window(0, 70, 5, 80, kit::Single, 7, 7), nullptr);
    EXPECT_EQ(kit::open_window(5, 5, 4, 10, kit::Single, 7, 7), nullptr);
    EXPECT_NE(kit::open_window(0, 0, 24, 79, kit::Single, 7, 7), nullptr);
}

TEST(WindowStack, ScrollRowsMovesTextAndBlanksTheUncoveredRows) {
    ScriptSession s;
    auto w = kit::open_window(0, 0, 6, 9, kit::Single, 0x1F, 0x17);
    for (int r = 0; r < 5; ++r) kit::write_text(w, r, 0, std::string(1, static_cast<char>('0' + r)), 0x1E);
    // Rows are counted inside the frame, both ends included. Moving rows 1 to 4 up by two drops
    // the digits 1 and 2, puts 3 and 4 in their place and blanks the last two rows in the window's
    // 0x17, not the text's 0x1E.
    kit::scroll_rows(w, 1, 4, 2, true);
    EXPECT_EQ(s.text(1, 1, 1), "0");
    EXPECT_EQ(s.text(2, 1, 1), "3");
    EXPECT_EQ(s.text(3, 1, 1), "4");
    EXPECT_EQ(s.text(4, 1, 8), "        ");
    EXPECT_EQ(s.attr(5, 1), 0x17);
    kit::scroll_rows(w, 0, 4, 1, false);
    EXPECT_EQ(s.text(1, 1, 1), " ");
    EXPECT_EQ(s.text(2, 1, 1), "0");
    EXPECT_EQ(s.text(3, 1, 1), "3");
    EXPECT_EQ(s.ch(0, 0), 0xDA);  // the frame does not move
}

TEST(WindowText, WriterTabsWrapsAndScrolls) {
    ScriptSession s;
    auto w = kit::open_window(0, 0, 4, 11, kit::Single, 0x1F, 0x1F);  // 3 rows of 10
    kit::write_text(w, 0, 0, "xxxxxxxxxx", 0x1F);
    kit::set_writer_pos(w, 0, 0);
    kit::writer_text(w, "ab\tc", 0x1E);
    EXPECT_EQ(s.text(1, 1, 10), "ab      cx");  // the tab blanks up to column 8
    EXPECT_EQ(kit::writer_col(w), 9);
    kit::writer_text(w, "de", 0x1E);  // wraps after the last column
    EXPECT_EQ(s.text(2, 1, 1), "e");
    // The second backspace stops at column 0, so Y replaces Z. A newline also returns to column 0,
    // and the one after line3 is on the last row, so it scrolls before the 4 is written.
    kit::writer_text(w, "\rZ\b\bY\nline3\n4", 0x1E);
    EXPECT_EQ(s.text(3, 1, 5), "4    ");  // scrolled up by one
    EXPECT_EQ(s.text(1, 1, 10), "Y         ");
    EXPECT_EQ(s.text(2, 1, 5), "line3");
    kit::writer_text(w, "\a", 0x1E);
    EXPECT_EQ(s.term().bells(), 1);
    kit::writer_printf(w, 0x1E, "%d", 42);
    EXPECT_EQ(s.text(3, 1, 3), "442");
}

TEST(WindowStack, MonoMappingAppliesToEveryAttributeDrawn) {
    ScriptSession s(25, 80, true);
    EXPECT_TRUE(kit::mono_mapping());
    auto w = kit::open_window(0, 0, 4, 20, kit::Single, 0x1E, 0x4F);
    // In this mode 0x3F comes out as 0x70. Frame, blank inside, window text and absolute writes
    // are checked one by one, since each has to be mapped.
    kit::write_text(w, 0, 0, "t", 0x3F);
    kit::put_char(20, 0, 'x', 0x1E);
    EXPECT_EQ(s.attr(0, 0), platform::monochrome_attribute(0x1E));
    EXPECT_EQ(s.attr(2, 5), platform::monochrome_attribute(0x4F));
    EXPECT_EQ(s.attr(1, 1), 0x70);
    EXPECT_EQ(s.attr(20, 0), platform::monochrome_attribute(0x1E));
    kit::set_mono_mapping(false);
    kit::put_char(20, 1, 'x', 0x1E);
    EXPECT_EQ(s.attr(20, 1), 0x1E);
}

TEST(WindowStack, CursorAndResetLeaveTheScreenAsItIs) {
    ScriptSession s;
    auto w = kit::open_window(5, 5, 10, 10, kit::Single, 0x1F, 0x1F);
    kit::cursor_to_window(w, 1, 2);
    EXPECT_EQ(kit::cursor_row(), 7);
    EXPECT_EQ(kit::cursor_col(), 8);
    kit::hide_cursor();
    EXPECT_FALSE(s.screen().cursor_visible());
    kit::set_cursor_shape({0, 13});
    EXPECT_EQ(s.screen().cursor_shape(), (platform::CursorShape{0, 13}));
    // reset forgets the windows but leaves their cells on the screen, so the frame is still
    // visible although w is no longer a known handle.
    kit::reset();
    EXPECT_EQ(s.ch(5, 5), 0xDA);
    EXPECT_EQ(kit::active_window(), nullptr);
    kit::close_window(w);  // a stale handle does nothing
    EXPECT_EQ(s.ch(5, 5), 0xDA);
}
