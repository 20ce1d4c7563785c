/*
 * Checks how colour codes and control lines inside a message are drawn, hidden or left out by the
 * viewer, the message list, quoting, searching and the picture view. Each case builds a small mail
 * file with open_mail, hangs checks on points in the key sequence with at, then calls run_list,
 * which plays the keys and so must come after the at calls. The number given to at is how many
 * keys have been taken by then: 1 is after Enter has opened the viewer. The settings that steer
 * the drawing live in reader() and are changed by the keys as well.
 */
#include <gtest/gtest.h>

#include <string>

#include "common/configuration_block.h"
#include "platform/dos.h"
#include "platform/keys.h"
#include "reader/reading/find.h"
#include "reader/reading/mail_search.h"
#include "reader/reading/text_finder.h"
#include "reader/replies/writing.h"
#include "reader/shell/configuration.h"
#include "reader/shell/reader.h"
#include "tests/reading/reading_fixture.h"

using namespace tavrin;
using namespace reading_test;

namespace {

const std::string kEsc = "\x1b";
constexpr int kFirstBodyRow = 7;  // under the six header lines

class ColourViewTest : public ReadingTest {
protected:
    // Expected colours are built on the configured attribute: the high four bits are the
    // background, the low three the text colour, and 0x08 makes it bright.
    uint8_t normal() { return colour(common::ViewWindow, common::NormalText); }
    uint8_t highlighted() { return colour(common::ViewWindow, common::HighlightedText); }
    // Screen row of a viewer row.
    static int row(int line_row) { return line_row + 1; }
    // Trailing blanks are cut. On a blank row find_last_not_of gives npos, npos + 1 wraps to 0,
    // and the result is an empty string.
    std::string shown(int line_row) {
        std::string s = viewer_row(line_row);
        return s.substr(0, s.find_last_not_of(' ') + 1);
    }
    uint8_t attr_at(int line_row, int col) { return session().attr(row(line_row), col); }
};

// With 38 words the text is 10 * 5 + 28 * 6 letters and digits and 37 blanks, 255 columns in both
// forms. The codes, 31 to 37 and round again, add five bytes a word, so the coloured line is 445
// bytes long.
std::string words(int count, bool coloured) {
    std::string s;
    for (int i = 0; i < count; ++i) {
        if (!s.empty()) s += ' ';
        if (coloured) s += kEsc + "[" + std::to_string(31 + i % 7) + "m";
        s += "word" + std::to_string(i);
    }
    return s;
}

}  // namespace

// Each code form shows as colour and takes no column; the colour carries
// over the line end and starts afresh with the next message.
TEST_F(ColourViewTest, CodesShowAsColoursAndTakeNoColumn) {
    reader().reading.code_view = CodeView::Colours;
    open_mail({{"General", 1, "Ann", "All", "Hi",
                {kEsc + "[1;33mHello" + kEsc + "[0m world", "|14Yel\x01" "Rred", "still red@X07" + kEsc + "[5Cx",
                 kEsc + "[31mab\tc"}},
               {"General", 2, "Bob", "All", "Two", {"plain"}}});
    at(1, [&] {
        const int r = kFirstBodyRow;
        EXPECT_EQ(shown(r), "Hello world");
        // 1;33 is bright plus ANSI yellow: 8 + 6 = 0x0E in PC order, over the window's own
        // background.
        EXPECT_EQ(attr_at(r, 0), (normal() & 0xF0) | 0x0E);
        // Code 0 returns to the window's normal colour, not to a fixed 0x07.
        EXPECT_EQ(attr_at(r, 5), normal());
        EXPECT_EQ(shown(r + 1), "Yelred");
        EXPECT_EQ(attr_at(r + 1, 0), (normal() & 0xF0) | 0x0E);
        EXPECT_EQ(attr_at(r + 1, 3), (normal() & 0xF0) | 0x0C);  // Ctrl-A R keeps the bright of |14
        EXPECT_EQ(attr_at(r + 2, 0), (normal() & 0xF0) | 0x0C);
        // The nine characters end at column 8; moving the cursor on by five leaves columns 9 to 13
        // blank and puts x in column 14.
        EXPECT_EQ(shown(r + 2), "still red     x");
        // @X07 sets background and text colour together, so nothing of the window's attribute is
        // left.
        EXPECT_EQ(attr_at(r + 2, 14), 0x07);
        // The tab goes by shown columns: from column 2 to column 8, whatever bytes the code before
        // ab takes.
        EXPECT_EQ(shown(r + 3), "ab      c");
    });
    at(2, [&] {
        EXPECT_EQ(shown(kFirstBodyRow), "plain");
        EXPECT_EQ(attr_at(kFirstBodyRow, 0), normal());
    });
    run_list({keys::Enter, key('+'), keys::Esc, keys::Esc});
}

