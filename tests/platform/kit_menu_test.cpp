#include <gtest/gtest.h>

#include "platform/keys.h"
#include "platform/window_kit.h"
#include "tests/support/script_session.h"

using testing_support::ScriptSession;

namespace {

uint16_t letter(char c) { return keys::key_of_char(static_cast<uint8_t>(c)); }

// A menu at rows 6-16, columns 32-50 (inner row 0 is screen row 7, items
// start at screen column 35) with a not-selectable item on row 4.
kit::MenuSpec sample_menu() {
    kit::MenuSpec m;
    m.r0 = 6;
    m.c0 = 32;
    m.r1 = 16;
    m.c1 = 50;
    m.items = {
        {1, "Screen", 'S', 10, true, {}},
        {2, "Video mode", 'V', 20, true, {}},
        {3, "Programs", 'P', 30, true, {}},
        {4, "Grey", 'G', 40, false, {}},
        {5, "Quoting", 'Q', 50, true, {}},
        {7, "Save and exit", 0, 99, true, {}},
    };
    return m;
}

// The item whose row the bar is on, from the attribute of its first cell.
int bar_row(ScriptSession& s) {
    for (int r = 7; r <= 15; ++r)
        if (s.attr(r, 35) == 0x5F) return r - 7;
    return -1;
}

}  // namespace

TEST(VerticalMenu, DrawsItemsHotKeysAndTheBar) {
    ScriptSession s;
    auto m = sample_menu();
    m.start = 2;
    s.term().set_before_key([&] {
        EXPECT_EQ(s.ch(6, 32), 0xD5);  // border style 3
        EXPECT_EQ(s.text(9, 35, 13), "Video mode   ");
        EXPECT_EQ(s.attr(9, 35), 0x1E);  // V is the hot-key letter
        EXPECT_EQ(s.attr(9, 36), 0x1F);
        EXPECT_EQ(s.attr(11, 35), 0x1F);  // not selectable: no highlighted letter
        EXPECT_EQ(s.text(10, 35, 13), "Programs     ");
        for (int c = 35; c < 48; ++c) EXPECT_EQ(s.attr(10, c), 0x5F) << c;
        EXPECT_EQ(s.attr(10, 48), 0x1F);
        EXPECT_EQ(s.attr(14, 35), 0x1F);  // no hot key at all
    });
    s.term().queue_key(keys::Esc);
    EXPECT_EQ(kit::run_menu(m), -1);
    EXPECT_EQ(s.ch(6, 32), ' ');  // the window is closed
}

TEST(VerticalMenu, ArrowsSkipNotSelectableItemsAndStopAtTheEnds) {
    struct Case {
        std::vector<uint16_t> moves;
        int value;
    } cases[] = {
        {{keys::Down, keys::Down, keys::Down}, 50},       // passes over "Grey"
        {{keys::End, keys::Up, keys::Up}, 30},            // back over "Grey"
        {{keys::Up}, 10},                                 // no wrap at the top
        {{keys::End, keys::Down}, 99},                    // nor at the bottom
        {{keys::End, keys::Home}, 10},
    };
    for (const Case& c : cases) {
        ScriptSession s;
        auto m = sample_menu();
        for (uint16_t k : c.moves) s.term().queue_key(k);
        s.term().queue_key(keys::Enter);
        EXPECT_EQ(kit::run_menu(m), c.value) << c.value;
    }
}

TEST(VerticalMenu, HotKeysInEitherCaseChooseAtOnce) {
    for (char k : {'q', 'Q'}) {
        ScriptSession s;
        auto m = sample_menu();
        s.term().queue_keys({letter('g'), letter('z'), letter(k)});  // G is not selectable
        EXPECT_EQ(kit::run_menu(m), 50);
        EXPECT_EQ(s.term().pending(), 0u);
    }
}

TEST(VerticalMenu, StartsOnTheGivenItemOrTheNextSelectableOne) {
    ScriptSession s;
    auto m = sample_menu();
    m.start = 3;  // "Grey" cannot carry the bar
    s.term().set_before_key([&] { EXPECT_EQ(bar_row(s), 5); });
    s.term().queue_key(keys::Enter);
    EXPECT_EQ(kit::run_menu(m), 50);
}

TEST(VerticalMenu, AnActionKeepsTheMenuOpenWithTheBarInPlace) {
    ScriptSession s;
    auto m = sample_menu();
    int runs = 0;
    kit::WindowHandle seen = nullptr;
    kit::WindowHandle opened = nullptr;
    m.on_open = [&](kit::WindowHandle w) { opened = w; };
    m.items[1].action = [&] {
        ++runs;
        seen = kit::current_menu_window();
        // Something the action shows over the menu goes again before the menu reads on.
        auto box = kit::open_window(8, 30, 12, 60, kit::Single, 0x4F, 0x4F);
        kit::close_window(box);
    };
    s.term().queue_keys({keys::Down, keys::Enter, letter('v')});
    s.term().queue_key(keys::Esc);
    int checks = 0;
    s.term().set_before_key([&] {
        if (s.term().keys_read() >= 2) {
            EXPECT_EQ(bar_row(s), 2);
            ++checks;
        }
    });
    EXPECT_EQ(kit::run_menu(m), -1);
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(checks, 2);
    EXPECT_NE(seen, nullptr);
    EXPECT_EQ(seen, opened);
    EXPECT_EQ(kit::current_menu_window(), nullptr);
}
