/*
 * Runs a command bar on a one-row window 80 cells wide and reads back its columns, colours and
 * returned keys. Initialising the bar fills in each item's column and scan code, so it comes
 * before drawing or running. Keys are queued before run_command_bar(), which takes them until one
 * gives a result.
 */
#include <gtest/gtest.h>

#include "platform/keys.h"
#include "platform/window_kit.h"
#include "reader/shell/command_bar.h"
#include "reader/shell/configuration.h"
#include "reader/shell/help.h"
#include "reader/shell/reader.h"
#include "reader/shell/selection_list.h"
#include "tests/support/reader_fixture.h"

using namespace tavrin;

namespace {

class CommandBarTest : public testing_support::ReaderTest {
protected:
    // The null text ends the table, so item_count is 6. init_command_bar() replaces each letter by
    // its scan code: 'B' becomes 0x30.
    CommandItem items[7] = {{"Board", 'B'}, {"Unpack mail", 'U'}, {"Open mail", 'O'}, {"Pack replies", 'P'},
                            {"DOS", 'D'},   {"eXit", 'X'},        {nullptr, 0}};
    CommandBar bar;
    kit::WindowHandle window = nullptr;

    void SetUp() override {
        uint8_t a = colour(common::MenuBar, common::NormalText);
        window = kit::open_window(0, 0, 0, 79, kit::NoBorder, a, a);
        init_command_bar(bar, window, 1, items, "\r");
    }
};

}  // namespace

TEST_F(CommandBarTest, MainMenuLayoutAtEightyColumns) {
    // Each column is the previous one plus text length and gap: 1 + 5 + 2 = 8, then 8 + 11 + 2 =
    // 21.
    int expected[] = {1, 8, 21, 32, 46, 51};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(items[i].column, expected[i]) << items[i].text;
    EXPECT_EQ(bar.gap, 2);
    EXPECT_EQ(bar.item_count, 6);
    EXPECT_EQ(items[5].key, 0x2D);
    EXPECT_EQ(items[0].key, 0x30);
}

TEST_F(CommandBarTest, DrawsHotKeysAndNoneForDisabledItems) {
    set_command_item(items[1], false);
    draw_command_bar(bar);
    EXPECT_EQ(help_category(), 1);
    EXPECT_EQ(session().text(0, 1, 5), "Board");
    EXPECT_EQ(session().attr(0, 1), 0x2E);   // B in the hot-key colour
    EXPECT_EQ(session().attr(0, 2), 0x2B);
    EXPECT_EQ(session().attr(0, 8), 0x2B);   // disabled: no hot key
    EXPECT_EQ(session().attr(0, 51), 0x2B);  // the small e of eXit
    EXPECT_EQ(session().attr(0, 52), 0x2E);  // its capital X
    EXPECT_EQ(session().attr(0, 0), 0x2B);   // the bar's own colour between items
}

TEST_F(CommandBarTest, ChoosesByScanCodeAndSwallowsDisabledKeys) {
    set_command_item(items[1], false);
    // The scan code in the high byte decides: 0x2D18 carries 0x2D, the key of items[5], so it
    // gives 'X'. Enter comes back because "\r" was passed as an extra key.
    struct Case {
        uint16_t key;
        uint16_t expected;
    } cases[] = {
        {keys::key_of_char('x'), 'X'}, {keys::key_of_char('X'), 'X'}, {keys::alt_key('X'), 'X'},
        {0x2D18 /* Ctrl-X */, 'X'},     {keys::Enter, '\r'},           {keys::key_of_char('b'), 'B'},
    };
    for (const auto& c : cases) {
        term().queue_key(c.key);
        EXPECT_EQ(run_command_bar(bar, nullptr), c.expected) << std::hex << c.key;
    }
    // U is disabled: swallowed, then Esc is not an extra key here, then D.
    keys({keys::key_of_char('u'), keys::Esc, keys::key_of_char('d')});
    EXPECT_EQ(run_command_bar(bar, nullptr), 'D');
    // Column 46 is the D of DOS (32 + 12 + 2); the chosen item stays in the selection colour.
    EXPECT_EQ(session().attr(0, 32 + 14), colour(common::MenuBar, common::SelectionBar));
}

TEST_F(CommandBarTest, NarrowScreenGivesGapTwo) {
    static const char long_a[] = "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa";
    static const char long_b[] = "bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb";
    CommandItem wide[3] = {{long_a, 'a'}, {long_b, 'b'}, {nullptr, 0}};
    CommandBar b2;
    init_command_bar(b2, window, 1, wide, "");
    EXPECT_EQ(b2.gap, 2);
}
