/*
 * Checks how colour codes inside message text turn into shown characters and one attribute byte
 * for each cell, background in the high four bits and foreground in the low four. A CodeReader
 * carries the colour in force from one line to the next; line_view puts a line through it, while
 * codes_out just takes the codes away. The last test gives random mixes of whole and broken codes
 * to two readers, one taking whole codes where it can and one single bytes, and wants the same
 * steps and final colour from both.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "reader/mail/colour_codes.h"

using namespace tavrin;

namespace {

// Attributes as runs: {attr, cells}.
using Runs = std::vector<std::pair<uint8_t, int>>;

// {{0x1E, 2}, {0x17, 1}} becomes the bytes 1E 1E 17, so a list of runs also fixes how many cells a
// line must have.
std::string expand(const Runs& runs) {
    std::string out;
    for (auto [a, k] : runs) out.append(size_t(k), char(a));
    return out;
}

std::string hex(const std::string& attrs) {
    std::string out;
    char buf[4];
    for (char c : attrs) {
        // char may be signed, and without the cast to uint8_t the byte 0xCF would print as
        // FFFFFFCF. Two digits, a blank and the final zero just fill buf.
        std::snprintf(buf, sizeof buf, "%02X ", unsigned(uint8_t(c)));
        out += buf;
    }
    return out;
}

// One line and what it must show. SGR and Ctrl-A count red as 1 and blue as 4, the attribute byte
// the other way round, so SGR 34;41 gives 0x41. Pipe codes already use the attribute's order: |01
// is a blue foreground and |20 the background 20 - 16 = 4, red.
struct Case {
    const char* name;
    std::string input;
    std::string text;
    Runs attrs;
};

// Resets such as SGR 0 and @X00 must come back to this colour, not to a fixed grey on black.
constexpr uint8_t kBase = 0x17;  // the viewer's text colour: grey on blue

}  // namespace

TEST(ColourCodes, LineViewOfEachCodeForm) {
    const std::string esc = "\x1b";
    // A literal is split after \x01 where the next character is a hex digit: written together,
    // \x01A would be the single byte 0x1A. The string with a zero byte needs its length given, or
    // it would end at the zero.
    const std::vector<Case> cases = {
        {"plain text", "Hello", "Hello", {{kBase, 5}}},
        {"SGR bright yellow then reset", esc + "[1;33mHi" + esc + "[0m!", "Hi!", {{0x1E, 2}, {kBase, 1}}},
        {"SGR empty list is normal", esc + "[31mA" + esc + "[mB", "AB", {{0x14, 1}, {kBase, 1}}},
        {"SGR ANSI order: 34 is blue, 41 red background", esc + "[34;41mX", "X", {{0x41, 1}}},
        {"SGR blink is bright background", esc + "[5;32mX" + esc + "[25mY", "XY", {{0x92, 1}, {0x12, 1}}},
        {"SGR reverse and back", esc + "[7mR" + esc + "[27mN", "RN", {{0x71, 1}, {kBase, 1}}},
        {"SGR 22 and 39/49 defaults", esc + "[1;31;42mA" + esc + "[22mB" + esc + "[39;49mC", "ABC",
         {{0x2C, 1}, {0x24, 1}, {kBase, 1}}},
        {"SGR codes outside 0-49 change nothing", esc + "[58;60;99mX", "X", {{kBase, 1}}},
        {"SGR 38;5;n is skipped whole", esc + "[38;5;1mX", "X", {{kBase, 1}}},
        {"parameter of 99999999", esc + "[99999999mX", "X", {{kBase, 1}}},
        {"cursor right shows blanks", "A" + esc + "[3CB", "A   B", {{kBase, 5}}},
        {"cursor right without a number is one", "A" + esc + "[CB", "A B", {{kBase, 3}}},
        {"other sequences show nothing", "A" + esc + "[2J" + esc + "[10;5H" + esc + "[K" + esc + "[?25lB", "AB",
         {{kBase, 2}}},
        {"ESC cut short at the line end", "AB" + esc + "[1;3", "AB", {{kBase, 2}}},
        {"a lone ESC at the end", "AB" + esc, "AB", {{kBase, 2}}},
        {"Ctrl-A foreground and bright", "\x01" "Y" "Hi" "\x01h" "!", "Hi!", {{0x16, 2}, {0x1E, 1}}},
        {"Ctrl-A background, ANSI order", "\x01" "4" "\x01" "wX", "X", {{0x17, 1}}},
        {"Ctrl-A 1 is a red background", "\x01" "1X", "X", {{0x47, 1}}},
        {"Ctrl-A normal", "\x01rA\x01nB", "AB", {{0x14, 1}, {kBase, 1}}},
        {"Ctrl-A A is a literal 01", "\x01" "AX", "\x01X", {{kBase, 2}}},
        {"Ctrl-A move right", "A\x01\x83" "B", "A    B", {{kBase, 6}}},
        {"Ctrl-A pauses show nothing", "A\x01pB\x01" "DC", "ABC", {{kBase, 3}}},
        {"Ctrl-A at the last byte", "AB\x01", "AB", {{kBase, 2}}},
        {"Ctrl-A Z ends the text", "AB\x01ZCD", "AB", {{kBase, 2}}},
        {"pipe foreground and background", "|14Yel|01|20X", "YelX", {{0x1E, 3}, {0x41, 1}}},
        {"pipe 9 alone is text", "|9", "|9", {{kBase, 2}}},
        {"pipe 99 is text", "a|99b", "a|99b", {{kBase, 5}}},
        {"pipe before a pipe code", "||12X", "|X", {{kBase, 1}, {0x1C, 1}}},
        {"pipe and a letter", "a|b", "a|b", {{kBase, 3}}},
        {"@X background and foreground", "@X1EHi@X00!", "Hi!", {{0x1E, 2}, {kBase, 1}}},
        {"@X with blink background", "@XCFX", "X", {{0xCF, 1}}},
        {"@X at the end", "a@X", "a@X", {{kBase, 3}}},
        {"@X with one digit at the end", "a@X1", "a@X1", {{kBase, 4}}},
        {"other @ macros stay", "@USER@ and a@b.c", "@USER@ and a@b.c", {{kBase, 16}}},
        {"tab after a code counts shown characters", esc + "[31mab\tc", "ab      c", {{0x14, 9}}},
        {"NUL is a blank", std::string("a\0b", 3), "a b", {{kBase, 3}}},
    };
    for (const Case& c : cases) {
        // Each case gets its own reader, since a colour left over from one line would carry into
        // the next.
        CodeReader reader(kBase);
        std::string text, attrs;
        line_view(c.input.data(), c.input.size(), reader, text, &attrs);
        EXPECT_EQ(text, c.text) << c.name;
        EXPECT_EQ(hex(attrs), hex(expand(c.attrs))) << c.name;
    }
}

// The colour a line ends in is where the next one starts.
TEST(ColourCodes, ColourCarriesToTheNextLine) {
    CodeReader reader(0x07);
    std::string text, attrs;
    std::string first = "\x1b[1;32mgreen";
    line_view(first.data(), first.size(), reader, text, &attrs);
    text.clear();
    attrs.clear();
    line_view("still", 5, reader, text, &attrs);
    EXPECT_EQ(hex(attrs), hex(std::string(5, char(0x0A))));
    // The saved colour is enough to go on in another reader. The base is passed beside it because
    // a later reset goes back to the base, not to the colour started with.
    CodeReader again(0x07, reader.colour());
    text.clear();
    attrs.clear();
    line_view("x", 1, again, text, &attrs);
    EXPECT_EQ(uint8_t(attrs[0]), 0x0A);
}

// 1001 parameters in one sequence. X alone must show, so the sequence has to be taken up to its m;
// which colour comes out is left open.
TEST(ColourCodes, ManyParametersAreReadSafely) {
    std::string seq = "\x1b[";
    for (int i = 0; i < 1000; ++i) seq += "31;";
    seq += "44mX";
    CodeReader reader(0x07);
    std::string text, attrs;
    line_view(seq.data(), seq.size(), reader, text, &attrs);
    EXPECT_EQ(text, "X");
}

// Tabs stay tabs here, where line_view makes blanks of them. @X takes exactly two hex digits, so
// the e of end stays text although it is a hex digit too.
TEST(ColourCodes, CodesOutKeepsTabsAndTakesCodesAway) {
    EXPECT_EQ(codes_out(std::string("\x1b[1;33mHello\x1b[0m \x01YWorld|14!\t@X1Fend")), "Hello World!\tend");
    EXPECT_EQ(codes_out(std::string("mail me at ann@x.org | 9 ways")), "mail me at ann@x.org | 9 ways");
}

// Reading a whole code at a time, as the viewer and find do, comes to the
// same steps and colours as reading it a byte at a time, for every form,
// whole and broken, from any colour.
TEST(ColourCodes, AWholeCodeReadsAsItsBytesOneByOne) {
    const std::string esc = "\x1b";
    const std::string pieces[] = {
        "a", " ", "\t", "\r\n", esc + "[1;33m", esc + "[0m", esc + "[m", esc + "[5;7;44m", esc + "[22;25;27m",
        esc + "[39;49m", esc + "[38;5;1m", esc + "[93;104m", esc + "[99999999m", esc + "[3C", esc + "[2J",
        esc + "[10;5H", esc + "[K", esc + "[s", esc + "[?25l", esc + "[1;3", esc + "[" + std::string(20, ';') + "31m",
        esc + "[1;2;3;4;5;6;7;8;9;10;11;12;13;14;15;16;17;31m", esc, "\x01", "\x01Y", "\x01h", "\x01n", "\x01N",
        "\x01-", "\x01_", "\x01" "4", "\x01" "A", "\x01\x83", "\x01K", "\x01" "B", "\x01G", "\x01" "C", "\x01R", "\x01m",
        "\x01w", "\x01y", "\x01" "0", "\x01" "7", "\x01Z", "\x01L", "\x01>", "\x01[", "\x01]", "\x01i",
        "\x01p", "|14", "|20", "|9", "|99", "|", "@X1E", "@X00", "@XCF", "@X", "@X1", "@Xg"};
    struct Step {
        CodeOp op;
        uint8_t ch, attr;
        int n, m;
        bool operator==(const Step&) const = default;
    };
    uint32_t seed = 7;
    auto next = [&seed] {
        // The fixed seed makes each run the same. The low bits of such a generator repeat after a
        // few steps, so they are shifted out.
        seed = seed * 1103515245u + 12345u;
        return seed >> 8;
    };
    for (int round = 0; round < 20000; ++round) {
        std::string in;
        // Takes 1 to 12 pieces. Joined at random, a code cut short runs into the first bytes of
        // the next piece, which is where the two ways of reading could part.
        for (int i = int(next() % 12); i >= 0; --i) in += pieces[next() % std::size(pieces)];
        const uint8_t base = uint8_t(next());
        const CodeColour start{uint8_t(next()), uint8_t(next() % 2)};
        std::vector<Step> whole, bytes;
        CodeReader by_code(base, start), by_byte(base, start);
        auto into = [](std::vector<Step>& steps) {
            return [&steps](const CodeStep& s) { steps.push_back({s.op, s.ch, s.attr, s.n, s.m}); };
        };
        const uint8_t* p = reinterpret_cast<const uint8_t*>(in.data());
        for (size_t i = 0; i < in.size();) {
            // A whole code can be taken only between codes. When feed_code returns 0 the byte goes
            // through feed, as in the other reader.
            if (by_code.idle())
                if (size_t k = by_code.feed_code(p + i, in.size() - i, into(whole))) {
                    i += k;
                    continue;
                }
            by_code.feed(p[i++], into(whole));
        }
        for (uint8_t b : in) by_byte.feed(b, into(bytes));
        // The text may stop inside a code, so both readers are flushed before their steps are
        // compared.
        by_code.flush(into(whole));
        by_byte.flush(into(bytes));
        ASSERT_TRUE(whole == bytes) << "round " << round << ": " << hex(in);
        ASSERT_EQ(by_code.colour(), by_byte.colour()) << "round " << round << ": " << hex(in);
    }
}
