#include <gtest/gtest.h>
#include <vector>

#include "platform/cp437.h"

namespace {

TEST(Cp437, SpotChecksOfTheTable) {
    struct Case {
        uint8_t ch;
        char32_t unicode;
    };
    const Case cases[] = {
        {0x00, U' '}, {0x01, U'☺'}, {0x02, U'☻'}, {0x03, U'♥'}, {0x0E, U'♫'}, {0x0F, U'☼'},
        {0x10, U'►'}, {0x1F, U'▼'}, {0x20, U' '}, {0x41, U'A'}, {0x7E, U'~'}, {0x7F, U'⌂'},
        {0x80, U'Ç'}, {0x82, U'é'}, {0x9E, U'₧'}, {0xA9, U'⌐'}, {0xB0, U'░'}, {0xB3, U'│'},
        {0xBA, U'║'}, {0xC4, U'─'}, {0xC9, U'╔'}, {0xCD, U'═'}, {0xDB, U'█'}, {0xDF, U'▀'},
        {0xE0, U'α'}, {0xE1, U'ß'}, {0xE6, U'µ'}, {0xEA, U'Ω'}, {0xF9, U'∙'}, {0xFA, U'·'},
        {0xFE, U'■'}, {0xFF, U'\u00A0'},
    };
    for (const Case& c : cases) EXPECT_EQ(uint32_t(cp437::to_unicode(c.ch)), uint32_t(c.unicode)) << std::hex << int(c.ch);
}

TEST(Cp437, Utf8Encoding) {
    EXPECT_EQ(cp437::utf8_of('A'), "A");
    EXPECT_EQ(cp437::utf8_of(0x82), "\xc3\xa9");
    EXPECT_EQ(cp437::utf8_of(0xC4), "\xe2\x94\x80");
    EXPECT_EQ(cp437::to_utf8(std::string("\xc9\xcd\xbb", 3)), "╔═╗");
    std::string four;
    // No CP437 byte needs four UTF-8 bytes, so the longest form is tested from a code point
    // directly.
    cp437::append_utf8(four, 0x1F600);
    EXPECT_EQ(four, "\xf0\x9f\x98\x80");
}

// Starts at 1 because bytes 0x00 and 0x20 both show as a space, and a space can map back only to
// 0x20.
TEST(Cp437, EveryShownGlyphTypesBackToItsByte) {
    // A table with a duplicate or a wrong entry would break this for some byte.
    for (int b = 1; b < 256; ++b) {
        auto back = cp437::from_unicode(cp437::to_unicode(static_cast<uint8_t>(b)));
        ASSERT_TRUE(back.has_value()) << std::hex << b;
        EXPECT_EQ(*back, b) << std::hex << b;
    }
}

TEST(Cp437, TypedCharactersWithoutACp437FormHaveNone) {
    EXPECT_EQ(cp437::from_unicode(U'é'), 0x82);
    EXPECT_EQ(cp437::from_unicode(U'β'), 0xE1);  // the PC draws beta and sharp s alike
    EXPECT_FALSE(cp437::from_unicode(U'€').has_value());
    EXPECT_FALSE(cp437::from_unicode(U'ł').has_value());
    EXPECT_FALSE(cp437::from_unicode(0x01).has_value());  // a control character is a key, not a glyph
    EXPECT_FALSE(cp437::from_unicode(0x1F600).has_value());
}

}  // namespace

namespace {

TEST(Cp437Text, EveryByteComesBackFromUtf8) {
    std::string all;
    // Includes the zero byte, so the conversion must go by length and not stop at a terminator.
    for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
    std::string utf8 = cp437::text_to_utf8(all);
    // Below 0x80 nothing changes: line ends, tabs and control bytes stay bytes.
    EXPECT_EQ(utf8.substr(0, 128), all.substr(0, 128));
    EXPECT_EQ(cp437::text_to_utf8("Jos\x82"), "Jos\xC3\xA9");
    size_t replaced = 0;
    EXPECT_EQ(cp437::text_from_utf8(utf8, replaced), all);
    EXPECT_EQ(replaced, 0u);
}

TEST(Cp437Text, FromUtf8ReplacesWhatHasNoPcFormAndKeepsInvalidBytes) {
    struct Case { const char* name; std::string in; std::string out; size_t replaced; };
    const Case cases[] = {
        {"e acute", "Jos\xC3\xA9\r\n", "Jos\x82\r\n", 0},
        {"euro sign", "5 \xE2\x82\xAC", "5 ?", 1},
        {"emoji and euro", "\xF0\x9F\x98\x80\xE2\x82\xAC", "??", 2},
        {"lone continuation byte", "a\x82" "b", "a\x82" "b", 0},
        {"cut-short sequence at the end", "a\xC3", "a\xC3", 0},
        {"overlong slash", "\xC0\xAF", "\xC0\xAF", 0},
        {"surrogate", "\xED\xA0\x80", "\xED\xA0\x80", 0},
        {"box drawing", "\xE2\x94\x80\xE2\x95\x90", "\xC4\xCD", 0},
    };
    for (const Case& c : cases) {
        size_t replaced = 0;
        EXPECT_EQ(cp437::text_from_utf8(c.in, replaced), c.out) << c.name;
        EXPECT_EQ(replaced, c.replaced) << c.name;
    }
}

}  // namespace

namespace {

// The pictures of the control bytes come back from an editor as '?', never as
// the bytes: a typed arrow must not end the text (Ctrl-Z) or a line.
TEST(Cp437Text, PicturesOfControlBytesBecomeQuestionMarks) {
    std::vector<uint8_t> bytes;
    for (int b = 1; b < 0x20; ++b) bytes.push_back(static_cast<uint8_t>(b));
    bytes.push_back(0x7F);
    std::string all;
    for (uint8_t b : bytes) {
        const std::string& picture = cp437::utf8_of(b);
        all += picture;
        size_t replaced = 0;
        EXPECT_EQ(cp437::text_from_utf8("a" + picture + "b\r\n", replaced), "a?b\r\n") << std::hex << int(b);
        EXPECT_EQ(replaced, 1u) << std::hex << int(b);
    }
    // All at once, beside the bytes themselves, which stay as they are.
    size_t replaced = 0;
    EXPECT_EQ(cp437::text_from_utf8(all + "\t\x1A\r\n", replaced), std::string(32, '?') + "\t\x1A\r\n");
    EXPECT_EQ(replaced, 32u);
}

}  // namespace
