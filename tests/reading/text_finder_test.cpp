/*
 * Searches for each pattern of a table in a text and compares where the hit starts with the
 * expected place, then checks the empty pattern and a null text, which must both give no hit.
 */
#include <gtest/gtest.h>

#include <string>

#include "reader/reading/text_finder.h"

using tavrin::TextFinder;

namespace {

struct FindCase {
    const char* what;
    std::string text;
    std::string in;
    long at;  // -1: not found
};

}  // namespace

TEST(TextFinderTest, FindsTheTextAsWrittenIgnoringTheCaseOfLetters) {
    // In the PC code page 0x9A is the capital of 0x81, so folding it would give 0 instead of 1;
    // "@" and "`" differ just in the bit that parts capitals from small letters. In the "nEEDXe"
    // row the false start is at 30 and the true hit at 30 + 6 + 100 = 136.
    const FindCase cases[] = {
        {"the same", "word", "a word here", 2},
        {"letters in another case", "MeEtInG", "the meeting", 4},
        {"at the very start", "abc", "abcdef", 0},
        {"at the very end", "def", "abcdef", 3},
        {"the whole text", "abcdef", "ABCDEF", 0},
        {"longer than the text", "abcdefg", "abcdef", -1},
        {"only a part of it there", "meetings", "the meeting", -1},
        {"a percent sign and printf's letters", "50%s", "up 50%s, not 50%", 3},
        {"pattern characters mean themselves", "a.*b", "axxb a.*b", 5},
        {"backslashes and brackets", "[x]\\", "x [x]\\ y", 2},
        {"bytes above 127 are not folded", "\x81", "\x9a\x81", 1},
        {"non-letters are not folded", "@", "`@", 1},
        {"a repeated pattern", "aab", "aaaab", 2},
        // Long texts are looked at in blocks of 64 places.
        {"across the edge of a block", "needle", std::string(60, '.') + "NEEDLE" + std::string(80, '.'), 60},
        {"in the last places", "needle", std::string(150, '.') + "needle", 150},
        {"first and last bytes alone do not make a hit", "needle",
         std::string(30, '.') + "nEEDXe" + std::string(100, '.') + "needle", 136},
        {"one character", "Q", std::string(200, 'x') + "q", 200},
    };
    for (const FindCase& c : cases) {
        TextFinder finder(c.text);
        const char* hit = finder.find(c.in.data(), c.in.data() + c.in.size());
        // The hit is a pointer into c.in, so subtracting its start gives the offset; a null
        // pointer becomes -1.
        EXPECT_EQ(hit ? hit - c.in.data() : -1, c.at) << c.what;
    }
}

TEST(TextFinderTest, AnEmptyTextIsNeverFound) {
    TextFinder finder("");
    EXPECT_FALSE(finder.in("anything"));
    EXPECT_FALSE(TextFinder("x").in(nullptr));
}
