/*
 * Drives a selection list with key codes and checks it from three sides: the selection fields, the
 * characters and colours on the screen, and the items the formatter was asked for. Each test
 * starts with make(), which opens the window and draws the first page, then sends keys through
 * press() or calls the list functions directly. expect_page() compares fields and screen together,
 * while `asked` shows how much was redrawn. The tests clear `asked` before a step whose redraws
 * they count.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/keys.h"
#include "platform/window_kit.h"
#include "reader/shell/reader.h"
#include "reader/shell/screen_windows.h"
#include "reader/shell/selection_list.h"
#include "tests/support/reader_fixture.h"

using namespace tavrin;

namespace {

// The board list's window: rows 2 to 12, columns 2 to 51, framed, so the
// heading is on screen row 3, item rows 1 to 8 on screen rows 4 to 11 and
// the right border on column 51.
constexpr int kTopRow = 3;
constexpr int kLeftCol = 3;
// The inside of the frame: columns 3 to 50, which is 48 cells.
constexpr int kWidth = 48;
constexpr int kRightBorder = 51;
constexpr int kP = 8;
constexpr uint8_t kNormal = 0x1B;
constexpr uint8_t kBar = 0x6E;

class SelectionListTest : public testing_support::ReaderTest {
protected:
    SelectionList list;
    PrebuiltWindow window;
    std::vector<int32_t> asked;      // items the formatter was asked for
    std::vector<std::string> items;  // the owner's items
    // The formatter returns a pointer to this buffer, so it has to outlive the call. Each call
    // overwrites the text of the one before.
    char text[64] = {};

    // May be called several times in one test: the window of the earlier call is closed before a
    // new one is opened.
    void make(int32_t count, bool view_only = false) {
        if (window.handle) kit::close_window(window.handle);
        window = PrebuiltWindow{};
        window.handle = open_hidden_window({2, 2, 12, 51});
        show_list_window(window.handle, window.first_use, true);
        items.clear();
        for (int32_t i = 0; i < count; ++i) items.push_back("Item " + std::to_string(i));
        reset_list(list);
        set_heading(list, "  Heading");
        list.window = window.handle;
        list.count = count;
        list.view_only = view_only ? 1 : 0;
        // items.at() throws for an index outside the owner's items, so a request for a row that
        // does not exist cannot go unnoticed. The format pads or cuts to exactly 48 characters,
        // the full width of a row.
        list.formatter = [this](int32_t i, uint8_t& attr) -> const char* {
            asked.push_back(i);
            std::snprintf(text, sizeof text, "%-48.48s", items.at(i).c_str());
            attr = kNormal;
            return text;
        };
        // Key 0 makes the list draw itself. The requests of that first draw are then forgotten, so
        // `asked` holds only what the test causes.
        list_key(list, 0);
        asked.clear();
    }

    // Rows count from 1: item 9 on row 8 gives 9 - 8 + 1 = 2 as the first item on the page.
    int32_t top() const { return list.selected - list.selected_row + 1; }

    // The page shows items top.. on rows 1..P, the selected one in the bar.
    void expect_page(int32_t expected_top, int32_t expected_selected) {
        EXPECT_EQ(list.selected, expected_selected);
        EXPECT_EQ(top(), expected_top);
        for (int r = 1; r <= kP; ++r) {
            int32_t item = expected_top + r - 1;
            std::string shown = session().text(kTopRow + r, kLeftCol, kWidth);
            // Rows past the last item must be blank, which also catches text left over from an
            // earlier, longer page.
            if (item < list.count) {
                char want[64];
                std::snprintf(want, sizeof want, "%-48.48s", items.at(item).c_str());
                EXPECT_EQ(shown, want) << "row " << r << "\n" << session().screen().dump();
                // A view-only list has no bar, so its selected item is expected in the normal
                // colour too.
                uint8_t a = item == expected_selected && !list.view_only ? kBar : kNormal;
                EXPECT_EQ(session().attr(kTopRow + r, kLeftCol), a) << "row " << r;
            } else {
                EXPECT_EQ(shown, std::string(kWidth, ' ')) << "row " << r << "\n" << session().screen().dump();
            }
        }
    }

    void press(std::initializer_list<uint16_t> ks) {
        for (uint16_t k : ks) list_key(list, k);
    }
};

}  // namespace

TEST_F(SelectionListTest, FirstDrawShowsHeadingAndFirstPage) {
    make(20);
    EXPECT_EQ(session().text(kTopRow, kLeftCol, 9), "  Heading");
    EXPECT_EQ(session().attr(kTopRow, kLeftCol), 0x1E);
    expect_page(0, 0);
}

// Eight items fill the page exactly and leave the border plain; the ninth brings both marks. They
// sit on the right border, beside the heading and beside row 8.
TEST_F(SelectionListTest, ScrollMarksChangeBetweenPAndPPlusOneItems) {
    struct Case {
        int32_t count;
        uint8_t up, down;
    } cases[] = {{kP, 0xB3, 0xB3}, {kP + 1, 0x1E, 0x1F}, {0, 0xB3, 0xB3}};
    for (const Case& c : cases) {
        make(c.count);
        EXPECT_EQ(session().ch(kTopRow, kRightBorder), c.up) << c.count;
        EXPECT_EQ(session().ch(kTopRow + kP, kRightBorder), c.down) << c.count;
        EXPECT_EQ(session().attr(kTopRow + kP, kRightBorder), 0x1F) << c.count;
    }
}

// The order in `asked` matters: first the item losing the bar, then the one getting it. The other
// six rows must not be requested.
TEST_F(SelectionListTest, MovesInsideThePageRedrawTwoRows) {
    make(100);
    press({keys::Down});
    EXPECT_EQ(asked, (std::vector<int32_t>{0, 1}));
    expect_page(0, 1);
    asked.clear();
    press({keys::Keypad1});
    EXPECT_EQ(asked, (std::vector<int32_t>{1, 7}));
    expect_page(0, 7);
    asked.clear();
    press({keys::Keypad7});
    EXPECT_EQ(asked, (std::vector<int32_t>{7, 0}));
    expect_page(0, 0);
}

// From item 7 on the last row, Down redraws item 7 without the bar and asks for item 8 alone;
// items 1 to 6 move up without being formatted again. Up from the first row is the mirror case.
TEST_F(SelectionListTest, MovingJustOffThePageScrollsAndDrawsOnlyTheNewRow) {
    make(100);
    press({keys::Keypad1});
    asked.clear();
    press({keys::Down});
    EXPECT_EQ(asked, (std::vector<int32_t>{7, 8}));
    expect_page(1, 8);
    press({keys::Keypad7});
    asked.clear();
    press({keys::Up});
    EXPECT_EQ(asked, (std::vector<int32_t>{1, 0}));
    expect_page(0, 0);
}

TEST_F(SelectionListTest, FarJumpsRedrawThePage) {
    make(100);
    press({keys::End});
    EXPECT_EQ(asked.size(), static_cast<size_t>(1 + kP));  // old row, then the page
    expect_page(92, 99);
    press({keys::Home});
    expect_page(0, 0);
    // An owner's jump to less than a page below the page scrolls; one further
    // draws the page with the item on the last row, in both directions.
    select_item(list, 14);
    expect_page(7, 14);
    // Item 23 is 9 below the page's last item 14, more than a page, so the page is drawn anew with
    // 23 on row 8: 23 - 7 = 16 on top.
    select_item(list, 15 + kP);
    expect_page(16, 23);
    select_item(list, 60);
    expect_page(53, 60);
    // Three above the top item 53, so the page scrolls and 50 lands on the first row.
    select_item(list, 50);
    expect_page(50, 50);
    // Forty above the top, so the page is drawn anew with item 10 on the last row, although the
    // jump goes upward.
    select_item(list, 10);
    expect_page(3, 10);
}

// bells() counts from the start of the test, so the second check expects 2 in all.
TEST_F(SelectionListTest, BellAtBothEndsAndNothingChanges) {
    make(5);
    press({keys::Up});
    EXPECT_EQ(term().bells(), 1);
    expect_page(0, 0);
    press({keys::End, keys::Down});
    EXPECT_EQ(term().bells(), 2);
    expect_page(0, 4);
}

// With no items only Up and Down ring; the other movement keys do nothing and stay silent. The
// selection must remain item 0 on row 1, or top() would not give 0.
TEST_F(SelectionListTest, EmptyListDrawsOnlyTheHeading) {
    make(0);
    press({keys::Home, keys::End, keys::PgDn, keys::PgUp, keys::Keypad1, keys::Keypad2, keys::Keypad7, keys::Keypad8});
    EXPECT_TRUE(asked.empty());
    EXPECT_EQ(term().bells(), 0);
    press({keys::Up, keys::Down});
    EXPECT_EQ(term().bells(), 2);
    EXPECT_TRUE(asked.empty());
    expect_page(0, 0);
}

TEST_F(SelectionListTest, PageKeys) {
    make(30);
    press({keys::PgDn});
    expect_page(7, 7);  // the old last row is the new first row
    press({keys::PgDn, keys::PgDn});
    expect_page(21, 21);
    press({keys::PgDn});  // rows 1-8 show 21-28; item 28 exists
    expect_page(28, 28);
    press({keys::PgDn});  // a page that is not full: the last item
    expect_page(28, 29);
    // PgUp goes back by all 8 rows, 28 to 20, 12 and 4, while PgDn advances by 7 and keeps one row
    // in view.
    press({keys::PgUp});
    expect_page(20, 20);
    press({keys::PgUp, keys::PgUp});
    expect_page(4, 4);
    press({keys::PgUp});  // within the first page: item 0
    expect_page(0, 0);
}

TEST_F(SelectionListTest, KeypadScrollsKeepTheSelectionUntilItLeaves) {
    make(30);
    press({keys::Down, keys::Down});
    asked.clear();
    press({keys::Keypad2});
    // Only the row that comes in at the bottom is formatted; item 2 keeps the bar while it moves
    // up a row.
    EXPECT_EQ(asked, (std::vector<int32_t>{8}));
    expect_page(1, 2);
    press({keys::Keypad2});
    expect_page(2, 2);
    press({keys::Keypad2});  // the selection went off the top: it follows as Down
    expect_page(3, 3);
    press({keys::Keypad8});
    expect_page(2, 3);
    press({keys::Keypad1});
    expect_page(2, 9);
    press({keys::Keypad8});  // off the bottom: it follows as Up
    expect_page(1, 8);
    // The first press reaches the top of the list and moves the selection from 8 to 7; the second
    // finds nothing above and changes nothing, without a bell.
    press({keys::Keypad8, keys::Keypad8});
    expect_page(0, 7);
    press({keys::End, keys::Keypad2});  // nothing below the page
    expect_page(22, 29);
    EXPECT_EQ(term().bells(), 0);
}

TEST_F(SelectionListTest, InsertedAndRemovedItemsPatchThePage) {
    make(5);
    press({keys::Down});
    // The owner changes its items before it tells the list, because the list asks the formatter
    // for the new row during the call.
    items.insert(items.begin() + 2, "New");
    item_inserted(list, 2);
    EXPECT_EQ(list.count, 6);
    EXPECT_EQ(asked.back(), 2);
    expect_page(0, 1);
    items.erase(items.begin());
    item_removed(list, 0);
    EXPECT_EQ(list.count, 5);
    // The owner keeps its item, which moved up to row 1.
    list.selected = 0;
    // Setting these fields draws nothing, so the bar must already be on row 1 after
    // item_removed().
    list.selected_row = 1;
    expect_page(0, 0);
    // Removing the selected last item selects the one before it.
    press({keys::End});
    items.pop_back();
    item_removed(list, 4);
    expect_page(0, 3);
}

TEST_F(SelectionListTest, RemovingTheLastRemainingItemLeavesAnEmptyList) {
    make(1);
    items.clear();
    item_removed(list, 0);
    EXPECT_EQ(list.count, 0);
    expect_page(0, 0);
    press({keys::Down});
    EXPECT_EQ(term().bells(), 1);
}

// Items 4 to 7 move up a row, and the old item 8, now item 7, is requested last to fill row 8.
TEST_F(SelectionListTest, RemovingBelowAFullPageBringsUpTheNextItem) {
    make(20);
    items.erase(items.begin() + 3);
    item_removed(list, 3);
    EXPECT_EQ(list.count, 19);
    expect_page(0, 0);
    EXPECT_EQ(asked.back(), kP - 1);
}

TEST_F(SelectionListTest, RedrawItemOnlyOnThePage) {
    make(30);
    redraw_item(list, 20);
    EXPECT_TRUE(asked.empty());
    redraw_item(list, 3);
    EXPECT_EQ(asked, (std::vector<int32_t>{3}));
}

// The second run goes on from item 2, where the first one ended, so Up gives item 1.
TEST_F(SelectionListTest, RunListEndsOnEnterOrEsc) {
    make(30);
    keys({keys::Down, keys::Down, keys::Enter});
    EXPECT_EQ(run_list(list), 0x0D);
    EXPECT_EQ(list.selected, 2);
    keys({keys::Up, keys::Esc});
    EXPECT_EQ(run_list(list), 0x1B);
    EXPECT_EQ(list.selected, 1);
}

TEST_F(SelectionListTest, ViewOnlyListScrollsTextWithoutHighlightOrMarks) {
    make(30, true);
    EXPECT_EQ(session().ch(kTopRow, kRightBorder), 0xB3);
    press({keys::Down});  // a pager: the text moves one line
    expect_page(1, 1);
    press({keys::Up});
    // The text moves back but the selection stays on item 1, now on row 2: 1 - 2 + 1 = 0 on top.
    expect_page(0, 1);
    press({keys::Up});  // the first line is on the page already
    expect_page(0, 1);
    EXPECT_EQ(term().bells(), 0);
    press({keys::End});
    expect_page(22, 29);
}

// "b" belongs in column 8 and "c" in column 16 of the row, 17 characters in all. The second line
// has 61 characters, of which 48 fit.
TEST_F(SelectionListTest, ViewOnlyTabsAdvanceToMultiplesOfEightAndLongRowsAreCut) {
    make(2, true);
    const char* lines[] = {"a\tb\tc", "0123456789012345678901234567890123456789012345678901234567890"};
    list.formatter = [&](int32_t i, uint8_t& attr) {
        attr = 0x4F;
        return lines[i];
    };
    // make() has already drawn the rows through its own formatter; clearing `drawn` lets key 0
    // draw them again through the new one.
    list.drawn = 0;
    list_key(list, 0);
    EXPECT_EQ(session().text(kTopRow + 1, kLeftCol, 17), "a       b       c");
    // The formatter sets 0x4F for both rows, but the row with tabs is expected in the window's
    // colour and only the plain one in 0x4F.
    EXPECT_EQ(session().attr(kTopRow + 1, kLeftCol + 8), kNormal);  // the window's colour
    EXPECT_EQ(session().text(kTopRow + 2, kLeftCol, kWidth), std::string(lines[1], kWidth));
    EXPECT_EQ(session().attr(kTopRow + 2, kLeftCol), 0x4F);
    EXPECT_EQ(session().ch(kTopRow + 2, kRightBorder), 0xB3);  // not overwritten by the long row
}