// A coloured line of 250 characters wraps exactly as the same line without codes.
TEST_F(ColourViewTest, ColouredLongLineWrapsAsItsText) {
    reader().reading.code_view = CodeView::Colours;
    std::string plain = words(38, false), coloured = words(38, true);
    ASSERT_EQ(plain.size(), 255u);
    open_mail({{"General", 1, "Ann", "All", "Plain", {plain, "after"}},
               {"General", 2, "Ann", "All", "Coloured", {coloured, "after"}}});
    std::vector<std::string> rows;
    at(1, [&] {
        // Four wrapped rows and the line after them, kept as the pattern that the coloured message
        // is held against once + has been taken.
        for (int r = kFirstBodyRow; r < kFirstBodyRow + 5; ++r) rows.push_back(shown(r));
        EXPECT_EQ(rows[4], "after");
    });
    at(2, [&] {
        for (int r = kFirstBodyRow; r < kFirstBodyRow + 5; ++r) EXPECT_EQ(shown(r), rows[size_t(r - kFirstBodyRow)]);
        // The mask keeps the bright bit too, since a plain 31 changes only the three colour bits;
        // ANSI red 1 is PC colour 4.
        EXPECT_EQ(attr_at(kFirstBodyRow, 0), (normal() & 0xF8) | 0x04);  // 31: red
        // word0 and its blank fill columns 0 to 5, so word1 starts here.
        EXPECT_EQ(attr_at(kFirstBodyRow, 6), (normal() & 0xF8) | 0x02);  // 32: green
    });
    run_list({keys::Enter, key('+'), keys::Esc, keys::Esc});
}

// C cycles: colours, codes taken out and shown plain, the raw bytes, colours.
TEST_F(ColourViewTest, TheKeyCyclesTheThreeViews) {
    reader().reading.code_view = CodeView::Colours;
    open_mail({{"General", 1, "Ann", "All", "Hi", {kEsc + "[1;32mGreen|07 text"}}});
    const int r = kFirstBodyRow;
    at(1, [&] {
        EXPECT_EQ(shown(r), "Green text");
        EXPECT_EQ(attr_at(r, 0), (normal() & 0xF0) | 0x0A);
    });
    at(2, [&] {
        EXPECT_EQ(shown(r), "Green text");
        EXPECT_EQ(attr_at(r, 0), normal());
    });
    at(3, [&] {
        EXPECT_EQ(shown(r), kEsc + "[1;32mGreen|07 text");
        EXPECT_EQ(attr_at(r, 0), normal());
    });
    at(4, [&] { EXPECT_EQ(attr_at(r, 0), (normal() & 0xF0) | 0x0A); });
    run_list({keys::Enter, key('c'), key('c'), key('c'), keys::Esc, keys::Esc});
    EXPECT_EQ(reader().reading.code_view, CodeView::Colours);
}

// Control lines take no row until H shows them, in the highlighted colour.
TEST_F(ColourViewTest, ControlLinesAreHiddenUntilShown) {
    reader().reading.code_view = CodeView::Colours;
    reader().reading.show_control = false;
    // The @TZ line looks like a control line but follows ordinary text, so it stays visible;
    // SEEN-BY is hidden even below the text.
    open_mail({{"General", 1, "Ann", "All", "Hi",
                {"@MSGID: 12.abc@vert", "\x01PID: Tavgen 1", "Hello", "@TZ: not at the top", "SEEN-BY: 1/2 3/4",
                 "Bye"}}});
    const int r = kFirstBodyRow;
    at(1, [&] {
        EXPECT_EQ(shown(r), "Hello");
        EXPECT_EQ(shown(r + 1), "@TZ: not at the top");
        EXPECT_EQ(shown(r + 2), "Bye");
        EXPECT_EQ(shown(r + 3), "");
    });
    at(2, [&] {
        EXPECT_EQ(shown(r), "@MSGID: 12.abc@vert");
        EXPECT_EQ(attr_at(r, 0), highlighted());
        EXPECT_EQ(shown(r + 1), "\x01PID: Tavgen 1");
        EXPECT_EQ(shown(r + 2), "Hello");
        EXPECT_EQ(attr_at(r + 2, 0), normal());
        // Row r + 3 is the @TZ line, which was visible before as well.
        EXPECT_EQ(shown(r + 4), "SEEN-BY: 1/2 3/4");
    });
    run_list({keys::Enter, key('h'), keys::Esc, keys::Esc});
}

