#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "reader/mail/picture.h"

using namespace tavrin;

namespace {

std::string row_text(const Picture& p, int r) {
    std::string s;
    for (int c = 0; c < Picture::kCols; ++c) s += char(p.ch(r, c));
    return s.substr(0, s.find_last_not_of(' ') + 1);
}

const std::string kEsc = "\x1b";

}  // namespace

// A small screen drawn the way ANSI art draws: a clear, colours, cursor
// moves in every direction, a saved and restored place, a line cut short.
TEST(Picture, HandMadeScreenPlaysToTheExpectedCells) {
    std::string art = kEsc + "[2J" + kEsc + "[1;1H" + kEsc + "[1;33;44m+--+" + kEsc + "[0m\r\n" +  // row 0
                      kEsc + "[44m|" + kEsc + "[2C|" + kEsc + "[0m\r\n" +                           // row 1
                      kEsc + "[3;10HX" + kEsc + "[s" + kEsc + "[5;1HY" + kEsc + "[u" + "Z" +         // row 2, row 4
                      kEsc + "[A" + kEsc + "[2D" + "u" +                                            // up into row 1
                      kEsc + "[4;1Hgone" + kEsc + "[4;2H" + kEsc + "[K" + "|12red";                // row 3
    Picture p(0x07);
    p.play(art.data(), art.size());
    ASSERT_EQ(p.rows(), 5);
    EXPECT_EQ(row_text(p, 0), "+--+");
    EXPECT_EQ(p.attr(0, 0), 0x1E);
    EXPECT_EQ(p.attr(0, 4), 0x07);
    EXPECT_EQ(row_text(p, 1), "|  |     u");
    EXPECT_EQ(p.attr(1, 1), 0x07) << "cursor right leaves the cells as they were";
    EXPECT_EQ(p.attr(1, 3), 0x17);
    EXPECT_EQ(row_text(p, 2), "         XZ");
    EXPECT_EQ(row_text(p, 3), "gred");
    EXPECT_EQ(p.attr(3, 1), 0x0C);
    EXPECT_EQ(row_text(p, 4), "Y");
}

// A line past column 80 goes on in the next row as on a terminal; a full
// line followed by its line end makes no empty row.
TEST(Picture, LinesWrapAtColumnEighty) {
    std::string full(80, '=');
    std::string text = full + "\r\n" + std::string(85, 'a') + "\r\nend";
    Picture p;
    p.play(text.data(), text.size());
    ASSERT_EQ(p.rows(), 4);
    EXPECT_EQ(row_text(p, 0), full);
    EXPECT_EQ(row_text(p, 1), std::string(80, 'a'));
    EXPECT_EQ(row_text(p, 2), "aaaaa");
    EXPECT_EQ(row_text(p, 3), "end");
}

// Moves far away are clamped, the height is bounded, and the text ends at
// Ctrl-Z (a SAUCE record after it is not drawn).
TEST(Picture, FarMovesAreClampedAndTheTextEndsAtCtrlZ) {
    std::string text = kEsc + "[10000;10000H!" + kEsc + "[99999999A" + kEsc + "[99999999Dtop\x1aSAUCE00";
    Picture p;
    p.play(text.data(), text.size());
    EXPECT_EQ(p.rows(), Picture::kMaxRows);
    EXPECT_EQ(p.ch(Picture::kMaxRows - 1, Picture::kCols - 1), '!');
    EXPECT_EQ(row_text(p, 0), "top");
    EXPECT_TRUE(p.ended());

    std::string lines;
    for (int i = 0; i < 3000; ++i) lines += "line\r\n";
    Picture tall;
    tall.play(lines.data(), lines.size());
    EXPECT_EQ(tall.rows(), Picture::kMaxRows);
    EXPECT_TRUE(tall.ended());
}
