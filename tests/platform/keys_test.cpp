/*
 * Checks the tables that turn characters into PC key codes, without any terminal input. Letters
 * are derived from a compact list of scan codes and tried plain, shifted, with Ctrl and with Alt;
 * other characters are compared with codes written out in full.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>

#include "platform/keys.h"

namespace {

// Each entry is a capital letter followed by its scan code in hex, so "A1E" stands for 0x1E.
TEST(Keys, LetterScanCodesOfThePcKeyboard) {
    std::istringstream table(
        "A1E B30 C2E D20 E12 F21 G22 H23 I17 J24 K25 L26 M32 N31 O18 P19 Q10 R13 S1F T14 U16 V2F W11 X2D Y15 Z2C");
    std::string entry;
    while (table >> entry) {
        char upper = entry[0];
        auto scan = static_cast<uint8_t>(std::strtol(entry.c_str() + 1, nullptr, 16));
        char lower = static_cast<char>(upper - 'A' + 'a');
        // For A this is 0x1E41, and 0x1E61 for the small letter.
        EXPECT_EQ(keys::key_of_char(static_cast<uint8_t>(upper)), scan << 8 | upper) << entry;
        EXPECT_EQ(keys::key_of_char(static_cast<uint8_t>(lower)), scan << 8 | lower) << entry;
        // Ctrl-H, I, J and M come from terminals as Backspace, Tab, LF and CR.
        if (std::string("HIJM").find(upper) == std::string::npos) {
            // Ctrl keeps the low five bits of the letter: 'A', 0x41, becomes 1 and the key 0x1E01.
            EXPECT_EQ(keys::key_of_char(static_cast<uint8_t>(upper & 0x1F)), scan << 8 | (upper & 0x1F)) << "Ctrl-" << upper;
        }
        // Alt leaves the character byte zero.
        EXPECT_EQ(keys::alt_key(lower), scan << 8) << "Alt-" << upper;
    }
}

TEST(Keys, OtherCharactersAndControls) {
    struct Case {
        uint8_t ch;
        uint16_t key;
    };
    // Characters on one key share the scan code, as '1' and '!' do with 0x02. Bytes from 0x80 up
    // belong to no key and get scan code 0.
    const Case cases[] = {
        {'1', 0x0231}, {'9', 0x0A39}, {'0', 0x0B30}, {' ', 0x3920}, {'!', 0x0221}, {'@', 0x0340},
        {'-', 0x0C2D}, {'=', 0x0D3D}, {'[', 0x1A5B}, {']', 0x1B5D}, {';', 0x273B}, {'\'', 0x2827},
        {'`', 0x2960}, {'\\', 0x2B5C}, {',', 0x332C}, {'.', 0x342E}, {'/', 0x352F}, {'~', 0x297E},
        {'|', 0x2B7C}, {'?', 0x353F}, {'_', 0x0C5F}, {'+', 0x0D2B}, {'"', 0x2822}, {'*', 0x092A},
        {'\r', keys::Enter}, {'\n', keys::Enter}, {'\t', keys::Tab}, {0x08, keys::Backspace},
        {0x7F, keys::Backspace}, {0x1B, keys::Esc}, {0x03, keys::CtrlC}, {0x1A, keys::CtrlZ},
        {0x82, 0x0082}, {0xFF, 0x00FF},
    };
    for (const Case& c : cases) {
        char what[16];
        std::snprintf(what, sizeof what, "0x%02X", c.ch);
        EXPECT_EQ(keys::key_of_char(c.ch), c.key) << what;
    }
    EXPECT_EQ(keys::alt_key('X'), 0x2D00);
    // Alt with a digit has a scan code of its own, 0x78 here against 0x02 for the plain key.
    EXPECT_EQ(keys::alt_key('1'), 0x7800);
    EXPECT_EQ(keys::alt_key('0'), 0x8100);
    EXPECT_EQ(keys::scan_code_of(0xE9), 0);
}

}  // namespace
