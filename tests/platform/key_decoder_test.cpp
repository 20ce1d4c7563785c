/*
 * Feeds terminal byte sequences to KeyDecoder and compares the 16-bit key codes that come out.
 * Tables of cases go through check, which gives each byte string to a fresh decoder and compares
 * the results as hex text. The order is feed for each read, timeout if something is still pending,
 * then next until no key is left. Tests that must look at the decoder between two reads drive one
 * by hand.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/key_decoder.h"
#include "platform/keys.h"

namespace {

using platform::KeyDecoder;

// Keys are compared as text so that a failure prints readable codes. Each one needs four digits, a
// space and the closing zero, six of the eight bytes: 0x1E61 becomes "1E61 ".
std::string hex(const std::vector<uint16_t>& keys) {
    std::string s;
    char buf[8];
    for (uint16_t k : keys) {
        std::snprintf(buf, sizeof buf, "%04X ", k);
        s += buf;
    }
    return s;
}

std::vector<uint16_t> drain(KeyDecoder& d) {
    std::vector<uint16_t> out;
    uint16_t k;
    while (d.next(k)) out.push_back(k);
    return out;
}

// Each read given as one feed; the decoder is timed out at the end, as the
// driver does when no byte follows.
std::vector<uint16_t> decode(std::initializer_list<std::string> reads) {
    KeyDecoder d;
    for (const std::string& r : reads) d.feed(r);
    // No timeout comes between the reads, only after the last one, so an Esc that ends a read can
    // still join the first byte of the next.
    if (d.pending_escape()) d.timeout();
    return drain(d);
}

struct Case {
    const char* what;
    std::string bytes;
    std::vector<uint16_t> keys;
};

void check(const std::vector<Case>& cases) {
    for (const Case& c : cases) EXPECT_EQ(hex(decode({c.bytes})), hex(c.keys)) << c.what;
}

// The low byte is the character and the high byte the key: a and A share 0x1E and differ in 0x61
// and 0x41, while Ctrl-A is 0x1E with character 1.
TEST(KeyDecoder, PlainCharactersAndControlKeys) {
    check({
        {"letters", "aA", {0x1E61, 0x1E41}},
        {"digits and space", "1 0", {0x0231, 0x3920, 0x0B30}},
        {"punctuation of the US keyboard", "/?;'[`", {0x352F, 0x353F, 0x273B, 0x2827, 0x1A5B, 0x2960}},
        {"Enter from CR and from LF", "\r\n", {keys::Enter, keys::Enter}},
        {"Backspace as DEL and as BS", "\x7f\x08", {keys::Backspace, keys::Backspace}},
        {"Tab", "\t", {keys::Tab}},
        {"Ctrl-A", "\x01", {0x1E01}},
        {"Ctrl-C and Ctrl-Z arrive as keys", "\x03\x1a", {keys::CtrlC, keys::CtrlZ}},
        {"Ctrl-S and Ctrl-Q are no flow control", "\x13\x11", {0x1F13, 0x1011}},
    });
}

// Different sequences for one key must give one code. The numbered function keys have a gap: 11 to
// 15 run up to 0x3F00 for F5, and F6 is 17, not 16, with 0x4000.
TEST(KeyDecoder, CursorAndFunctionKeysOfEachTerminal) {
    check({
        {"xterm arrows", "\x1b[A\x1b[B\x1b[C\x1b[D", {keys::Up, keys::Down, keys::Right, keys::Left}},
        {"xterm Home End", "\x1b[H\x1b[F", {keys::Home, keys::End}},
        {"application cursor mode (SS3)", "\x1bOA\x1bOH\x1bOF", {keys::Up, keys::Home, keys::End}},
        {"CSI n ~ editing keys", "\x1b[2~\x1b[3~\x1b[5~\x1b[6~", {keys::Ins, keys::Del, keys::PgUp, keys::PgDn}},
        {"tmux and console Home End", "\x1b[1~\x1b[4~", {keys::Home, keys::End}},
        {"rxvt Home End", "\x1b[7~\x1b[8~", {keys::Home, keys::End}},
        {"F1-F4 as SS3", "\x1bOP\x1bOQ\x1bOR\x1bOS", {0x3B00, 0x3C00, 0x3D00, 0x3E00}},
        {"rxvt F1-F5", "\x1b[11~\x1b[15~", {0x3B00, 0x3F00}},
        {"F6-F10", "\x1b[17~\x1b[21~", {0x4000, keys::F10}},
        {"console F1-F5", "\x1b[[A\x1b[[E", {0x3B00, 0x3F00}},
        {"Shift-Tab", "\x1b[Z", {keys::ShiftTab}},
        {"keypad Enter in application mode", "\x1bOM", {keys::Enter}},
        {"keypad digits in application mode", "\x1bOp\x1bOy", {0x0B30, 0x0A39}},
    });
}

// The second parameter 2 means Shift. It turns Home, End, Up and Down into the keypad digit keys
// 7, 1, 8 and 2, so the shifted move stays distinct from the plain one.
TEST(KeyDecoder, ShiftCarriesTheListMoves) {
    check({
        {"xterm Shift+Home/Up/End/Down", "\x1b[1;2H\x1b[1;2A\x1b[1;2F\x1b[1;2B",
         {keys::Keypad7, keys::Keypad8, keys::Keypad1, keys::Keypad2}},
        {"rxvt Shift+Up/Down", "\x1b[a\x1b[b", {keys::Keypad8, keys::Keypad2}},
        {"rxvt Shift+Home/End", "\x1b[7$\x1b[8$", {keys::Keypad7, keys::Keypad1}},
        {"Shift+Home as CSI 1;2~", "\x1b[1;2~", {keys::Keypad7}},
        // Elsewhere Shift would type a digit into a field: the plain key instead.
        {"Shift+Left/PgDn/Del stay plain", "\x1b[1;2D\x1b[6;2~\x1b[3;2~", {keys::Left, keys::PgDn, keys::Del}},
    });
}

// The modifier parameter is one more than the sum of Shift 1, Alt 2 and Ctrl 4, so 2 is Shift, 3
// is Alt and 5 is Ctrl. An extra Esc before the arrow must give the same code as modifier 3.
TEST(KeyDecoder, CtrlAndAltModifiers) {
    check({
        {"Ctrl+arrows", "\x1b[1;5C\x1b[1;5D", {0x7400, 0x7300}},
        {"Ctrl+Home/End/PgUp/PgDn", "\x1b[1;5H\x1b[1;5F\x1b[5;5~\x1b[6;5~", {0x7700, 0x7500, 0x8400, 0x7600}},
        {"Alt+Up by modifier", "\x1b[1;3A", {0x9800}},
        {"rxvt Ctrl+arrows", "\x1bOa\x1bOd", {0x8D00, 0x7300}},
        {"Alt+Up as Esc and the sequence", "\x1b\x1b[A", {0x9800}},
        {"Shift/Ctrl/Alt F1", "\x1b[1;2P\x1b[1;5P\x1b[1;3P", {0x5400, 0x5E00, 0x6800}},
        {"Ctrl-F10", "\x1b[21;5~", {0x6700}},
    });
}

// Alt keys have a zero low byte, which is why x and X give the same code. Esc with [ or O could
// also begin a longer sequence, so those two become Alt keys only through the timeout in decode.
// The split literals keep the digits 1 and 0 from being read as part of the hex escape.
TEST(KeyDecoder, AltIsEscAndKeyInOneRead) {
    check({
        {"Alt-X", "\x1bx", {0x2D00}},
        {"Alt-Shift-X", "\x1bX", {0x2D00}},
        {"Alt-1 and Alt-0 use the top row codes", "\x1b" "1\x1b" "0", {0x7800, 0x8100}},
        {"Alt-Enter", "\x1b\r", {0x1C00}},
        {"Alt+[ alone is no sequence", "\x1b[", {0x1A00}},
        {"Alt-O alone is no SS3", "\x1bO", {0x1800}},
    });
}

TEST(KeyDecoder, LoneEscNeedsTheTimeout) {
    KeyDecoder d;
    d.feed("\x1b");
    EXPECT_TRUE(d.pending_escape());
    // A waiting Esc is not yet offered as a key, since the next byte may make it part of a
    // sequence.
    EXPECT_FALSE(d.has_key());
    d.timeout();
    EXPECT_FALSE(d.pending_escape());
    EXPECT_EQ(hex(drain(d)), hex({keys::Esc}));

    // A sequence split over two reads is still one key.
    d.feed("\x1b[");
    EXPECT_TRUE(d.pending_escape());
    d.feed("1;2A");
    // The final letter A completes the sequence, so the key is there without a timeout.
    EXPECT_EQ(hex(drain(d)), hex({keys::Keypad8}));

    // Esc pressed twice, then a letter after the wait.
    EXPECT_EQ(hex(decode({"\x1b\x1b"})), hex({keys::Esc, keys::Esc}));
    // The second Esc is still waiting when q arrives, so the two make Alt-Q, 0x1000 with no
    // character in the low byte; only the first Esc comes out as a key.
    EXPECT_EQ(hex(decode({"\x1b\x1b", "q"})), hex({keys::Esc, 0x1000}));
    // Esc then a typed é: the Esc stands alone.
    EXPECT_EQ(hex(decode({"\x1b\xc3\xa9"})), hex({keys::Esc, 0x0082}));
}

// Two forms carry the same data: code;modifier before u, and 27;modifier;code before ~. Ctrl keeps
// the low five bits of the letter, so 109 (0x6D) becomes 0x0D, but the high byte 0x32 still tells
// Ctrl-M from Enter.
TEST(KeyDecoder, ModifyOtherKeysAndCsiU) {
    check({
        {"Ctrl-Enter as CSI 13;5u", "\x1b[13;5u", {keys::CtrlEnter}},
        {"Ctrl-Enter as CSI 27;5;13~", "\x1b[27;5;13~", {keys::CtrlEnter}},
        {"plain Enter in the u form", "\x1b[13u", {keys::Enter}},
        {"Shift-Tab in modifyOtherKeys", "\x1b[27;2;9~", {keys::ShiftTab}},
        {"Ctrl-letter in the u form", "\x1b[97;5u", {0x1E01}},
        {"Ctrl-M reported distinctly keeps CR as character", "\x1b[27;5;109~", {0x320D}},
        {"Alt-letter in the u form", "\x1b[120;3u", {0x2D00}},
        {"Esc in the u form", "\x1b[27u", {keys::Esc}},
        {"Backspace in the u form", "\x1b[127u", {keys::Backspace}},
        {"kitty sub-parameters are tolerated", "\x1b[97:65;6u", {0x1E01}},
        {"a Unicode character in the u form", "\x1b[233u", {0x0082}},
        {"a kitty function key is no PC key", "\x1b[57399u", {}},
    });
}

// Characters beyond ASCII have a zero high byte and their CP437 code below it. Malformed bytes
// give no key, whereas a valid character without a usable code gives Unmapped, so the user sees
// that something was typed.
TEST(KeyDecoder, Utf8InputBecomesCp437) {
    check({
        {"é", "\xc3\xa9", {0x0082}},
        {"box drawing ─", "\xe2\x94\x80", {0x00C4}},
        {"no-break space", "\xc2\xa0", {0x00FF}},
        {"☺ is a '?', neither Ctrl-A nor the byte 01", "\xe2\x98\xba", {keys::Unmapped}},
        {"⌂ is a '?'", "\xe2\x8c\x82", {keys::Unmapped}},
        {"no CP437 form is a '?'", "a\xe2\x82\xac" "b", {0x1E61, keys::Unmapped, 0x3062}},
        {"emoji is a '?'", "\xf0\x9f\x98\x80", {keys::Unmapped}},
        {"stray continuation byte dropped", "\x80x", {0x2D78}},
        {"overlong form dropped", "\xe0\x80\xaf" "a", {0x1E61}},
        {"cut-short character dropped, next kept", "\xc3" "a", {0x1E61}},
    });

    KeyDecoder d;
    d.feed("\xe2\x94");  // a character split between reads
    // The pending state also covers an unfinished UTF-8 character, though no Esc was fed.
    EXPECT_TRUE(d.pending_escape());
    d.feed("\x82");
    EXPECT_EQ(hex(drain(d)), hex({0x00B3}));
}

// An unknown sequence is consumed up to its final byte, so the letter after it is decoded
// normally. Once parameters have followed Esc [, a timeout gives nothing, unlike the bare Esc [
// that counts as an Alt key.
TEST(KeyDecoder, NoiseIsDroppedWithoutLosingWhatFollows) {
    check({
        {"unknown CSI final", "\x1b[99za", {0x1E61}},
        {"a terminal report", "\x1b[?1;2cb", {0x3062}},
        {"console F-key with an unknown letter", "\x1b[[Zc", {0x2E63}},
        {"unfinished sequence then timeout", "\x1b[1;", {}},
    });
    // An endless parameter string is noise, not a key.
    std::string noise = "\x1b[" + std::string(100, '1');
    // x could itself be the final byte of a CSI sequence. That it comes out as a key shows the
    // decoder had already given up on the long run of digits.
    EXPECT_EQ(hex(decode({noise, "x"})), hex({0x2D78}));
}

}  // namespace
