#include "platform/keys.h"

namespace keys {

namespace {

// Set 1 make codes of the US keyboard, indexed by the ASCII character the key
// types (shifted or not).
constexpr uint8_t scan_table[128] = {
    // 0x00-0x1F: control characters have no key of their own here
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    //  sp     !     "     #     $     %     &     '     (     )     *     +     ,     -     .     /
    0x39, 0x02, 0x28, 0x04, 0x05, 0x06, 0x08, 0x28, 0x0A, 0x0B, 0x09, 0x0D, 0x33, 0x0C, 0x34, 0x35,
    //  0     1     2     3     4     5     6     7     8     9     :     ;     <     =     >     ?
    0x0B, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A, 0x27, 0x27, 0x33, 0x0D, 0x34, 0x35,
    //  @     A     B     C     D     E     F     G     H     I     J     K     L     M     N     O
    0x03, 0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32, 0x31, 0x18,
    //  P     Q     R     S     T     U     V     W     X     Y     Z     [     \     ]     ^     _
    0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C, 0x1A, 0x2B, 0x1B, 0x07, 0x0C,
    //  `     a     b     c     d     e     f     g     h     i     j     k     l     m     n     o
    0x29, 0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32, 0x31, 0x18,
    //  p     q     r     s     t     u     v     w     x     y     z     {     |     }     ~    DEL
    0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C, 0x1A, 0x2B, 0x1B, 0x29, 0x0E,
};

uint16_t make(uint8_t scan, uint8_t ch) { return static_cast<uint16_t>(scan << 8 | ch); }

}  // namespace

uint8_t scan_code_of(uint8_t ch) { return ch < 128 ? scan_table[ch] : 0; }

uint16_t key_of_char(uint8_t ch) {
    switch (ch) {
    // Terminals send these for Backspace, Tab, keypad Enter, Enter and Esc.
    case 0x08: return Backspace;
    case 0x09: return Tab;
    case 0x0A: return Enter;
    case 0x0D: return Enter;
    case 0x1B: return Esc;
    case 0x7F: return Backspace;
    // The BIOS codes of Ctrl-2, Ctrl-\, Ctrl-], Ctrl-6 and Ctrl-minus.
    case 0x00: return 0x0300;
    case 0x1C: return make(0x2B, ch);
    case 0x1D: return make(0x1B, ch);
    case 0x1E: return make(0x07, ch);
    case 0x1F: return make(0x0C, ch);
    default: break;
    }
    if (ch < 0x20) return make(scan_table['@' + ch], ch);  // Ctrl+letter
    return make(scan_code_of(ch), ch);
}

uint16_t alt_key(char letter) {
    auto ch = static_cast<uint8_t>(letter);
    if (ch >= 'a' && ch <= 'z') ch = static_cast<uint8_t>(ch - 'a' + 'A');
    // The top row has its own Alt codes on the PC: Alt-1 .. Alt-0, Alt-minus, Alt-equals.
    if (ch >= '1' && ch <= '9') return make(static_cast<uint8_t>(0x78 + (ch - '1')), 0);
    if (ch == '0') return make(0x81, 0);
    if (ch == '-') return make(0x82, 0);
    if (ch == '=') return make(0x83, 0);
    return make(scan_code_of(ch), 0);
}

}  // namespace keys
