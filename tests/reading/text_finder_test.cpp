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
        {"other bytes above 127 are not folded", "\xe0", "\xe1\xe0", 1},
        {"an accented letter in the middle", "\x82" "cole", "l'\x90" "cole", 2},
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
        EXPECT_EQ(hit ? hit - c.in.data() : -1, c.at) << c.what;
    }
}

// Each of the PC's accented letters that has two cases finds the other,
// typed in either case, at the start, in the middle and at the end of a text.
TEST(TextFinderTest, TheAccentedLettersOfThePcIgnoreCaseToo) {
    struct Pair { const char* name; char capital; char small; };
    const Pair pairs[] = {{"C cedilla", '\x80', '\x87'}, {"U umlaut", '\x9a', '\x81'},
                          {"E acute", '\x90', '\x82'},   {"A umlaut", '\x8e', '\x84'},
                          {"A ring", '\x8f', '\x86'},    {"AE", '\x92', '\x91'},
                          {"O umlaut", '\x99', '\x94'},  {"N tilde", '\xa5', '\xa4'}};
    for (const Pair& p : pairs) {
        for (bool typed_small : {true, false}) {
            char typed = typed_small ? p.small : p.capital, shown = typed_small ? p.capital : p.small;
            const std::string texts[] = {std::string(1, typed), std::string(1, typed) + "x", std::string("x") + typed + "x",
                                         std::string("x") + typed};
            for (const std::string& text : texts) {
                std::string in = std::string(70, '.');
                std::string hit = text;
                for (char& c : hit) if (c == typed) c = shown;
                in += hit;
                TextFinder finder(text);
                const char* at = finder.find(in.data(), in.data() + in.size());
                EXPECT_EQ(at ? at - in.data() : -1, 70) << p.name << (typed_small ? " typed small" : " typed capital")
                                                       << " in \"" << text << "\"";
            }
        }
    }
    // A letter with no capital in the code page stays itself.
    EXPECT_FALSE(TextFinder("\x85").in("A"));
    EXPECT_FALSE(TextFinder("\x83").in("\x8e"));
}

TEST(TextFinderTest, AnEmptyTextIsNeverFound) {
    TextFinder finder("");
    EXPECT_FALSE(finder.in("anything"));
    EXPECT_FALSE(TextFinder("x").in(nullptr));
}
