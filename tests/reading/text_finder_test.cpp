/*
 * Checks a text search that ignores letter case, first on plain bytes and then on text with colour
 * and cursor codes in it. Tables of cases give the byte offset where each hit must begin, with -1
 * for none. For text with codes, the direct search is held against a slower reference that takes
 * the codes out, searches the rest and maps the place back. A long run of generated texts then
 * compares the two on mixes the tables do not list.
 */
#include <gtest/gtest.h>

#include <string>

#include "reader/mail/colour_codes.h"
#include "reader/reading/text_finder.h"

using tavrin::TextFinder;

namespace {

// The offset counts the bytes of `in`, codes included: "word" in "a |07word" is at 5, although it
// shows at place 2.
struct FindCase {
    const char* what;
    std::string text;
    std::string in;
    long at;  // -1: not found
};

}  // namespace

// Some cases guard against shortcuts. '`' and '@' differ by the same single bit as the two cases
// of a letter, so folding that bit blindly would report 0 instead of 1. "aab" in "aaaab" is missed
// by a search that does not step back after a partial match. "needle" at 60 covers places 60 to 65
// and so crosses the block edge at 64.
TEST(TextFinderTest, FindsTheTextAsWrittenIgnoringTheCaseOfLetters) {
    // Literals are split after a hex escape where a letter from a to f follows, since C++ would
    // take that letter as another digit of the escape.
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
        // The search takes a begin and an end pointer and gives a pointer to the first byte of the
        // hit, or null, which the next line turns into -1.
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
            // The text searched holds only the other case of the letter, so a hit proves the
            // folding and cannot come from equal bytes.
            char typed = typed_small ? p.small : p.capital, shown = typed_small ? p.capital : p.small;
            const std::string texts[] = {std::string(1, typed), std::string(1, typed) + "x", std::string("x") + typed + "x",
                                         std::string("x") + typed};
            for (const std::string& text : texts) {
                // 70 filler bytes put the hit past the first block of 64 places, and make 70 the
                // offset expected for every text.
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
    // In the table above \x8e is the capital of \x84, so another accented small letter must not
    // match it.
    EXPECT_FALSE(TextFinder("\x83").in("\x8e"));
}

TEST(TextFinderTest, AnEmptyTextIsNeverFound) {
    TextFinder finder("");
    EXPECT_FALSE(finder.in("anything"));
    // A null text counts as one without a hit.
    EXPECT_FALSE(TextFinder("x").in(nullptr));
}

// ------------------------------------------------------------ codes taken out

namespace {

// The straightforward reading: the whole text with its codes taken out,
// looked through, and the place led back to its byte.
long shown_by_reading_all(const TextFinder& finder, const std::string& in) {
    tavrin::ShownText shown;
    shown.build(in.data(), in.size());
    const char* hit = finder.find(shown.data(), shown.data() + shown.size());
    // raw_offset leads a place in the shown text back to the raw bytes: for "word" in "a |07word"
    // the hit is at 2 in "a word" and comes back as 5.
    return hit ? long(shown.raw_offset(size_t(hit - shown.data()))) : -1;
}

// The search under test works on the raw bytes and its hit points into them, so no mapping back is
// needed here.
long shown_at(const TextFinder& finder, const std::string& in) {
    const char* hit = finder.find_shown(in.data(), in.data() + in.size());
    return hit ? long(hit - in.data()) : -1;
}

const std::string kEsc = "\x1b";

}  // namespace

TEST(TextFinderTest, FindsTheTextAsItShowsWithCodesBetweenItsLetters) {
    // With 100 filler bytes in front, "nee|07dle" is expected at 100, and the case with two pads
    // at 200.
    const std::string pad(100, '.');  // past the first block of 64 places
    const FindCase cases[] = {
        {"an ANSI colour inside the word", "hello", "say He" + kEsc + "[1;33mllo", 4},
        {"codes of every kind between the letters", "hello", "h\x01Ye|14l@X1Fl" + kEsc + "[0mo", 0},
        {"a code just before the first letter", "word", "a |07word", 5},
        {"a code just after the last letter", "word", "a word" + kEsc + "[0m", 2},
        {"nothing is found inside a code", "33m", kEsc + "[1;33m text", -1},
        {"nor in a pipe code's digits", "14x", "|14x", -1},
        {"a pipe that starts no code shows", "a|b", "x a|b", 2},
        {"a pipe number past 23 shows", "|99", "ab|99", 2},
        {"an @ that starts no code shows", "user@host", "mail user@host", 5},
        {"@X with one hexadecimal digit shows", "@x1z", "@X1z", 0},
        {"Ctrl-A A shows 0x01", "a\x01" "b", "a\x01" "Ab", 0},
        {"cursor right shows blanks", "a   b", "a" + kEsc + "[3Cb", 0},
        {"Ctrl-A and a high byte shows blanks", "a  b", "a\x01\x81" "b", 0},
        {"a text that starts with a blank of a code", " b", "a" + kEsc + "[Cb", 2},
        {"a lone ESC before a tab drops the ESC", "a\tb", "a" + kEsc + "\tb", 0},
        {"a code cut short by the line end hides nothing after it", "ab", "x" + kEsc + "[12\r\nab", 7},
        {"a hit never spans a line end", "ab", "a|07\r\nb", -1},
        {"letter case ignored across codes", "HELLO", "h" + kEsc + "[0mEllo", 0},
        {"far in a long text, across a code", "needle", pad + "nee|07dle" + pad, 100},
        {"a code near the end of the text", "needle", pad + pad + "nee" + kEsc + "[1mdle", 200},
        {"first and last letters alone, a code between", "needle", pad + "ne|07xdle" + pad + "n|07eedle", 209},
        {"a long parameter list inside the word", "ab", "a" + kEsc + "[" + std::string(1000, ';') + "mb", 0},
    };
    for (const FindCase& c : cases) {
        TextFinder finder(c.text);
        EXPECT_EQ(shown_at(finder, c.in), c.at) << c.what;
        // The reference is held to the same written offsets. The generated test below only
        // compares the two searches, so an error they shared would not show there.
        EXPECT_EQ(shown_by_reading_all(finder, c.in), c.at) << c.what << " (read whole)";
    }
}

// The quick look and the straightforward reading agree on every text: texts
// made of the letters of the text looked for, blanks, line ends and the
// pieces of every code, whole and broken.
TEST(TextFinderTest, TheQuickLookAgreesWithReadingTheWholeTextAsItShows) {
    // Broken pieces may be completed by the one that follows: "@X1" and then "a" make a whole
    // code. The zero byte is built with a count because a plain literal would end at it. The blank
    // is listed twice to come up more often.
    const std::string pieces[] = {
        "a", "b", "A", "B", "c", " ", " ", "\r\n", "\n", "\t", std::string(1, '\0'), "\x82", "\x90",
        kEsc + "[1;33m", kEsc + "[0m", kEsc + "[2C", kEsc + "[C", kEsc + "[?25h", kEsc + "[12", kEsc, kEsc + "7",
        kEsc + "[5;10H", "\x01", "\x01" "A", "\x01" "a", "\x01" "G", "\x01" "Z", "\x01\x83", "|", "|1", "|14", "|23",
        "|24", "|9", "@", "@X", "@X1", "@X1F", "@X00", "@Xg",
    };
    const std::string needles[] = {"ab", "aB", "abc", "ba a", "a b", " a", "|1", "|24", "@x1", "4b", "a\x01" "b",
                                   "\x82" "b", "abababababab", "a", "b\t", "\x01", "abcabcabcabcabcabcabca",
                                   "  ab", "\x01 b", " "};
    // Some of these show blanks, which can break up the text they are put into. A generated round
    // therefore asks only that both searches agree, not that there is a hit.
    const std::string codes[] = {kEsc + "[1;33m", "|07", "\x01" "G", "@X1F", kEsc + "[2C", "\x01\x83", "|9"};
    // The fixed seed makes a build go through the same texts on each run, so a failing round can
    // be repeated.
    uint32_t seed = 12345;
    auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        // The low bits of such a generator repeat after a short cycle, and the callers take small
        // remainders, so they are dropped.
        return seed >> 8;
    };
    // Joins 0 to most - 1 random pieces, so noise(4) gives at most three. `most` must not be 0, as
    // it is the divisor.
    auto noise = [&](int most) {
        std::string text;
        for (int i = int(next() % most); i > 0; --i) text += pieces[next() % std::size(pieces)];
        return text;
    };
    for (int round = 0; round < 30000; ++round) {
        const std::string& needle = needles[next() % std::size(needles)];
        std::string in = noise(60);
        // Even rounds are noise alone, where a hit comes by chance; odd rounds plant the text on
        // purpose.
        if (round % 2) {
            // The text itself, codes between its letters, after a run that
            // puts it at any place of a block of 64 and past the first blocks.
            std::string with_codes;
            for (char c : needle) {
                // About one letter in three gets a code in front. That may be the first letter
                // too, and then the hit must begin after the code.
                if (next() % 3 == 0) with_codes += codes[next() % std::size(codes)];
                with_codes += c;
            }
            in = std::string(next() % 200, 'c') + noise(4) + with_codes + noise(4) + std::string(next() % 150, 'c');
        }
        TextFinder finder(needle);
        long quick = shown_at(finder, in), whole = shown_by_reading_all(finder, in);
        // Stops at the first difference and prints the round and both texts, which are enough to
        // make a table case of it.
        ASSERT_EQ(quick, whole) << "round " << round << ", \"" << needle << "\" in \"" << in << "\"";
    }
}
