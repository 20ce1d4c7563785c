#include <gtest/gtest.h>

#include "platform/tty_terminal.h"

namespace {

TEST(DisplaySize, RowsAreAPcModeThatFitsAndColumnsAtLeast80) {
    struct Case {
        int term_rows, term_cols, rows, cols;
    };
    const Case cases[] = {
        {25, 80, 25, 80}, {24, 80, 24, 80}, {24, 132, 24, 132},   {10, 40, 25, 80},  {42, 100, 25, 100}, {43, 79, 43, 80},
        {49, 80, 43, 80}, {50, 132, 50, 132}, {59, 80, 50, 80},  {60, 80, 60, 80},   {200, 300, 60, 300},
    };
    for (const Case& c : cases) {
        platform::DisplayInfo d = platform::display_for(c.term_rows, c.term_cols, false);
        EXPECT_EQ(d.rows, c.rows) << c.term_rows << "x" << c.term_cols;
        EXPECT_EQ(d.cols, c.cols) << c.term_rows << "x" << c.term_cols;
        EXPECT_FALSE(d.cga);
    }
    EXPECT_TRUE(platform::display_for(25, 80, true).monochrome);
}

}  // namespace
