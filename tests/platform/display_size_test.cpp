/*
 * Checks how a terminal's size becomes the size of the display, and when a terminal is too small.
 * display_for forces any size into its limits, while terminal_fits judges the size as it is.
 */
#include <gtest/gtest.h>

#include "platform/terminal_size.h"
#include "platform/tty_terminal.h"

namespace {

TEST(DisplaySize, TheWholeTerminalWithinItsLimits) {
    struct Case {
        int term_rows, term_cols, rows, cols;
    };
    // Rows are held to 24 through 200 and columns to 80 through 400, each on its own: 43x79
    // becomes 43x80.
    const Case cases[] = {
        {25, 80, 25, 80},   {24, 80, 24, 80},    {24, 132, 24, 132}, {10, 40, 24, 80},        {37, 100, 37, 100},
        {43, 79, 43, 80},   {49, 81, 49, 81},    {200, 400, 200, 400}, {201, 401, 200, 400},  {1, 1, 24, 80},
        {10000, 10000, 200, 400},
    };
    for (const Case& c : cases) {
        platform::DisplayInfo d = platform::display_for(c.term_rows, c.term_cols, false);
        EXPECT_EQ(d.rows, c.rows) << c.term_rows << "x" << c.term_cols;
        EXPECT_EQ(d.cols, c.cols) << c.term_rows << "x" << c.term_cols;
        EXPECT_FALSE(d.cga);
    }
    EXPECT_TRUE(platform::display_for(25, 80, true).monochrome);
}

TEST(DisplaySize, BelowEightyByTwentyFourTheNoticeNamesTheSize) {
    struct Case {
        int rows, cols;
        bool fits;
    };
    const Case cases[] = {{24, 80, true}, {25, 80, true}, {23, 200, false}, {60, 79, false}, {0, 0, false}};
    for (const Case& c : cases) EXPECT_EQ(platform::terminal_fits(c.rows, c.cols), c.fits) << c.rows << "x" << c.cols;
    // Rows are passed first, but the notice shows columns first.
    EXPECT_EQ(platform::size_notice("Tavset", 20, 70), "Tavset needs a terminal of at least 80x24 (this one is 70x20)");
}

}  // namespace
