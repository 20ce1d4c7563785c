#include <gtest/gtest.h>

#include <string>

#include "platform/keys.h"
#include "reader/mail/area_list.h"
#include "reader/mail/index_builder.h"
#include "reader/reading/mail_search.h"
#include "reader/shell/main_menu.h"
#include "reader/shell/reader.h"
#include "tests/reading/reading_fixture.h"

using namespace tavrin;
using namespace reading_test;

namespace {

class FindTest : public ReadingTest {
protected:
    int32_t bar() { return reader().reading.message_list.selected; }
    bool screen_has(const std::string& text) { return session().screen().dump().find(text) != std::string::npos; }
    // "/", the text typed over what is offered, Enter.
    void find(const std::string& text) {
        keys({key('/')});
        type(text);
        keys({keys::Enter});
    }
    // The text must fit the 80 columns: for a longer one the unsigned subtraction would wrap round
    // to a huge count.
    static std::string padded(const std::string& text) { return text + std::string(80 - text.size(), ' '); }
};

}  // namespace

TEST_F(FindTest, TheListFindsFromToAndSubjectAfterTheBarGoingRound) {
    open_mail({{"General", 1, "Ann", "All", "Meeting", {"x"}},
               {"General", 2, "Bob", "Carl", "Lunch", {"meet in the text only"}},
               {"General", 3, "Dora", "All", "meeting notes", {"x"}},
               {"General", 4, "Ed", "Ann", "Other", {"x"}}});
    // Slash, four letters and Enter are six keys, hence at(6). The list search ignores case and
    // starts after the bar; Lunch has the word in its body alone, so it is passed over.
    find("MEET");
    at(6, [&] { EXPECT_EQ(bar(), 2) << session().screen().dump(); });
    keys({keys::F3});
    at(7, [&] { EXPECT_EQ(bar(), 0); });  // round to the first
    find("ann");
    at(12, [&] { EXPECT_EQ(bar(), 3); });  // To, not only From
    keys({keys::F3});
    at(13, [&] { EXPECT_EQ(bar(), 0); });
    // The percent signs show that the text is put into the box as typed and is not taken as a
    // format.
    find("zz%s%d");
    at(21, [&] {
        EXPECT_TRUE(screen_has("Not found: zz%s%d")) << session().screen().dump();
        // The box throws away keys typed ahead: these come after it.
        keys({keys::Enter, key('/'), keys::Esc, keys::Esc});
    });
    at(22, [&] { EXPECT_EQ(bar(), 0); });
    at(24, [&] {
        EXPECT_EQ(bar(), 0);  // abandoned: nothing moves, nothing is said
        EXPECT_FALSE(screen_has("Not found"));
    });
    run_list({});
}

TEST_F(FindTest, TheOnlyMatchIsTheSelectedMessageItself) {
    open_mail({{"General", 1, "Ann", "All", "Alone", {"x"}}, {"General", 2, "Bob", "All", "Other", {"x"}}});
    // Going round ends at the selected message itself, so both the first search and F3 come back
    // to it.
    find("alone");
    at(8, [&] { EXPECT_EQ(bar(), 0) << session().screen().dump(); });
    run_list({keys::F3, keys::Esc});
}

TEST_F(FindTest, TheViewerFindsBelowTheTopThenInTheFollowingMessages) {
    Msg first{"General", 1, "Ann", "All", "Long", {}};
    for (int i = 1; i <= 40; ++i) first.body.push_back(i == 30 ? "the needle here" : "line " + std::to_string(i));
    std::string wide;
    while (wide.size() < 170) wide += "hay ";
    // 43 times "hay " makes 172 characters. Rows break after 20 words, so the third row starts
    // with the last three and holds NEEDLE. The viewer puts that row on top, not the start of the
    // stored line.
    wide += "a NEEDLE in the third row";
    open_mail({first,
               {"General", 2, "Bob", "All", "None", {"nothing to see"}},
               {"General", 3, "Cid", "All", "Wide", {"start", wide}},
               {"General", 4, "Dee", "All", "Last", {"no"}}});
    keys({keys::Enter});
    find("needle");
    at(9, [&] {
        EXPECT_EQ(viewer_row(1), padded("the needle here")) << session().screen().dump();
        EXPECT_NE(status_line().find("Message 1,"), std::string::npos);
    });
    // The search goes on below the top row, so the needle already shown there is not found again.
    // Message 2 has none, and message 3 is shown next.
    keys({key('/'), keys::Enter});  // the text offered again
    at(11, [&] {
        EXPECT_NE(status_line().find("Message 3,"), std::string::npos) << session().screen().dump();
        EXPECT_NE(viewer_row(1).find("NEEDLE in the third row"), std::string::npos) << session().screen().dump();
        EXPECT_EQ(viewer_row(1).substr(0, 4), "hay ");
        // Passed over, not read.
        EXPECT_FALSE(message(1).flags & kRead);
    });
    // Message 1 still holds the word, but the viewer's search stops at the last message and does
    // not go round.
    keys({keys::F3});
    at(12, [&] {
        EXPECT_TRUE(screen_has("Not found: needle")) << session().screen().dump();
        keys({keys::Enter, keys::Esc, keys::Esc});
    });
    at(13, [&] { EXPECT_NE(status_line().find("Message 3,"), std::string::npos); });
    run_list({});
}

