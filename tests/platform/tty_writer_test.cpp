#include <gtest/gtest.h>

#include <string>

#include "platform/screen.h"
#include "platform/tty_writer.h"

namespace {

using platform::ColourMode;
using platform::Screen;
using platform::TtyWriter;

// Escape bytes made readable in failure messages.
std::string shown(const std::string& bytes) {
    std::string s;
    for (char c : bytes) {
        if (c == '\x1b') s += "\\e";
        else s += c;
    }
    return s;
}

class TtyWriterTest : public ::testing::Test {
protected:
    TtyWriterTest() : screen(2, 3), writer(ColourMode::Ansi16) {
        screen.set_cursor_visible(false);
    }
    std::string frame(int rows = 2, int cols = 3) { return shown(writer.frame(screen, rows, cols)); }

    Screen screen;
    TtyWriter writer;
};

TEST_F(TtyWriterTest, FirstFramePaintsEveryCellOnAClearedTerminal) {
    screen.put(0, 0, 'a', 0x1E);
    screen.put(0, 1, 'b', 0x1E);
    screen.put(0, 2, 'c', 0x1E);
    EXPECT_EQ(frame(), "\\e[0m\\e[2J\\e[H\\e[0;93;44mabc\\e[2H\\e[37;40m   \\e[?25l");
}

TEST_F(TtyWriterTest, UnchangedFrameSendsNothing) {
    frame();
    EXPECT_EQ(frame(), "");
    EXPECT_EQ(frame(), "");
}

TEST_F(TtyWriterTest, OneCellChangeSendsOneShortUpdate) {
    frame();
    screen.put(1, 1, 'X', 0x07);
    EXPECT_EQ(frame(), "\\e[2;2HX");
    screen.put(1, 1, 'Y', 0x0F);  // brighter only: the foreground alone changes
    EXPECT_EQ(frame(), "\\e[2G\\e[97mY");  // same row: a column move
}

TEST_F(TtyWriterTest, NearbyChangesShareOneRunAndFarOnesMoveTheCursor) {
    Screen wide(1, 20);
    wide.set_cursor_visible(false);
    TtyWriter w(ColourMode::Ansi16);
    w.frame(wide, 1, 20);
    wide.put(0, 0, 'A', 0x07);
    wide.put(0, 2, 'B', 0x07);   // one unchanged cell between: sent again
    wide.put(0, 15, 'C', 0x07);  // far: a relative move
    EXPECT_EQ(shown(w.frame(wide, 1, 20)), "\\e[HA B\\e[12CC");
}

TEST_F(TtyWriterTest, CursorIsPlacedShownAndShaped) {
    frame();
    screen.set_cursor(1, 2);
    screen.set_cursor_visible(true);
    EXPECT_EQ(frame(), "\\e[2;3H\\e[3 q\\e[?25h");
    screen.set_cursor_shape({0, 7});  // the insert block
    EXPECT_EQ(frame(), "\\e[1 q");
    screen.set_cursor_shape({0x20, 0});  // hidden through the BIOS shape
    EXPECT_EQ(frame(), "\\e[?25l");

    TtyWriter console(ColourMode::Console8, false);
    screen.set_cursor_shape({6, 7});
    console.frame(screen, 2, 3);
    screen.set_cursor(0, 0);
    EXPECT_EQ(shown(console.frame(screen, 2, 3)), "\\e[H");  // no shape sequence on the console
}

TEST_F(TtyWriterTest, CharactersGoOutAsUtf8) {
    screen.put(0, 0, 0xC4, 0x07);  // ─
    screen.put(0, 1, 0x00, 0x07);  // NUL shows as a blank
    screen.put(0, 2, 0x01, 0x07);  // ☺
    std::string out = writer.frame(screen, 2, 3);
    EXPECT_NE(out.find("\xe2\x94\x80 \xe2\x98\xba"), std::string::npos) << shown(out);
}

TEST_F(TtyWriterTest, ResizeOrInvalidateRepaintsEverything) {
    frame();
    // Larger terminal: the screen's cells only; the clear blanks the rest.
    EXPECT_EQ(frame(4, 5), "\\e[0m\\e[2J\\e[H\\e[0;37;40m   \\e[2H   \\e[?25l");
    EXPECT_EQ(frame(4, 5), "");
    writer.invalidate();
    EXPECT_EQ(frame(4, 5), "\\e[0m\\e[2J\\e[H\\e[0;37;40m   \\e[2H   \\e[?25l");
}

TEST_F(TtyWriterTest, SizeNoticeStandsAloneAndTheScreenComesBackWhole) {
    frame();
    // Centred on row (rows - 1) / 2; a line wider than the terminal is broken
    // between words, so none of it is lost.
    EXPECT_EQ(shown(writer.notice("too small", 5, 19)), "\\e[0m\\e[2J\\e[3;6Htoo small\\e[?25l");
    EXPECT_EQ(shown(writer.notice("far too small", 5, 8)),
              "\\e[0m\\e[2J\\e[3;1Hfar too\\e[4;2Hsmall\\e[?25l");
    EXPECT_EQ(frame(), "\\e[0m\\e[2J\\e[H\\e[0;37;40m   \\e[2H   \\e[?25l");
}

TEST_F(TtyWriterTest, SmallerTerminalClipsTheScreen) {
    screen.put(0, 0, 'a', 0x07);
    screen.put(0, 2, 'c', 0x07);
    screen.put(1, 0, 'd', 0x07);
    screen.set_cursor(1, 2);  // beyond the terminal: hidden
    screen.set_cursor_visible(true);
    EXPECT_EQ(frame(1, 2), "\\e[0m\\e[2J\\e[H\\e[0;37;40ma \\e[?25l");
    // Changes outside the visible part send nothing.
    screen.put(1, 1, 'x', 0x07);
    screen.put(0, 2, 'y', 0x07);
    EXPECT_EQ(frame(1, 2), "");
    // Growing back shows them.
    std::string back = frame(2, 3);
    EXPECT_NE(back.find("a y\\e[2Hdx "), std::string::npos) << back;
}

TEST(TtyWriterModes, MonochromeShowsIntensityAndReverseOnly) {
    Screen s(1, 3);
    s.set_cursor_visible(false);
    s.put(0, 0, 'n', 0x07);
    s.put(0, 1, 'b', 0x0F);
    s.put(0, 2, 'r', 0x70);
    TtyWriter w(ColourMode::Mono);
    EXPECT_EQ(shown(w.frame(s, 1, 3)), "\\e[0m\\e[2J\\e[H\\e[0mn\\e[1mb\\e[22;7mr\\e[?25l");
}

TEST(TtyWriterModes, TrueColourSendsTheVgaValues) {
    Screen s(1, 1);
    s.set_cursor_visible(false);
    s.put(0, 0, 'x', 0x96);  // brown on bright blue (bit 7: bright background, no blink)
    TtyWriter w(ColourMode::TrueColor);
    EXPECT_EQ(shown(w.frame(s, 1, 1)), "\\e[0m\\e[2J\\e[H\\e[0;38;2;170;85;0;48;2;85;85;255mx\\e[?25l");
}

}  // namespace
