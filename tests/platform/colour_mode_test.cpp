/*
 * Checks how a colour mode is picked from four environment values, and how a PC attribute byte
 * becomes SGR parameters in that mode. The low four bits of the byte give the foreground and the
 * next three the background, while bit 7 brightens that background or blinks, depending on the
 * mode. The last test passes such looks on to sgr_full and sgr_change, whose text must match
 * exactly, order of parameters included.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/colour_mode.h"

namespace {

using platform::ColourEnv;
using platform::ColourMode;
using platform::sgr_look;

// The mode test compares these words, not the enum values, so that a failure is readable. Two
// modes sharing a word would pass as equal.
const char* name(ColourMode m) {
    switch (m) {
    case ColourMode::Mono: return "mono";
    case ColourMode::Console8: return "console8";
    case ColourMode::Ansi16: return "16";
    case ColourMode::Palette256: return "256";
    case ColourMode::TrueColor: return "truecolor";
    }
    return "?";
}

TEST(ColourMode, ChosenFromTheEnvironment) {
    struct Case {
        const char* term;
        const char* colorterm;
        const char* tavrin_colors;
        const char* no_color;
        ColourMode expected;
    };
    // Null is an unset variable. A non-empty NO_COLOR beats TAVRIN_COLORS, a known TAVRIN_COLORS
    // beats the terminal, and COLORTERM beats the 256color ending of TERM, but not TERM=linux.
    const Case cases[] = {
        {"xterm-256color", "truecolor", nullptr, nullptr, ColourMode::TrueColor},
        {"xterm", "24bit", nullptr, nullptr, ColourMode::TrueColor},
        {"xterm-256color", nullptr, nullptr, nullptr, ColourMode::Palette256},
        {"tmux-256color", nullptr, nullptr, nullptr, ColourMode::Palette256},
        {"xterm", nullptr, nullptr, nullptr, ColourMode::Ansi16},
        {"screen", "", nullptr, nullptr, ColourMode::Ansi16},
        {nullptr, nullptr, nullptr, nullptr, ColourMode::Ansi16},
        {"linux", nullptr, nullptr, nullptr, ColourMode::Console8},
        {"linux", "truecolor", nullptr, nullptr, ColourMode::Console8},
        // Terminals known to have no colour, and the user's NO_COLOR.
        {"dumb", nullptr, nullptr, nullptr, ColourMode::Mono},
        {"vt100", nullptr, nullptr, nullptr, ColourMode::Mono},
        {"vt220", nullptr, nullptr, nullptr, ColourMode::Mono},
        {"xterm-256color", "truecolor", nullptr, "1", ColourMode::Mono},
        {"xterm-256color", nullptr, nullptr, "", ColourMode::Palette256},  // empty NO_COLOR does not count
        // TAVRIN_COLORS overrides what the terminal suggests.
        {"xterm", nullptr, "truecolor", nullptr, ColourMode::TrueColor},
        {"xterm", "truecolor", "256", nullptr, ColourMode::Palette256},
        {"xterm-256color", nullptr, "16", nullptr, ColourMode::Ansi16},
        {"xterm", nullptr, "8", nullptr, ColourMode::Console8},
        {"vt220", nullptr, "16", nullptr, ColourMode::Ansi16},
        {"xterm", nullptr, "16", "yes", ColourMode::Mono},
        {"xterm-256color", nullptr, "lots", nullptr, ColourMode::Palette256},  // unknown value ignored
    };
    for (const Case& c : cases) {
        ColourEnv env{c.term, c.colorterm, c.tavrin_colors, c.no_color};
        // Streaming a null char pointer is undefined, hence the dash for an unset variable.
        EXPECT_STREQ(name(platform::choose_colour_mode(env)), name(c.expected))
            << "TERM=" << (c.term ? c.term : "-") << " COLORTERM=" << (c.colorterm ? c.colorterm : "-")
            << " TAVRIN_COLORS=" << (c.tavrin_colors ? c.tavrin_colors : "-")
            << " NO_COLOR=" << (c.no_color ? c.no_color : "-");
    }
}

TEST(ColourMode, EachPcColourInEachColourMode) {
    // Foreground parameters of the 16 PC colours, as the VGA shows them.
    const char* truecolor[16] = {
        "0;0;0", "0;0;170", "0;170;0", "0;170;170", "170;0;0", "170;0;170", "170;85;0", "170;170;170",
        "85;85;85", "85;85;255", "85;255;85", "85;255;255", "255;85;85", "255;85;255", "255;255;85", "255;255;255"};
    // Near matches in the xterm palette: 16 + 36r + 6g + b, with levels 0, 95, 135, 175, 215 and
    // 255. Brown 170;85;0 takes r 3, g 1, b 0, so 16 + 108 + 6 = 130. The two greys, 248 and 240,
    // lie on the separate grey ramp.
    const int entries256[16] = {16, 19, 34, 37, 124, 127, 130, 248, 240, 63, 83, 87, 203, 207, 227, 231};
    // The PC has blue in bit 0 and red in bit 2, ANSI the reverse, so PC 1 is 34 and PC 4 is 31.
    const int ansi16[16] = {30, 34, 32, 36, 31, 35, 33, 37, 90, 94, 92, 96, 91, 95, 93, 97};
    for (int pc = 0; pc < 16; ++pc) {
        auto attr = static_cast<uint8_t>(pc);
        EXPECT_EQ(sgr_look(attr, ColourMode::TrueColor).fg, std::string("38;2;") + truecolor[pc]) << pc;
        EXPECT_EQ(sgr_look(attr, ColourMode::Palette256).fg, "38;5;" + std::to_string(entries256[pc])) << pc;
        EXPECT_EQ(sgr_look(attr, ColourMode::Ansi16).fg, std::to_string(ansi16[pc])) << pc;
        auto console = sgr_look(attr, ColourMode::Console8);
        // The remainder folds 90-97 onto 30-37 and bold carries the brightness: PC 12 has 91, (91
        // - 30) % 60 = 1, so 31 with bold.
        EXPECT_EQ(console.fg, std::to_string(30 + (ansi16[pc] - 30) % 60)) << pc;
        EXPECT_EQ(console.bold, pc >= 8) << pc;
        // The same colour as a background, bit 7 giving the bright half.
        auto bg_attr = static_cast<uint8_t>((pc & 7) << 4 | (pc & 8) << 4);
        // PC 12 makes the byte 0x40 | 0x80 = 0xC0. Console8 is not checked here, as bit 7 blinks
        // there.
        EXPECT_EQ(sgr_look(bg_attr, ColourMode::TrueColor).bg, std::string("48;2;") + truecolor[pc]) << pc;
        EXPECT_EQ(sgr_look(bg_attr, ColourMode::Palette256).bg, "48;5;" + std::to_string(entries256[pc])) << pc;
        EXPECT_EQ(sgr_look(bg_attr, ColourMode::Ansi16).bg, std::to_string(ansi16[pc] + 10)) << pc;
    }
}

TEST(ColourMode, BlinkBitIsBrightBackgroundExceptOnTheConsole) {
    for (ColourMode m : {ColourMode::TrueColor, ColourMode::Palette256, ColourMode::Ansi16}) {
        // 0x9F and 0x1F differ in bit 7 alone, so a different background shows that the bit went
        // into the colour.
        auto look = sgr_look(0x9F, m);
        EXPECT_FALSE(look.blink) << name(m);
        EXPECT_NE(look.bg, sgr_look(0x1F, m).bg) << name(m);
    }
    auto console = sgr_look(0x9F, ColourMode::Console8);
    EXPECT_TRUE(console.blink);
    EXPECT_EQ(console.bg, "44");
}

TEST(ColourMode, MonochromeThroughTheDisplayMapping) {
    struct Case {
        uint8_t attr;
        bool bold, reverse;
    };
    // Without colours, only bold and reverse are left to tell attributes apart, and no row expects
    // both at once.
    const Case cases[] = {
        {0x07, false, false}, {0x0F, true, false}, {0x70, false, true},
        {0x1E, true, false},   // yellow on blue: bright text on black
        {0x20, false, true},   // black on green: reverse
        {0x08, false, false},  // dark grey loses its intensity
        {0xF0, false, true},   // no blinking
        {0x4F, true, false},
    };
    for (const Case& c : cases) {
        auto look = sgr_look(c.attr, ColourMode::Mono);
        EXPECT_EQ(look.bold, c.bold) << std::hex << int(c.attr);
        EXPECT_EQ(look.reverse, c.reverse) << std::hex << int(c.attr);
        EXPECT_FALSE(look.blink) << std::hex << int(c.attr);
        EXPECT_TRUE(look.fg.empty() && look.bg.empty()) << std::hex << int(c.attr);
    }
}

TEST(ColourMode, ChangesCarryOnlyWhatDiffers) {
    using platform::sgr_change;
    using platform::sgr_full;
    // Console8 keeps brightness and blink apart from the colour numbers, so a step can change one
    // of them alone.
    ColourMode m = ColourMode::Console8;
    EXPECT_EQ(sgr_change(sgr_look(0x1E, m), sgr_look(0x1E, m)), "");
    EXPECT_EQ(sgr_change(sgr_look(0x17, m), sgr_look(0x1F, m)), "1");  // brightness only
    // Bold and blink are switched off by 22 and 25; 37 and 44 hold for both looks and are not sent
    // again.
    EXPECT_EQ(sgr_change(sgr_look(0x9F, m), sgr_look(0x17, m)), "22;25");
    EXPECT_EQ(sgr_change(sgr_look(0x17, m), sgr_look(0x47, m)), "41");
    // The leading 0 resets the terminal, so the full form does not depend on the look before it.
    EXPECT_EQ(sgr_full(sgr_look(0x9F, m)), "0;1;5;37;44");
    EXPECT_EQ(sgr_change(sgr_look(0x70, ColourMode::Mono), sgr_look(0x07, ColourMode::Mono)), "27");
}

}  // namespace