TEST_F(FindTest, TheAreaListFindsFromTheSelectedAreaOnAndOpensTheMessage) {
    open_mail({{"Alpha", 1, "Ann", "All", "Map", {"the treasure and the lantern"}},
               {"Beta", 2, "Bob", "All", "Nothing", {"empty"}},
               {"Gamma", 3, "Cid", "All", "First", {"no"}},
               {"Gamma", 4, "Dee", "All", "Second", {"no"}},
               {"Gamma", 5, "Eve", "All", "Treasure hunt", {"no"}}});
    reader().shell.current_area_list = show_area_list();
    // The search starts at Beta, which has no match. Gamma comes next, so its subject is found
    // before the word in Alpha's text.
    keys({keys::Down});
    find("treasure");
    at(11, [&] {
        EXPECT_EQ(reader().reading.current_area, &area(2)) << session().screen().dump();
        EXPECT_EQ(bar(), 2);
        EXPECT_NE(list_row(3).find("Treasure hunt"), std::string::npos) << session().screen().dump();
    });
    keys({keys::Esc, keys::Up});
    find("lantern");  // not after Beta: round to Alpha, found in the text
    at(22, [&] {
        EXPECT_EQ(reader().reading.current_area, &area(0)) << session().screen().dump();
        EXPECT_EQ(bar(), 0);
        EXPECT_EQ(reader().mail.area_list.selected, 0);
    });
    keys({keys::Esc});
    find("dragon");
    at(31, [&] {
        EXPECT_TRUE(screen_has("Not found: dragon")) << session().screen().dump();
        keys({keys::Enter, key('x'), keys::Enter});
    });
    EXPECT_EQ(run_main_menu(), 0);
}

// Messages of another area, and separators, lie between the messages of an
// area in the Mail file: a hit there belongs to no message of the area.
TEST_F(FindTest, AnAreaIsSearchedInItsOwnMessagesOnly) {
    open_mail({{"Alpha", 1, "Ann", "All", "One", {"plain"}},
               {"Beta", 2, "Bob", "All", "Two", {"a secret"}},
               {"Alpha", 3, "Cid", "All", "Three", {"plain again"}}},
              {{"20ef6600.@01", own_message_text("Alpha", "All", "Mine", {"my own secret"})}});
    ASSERT_EQ(area(0).list_length, 3);
    struct Case {
        const char* text;
        int area;
        int32_t message;
    };
    const Case cases[] = {
        {"secret", 0, 2},   // the own message, not Beta's between One and Three
        {"secret", 1, 0},
        {"again", 0, 1},
        {"*---**", 0, -1},  // separators are not text
        {"Area: Beta", 0, -1},
        {"ALPHA", 0, 0},    // header lines are text
    };
    for (const Case& c : cases) {
        TextHit hit = find_in_area(area(c.area), 0, TextFinder(c.text));
        EXPECT_EQ(hit.message, c.message) << c.text << " in area " << c.area;
    }
    // Starting at 1 leaves out One, whose Area line matches as well. The offset counts from the
    // start of the message found.
    TextHit from_second = find_in_area(area(0), 1, TextFinder("ALPHA"));
    EXPECT_EQ(from_second.message, 1);
    EXPECT_EQ(from_second.offset, 9);  // "   Area: " before it
}