// Quotes carry the text without codes or control lines; Find looks at the
// text as it shows; the list shows From, To and Subject without codes.
TEST_F(ColourViewTest, QuotesFindAndListFieldsSeeTheTextWithoutCodes) {
    open_mail({{"General", 1, "|14Ann", "All", kEsc + "[1;33mYellow" + kEsc + "[0m news",
                {"\x01MSGID: 1:2/3 abc", "He" + kEsc + "[1mll" + kEsc + "[0mo, |12world|07!", "Second line"}}});
    {
        // The block ends the life of the file pointer before the quote is read back.
        dos::FilePtr out = dos::open_file("quote.txt", "wt");
        ASSERT_TRUE(out);
        quote_message(message(0), "you", *out);
    }
    std::string quote = mail_dir_file("quote.txt");
    EXPECT_NE(quote.find("> Hello, world!\r\n> Second line\r\n"), std::string::npos) << quote;
    EXPECT_EQ(quote.find("MSGID"), std::string::npos) << quote;

    TextHit hit = find_in_area(area(), 0, TextFinder("hello, world"));
    EXPECT_EQ(hit.message, 0);
    // These four characters do stand side by side in the file, in the code before "ll", so a
    // search of the raw bytes would find them.
    TextHit none = find_in_area(area(), 0, TextFinder("1mll"));
    EXPECT_EQ(none.message, -1) << "nothing is found inside a code";

    // The text is set directly instead of being typed. It matches only if the code between the two
    // words of the subject is passed over.
    std::snprintf(reader().reading.find_text, sizeof reader().reading.find_text, "yellow news");
    at(0, [&] {
        EXPECT_EQ(find_in_message_list(area(), 0), 0);
        // From starts at column 8 of a list row, after the marks and the number; an unstripped |14
        // would stand there instead.
        EXPECT_EQ(list_row(1).substr(8, 3), "Ann") << list_row(1);
        EXPECT_NE(list_row(1).find("Yellow news"), std::string::npos) << list_row(1);
    });
    run_list({keys::Esc});
}

// P plays the message's text on an 80-column screen: the cursor moves draw
// where they say, the header lines stay out; Esc goes back to the viewer.
TEST_F(ColourViewTest, PictureViewPlaysTheMessage) {
    open_mail({{"General", 1, "Ann", "All", "Art",
                {kEsc + "[2J" + kEsc + "[1;31mRed" + kEsc + "[3;20H" + kEsc + "[44mBlue" + kEsc + "[0m", "next"}}});
    at(2, [&] {
        // Red is on row 1, Blue on row 3 and next on row 4, which makes the four rows of the
        // title.
        EXPECT_NE(session().text(0, 0, 79).find("Message 1 as a picture, 4 rows"), std::string::npos)
            << session().screen().dump();
        EXPECT_EQ(session().text(1, 0, 4), "Red ");
        EXPECT_EQ(session().attr(1, 0), 0x0C);
        // The title takes screen row 0, so picture row 3 is screen row 3, while column 20, counted
        // from 1, is screen column 19.
        EXPECT_EQ(session().text(3, 18, 6), " Blue ");
        EXPECT_EQ(session().attr(3, 19), 0x1C);  // 44: blue, PC background 1
        // In the picture code 0 gives plain 0x07, unlike in the viewer, where it gives the
        // window's colour.
        EXPECT_EQ(session().attr(3, 23), 0x07);
        EXPECT_EQ(session().text(4, 0, 5), "next ");
    });
    at(3, [&] { EXPECT_EQ(shown(kFirstBodyRow + 1), "next"); });
    // One Esc each for the picture, the viewer and the list.
    run_list({keys::Enter, key('p'), keys::Esc, keys::Esc, keys::Esc});
}