// The packet is read once in file order, but the message found is the first
// in the order of the areas from the one selected, own messages included.
TEST_F(FindTest, ThePacketIsSearchedInTheOrderOfTheAreasFromTheSelectedOne) {
    open_mail({{"Alpha", 1, "Ann", "All", "One", {"a word"}},
               {"Beta", 2, "Bob", "All", "Two", {"word"}},
               {"Alpha", 3, "Cid", "All", "Three", {"word, special"}},
               {"Gamma", 4, "Dee", "All", "Four", {"nothing"}}},
              {{"20ef6600.@01", own_message_text("Gamma", "All", "Mine", {"my word"})}});
    ASSERT_EQ(area(2).list_length, 2);
    struct Case {
        const char* text;
        int start;
        int area;
        int32_t message;
    };
    // Area -1 with message -1 means no hit, while searched stays true. For "special" from Beta the
    // search passes Beta and Gamma and goes round to the second message of Alpha.
    const Case cases[] = {
        {"word", 0, 0, 0},   {"word", 1, 1, 0},     {"word", 2, 2, 1},  // the own message of Gamma
        {"special", 1, 0, 1}, {"nothing", 0, 2, 0}, {"absent", 1, -1, -1},
    };
    // The full lists have to be tried first, because dropping them is not undone here. Both ways
    // must give the same answers.
    for (bool low_memory : {false, true}) {
        for (const Case& c : cases) {
            if (low_memory) {
                drop_message_lists(reader().mail.index);
                reader().mail.low_memory = 1;
            }
            PacketHit found = find_in_packet_text(reader().mail.index, c.start, TextFinder(c.text));
            EXPECT_TRUE(found.searched);
            EXPECT_EQ(found.area, c.area) << c.text << " from " << c.start << (low_memory ? " in Low-memory mode" : "");
            EXPECT_EQ(found.hit.message, c.message) << c.text << " from " << c.start;
        }
    }
}

// Blocks are read 4 KB, then 64 KB at a time: a separator may straddle them.
TEST_F(FindTest, AMessageBlockEndsAtItsSeparatorWhereverItLies) {
    const std::string sep = std::string(35, ' ') + "*---**---*\r\n";
    for (size_t before : {size_t(10), size_t(4096 - 20), size_t(4096), size_t(4096 + 64 * 1024 - 7), size_t(200000)}) {
        // Builds exactly `before` bytes. The loop stops at most two bytes short and the b's fill
        // the rest; its condition keeps the count passed to min above zero. For 10 the loop is not
        // entered and the header line is cut down to 10 bytes.
        std::string text = "   Area: X\r\n";
        while (text.size() + 2 < before) text += std::string(std::min<size_t>(70, before - text.size() - 2), 'a') + "\r\n";
        text.resize(before, 'b');
        // This line is 46 bytes long, so the real separator starts at before + 48. With before =
        // 4076 it covers bytes 4078 to 4123 and so lies across the end of the first 4 KB.
        std::string near = std::string(34, ' ') + "*---**---*\r\n";  // one blank short: text
        std::string file = text + "\r\n" + near + sep + "after\r\n";
        testing_support::write_file(dir().path() + "/block.txt", file);
        dos::FilePtr f = dos::open_file(dir().path() + "/block.txt", "rb");
        ASSERT_TRUE(f);
        EXPECT_EQ(message_block_end(*f, 0), int64_t(before + 2 + near.size())) << before;
        // A text found is where it is, whatever block it is in.
        EXPECT_EQ(find_in_file(*f, 0, -1, TextFinder("AFTER")), int64_t(file.size() - 7)) << before;
        // An end of -1 searches to the end of the file. Here the end leaves just "afte" of the
        // last word, and a match has to lie wholly before it.
        EXPECT_EQ(find_in_file(*f, 0, int64_t(file.size() - 3), TextFinder("after")), -1) << before;
    }
}

// A text with codes between its letters is found wherever the reads of the
// file cut it, and nothing is found in a code that a read cuts in two.
TEST_F(FindTest, CodesBetweenTheLettersAndTheEdgesOfTheReads) {
    const std::string esc = "\x1b";
    const std::string word = "nee" + esc + "[1;33md|07le";  // shows "needle"
    // The first read is 16 KiB, the next 128 KiB; one line is longer than a read carries.
    for (size_t at : {size_t(100), size_t(16384 - 5), size_t(16384 - 4), size_t(16384 + 131072 - 6),
                      size_t(300000)}) {
        for (bool long_line : {false, true}) {
            std::string file;
            while (file.size() + 72 < at) file += long_line ? std::string(72, 'a') : std::string(70, 'a') + "\r\n";
            // A colour whose "33m" a read may cut off from its ESC, just before the word.
            file += std::string(at - file.size() - 4, 'b') + esc + "[1;33m" + "x " + word + " end\r\n";
            testing_support::write_file(dir().path() + "/coded.txt", file);
            dos::FilePtr f = dos::open_file(dir().path() + "/coded.txt", "rb");
            ASSERT_TRUE(f);
            std::string where = std::to_string(at) + (long_line ? " in one long line" : "");
            EXPECT_EQ(find_in_file(*f, 0, -1, TextFinder("NEEDLE")), int64_t(at + 5)) << where;
            EXPECT_EQ(find_in_file(*f, 0, -1, TextFinder("33mx")), -1) << where;
            EXPECT_EQ(find_in_file(*f, 0, int64_t(at + 8), TextFinder("needle")), -1) << where;
        }
    }
}
