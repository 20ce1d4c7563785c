#include "platform/cp437.h"

#include <algorithm>
#include <array>
#include <utility>

namespace cp437 {

namespace {

constexpr char32_t low_glyphs[32] = {
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,  //  ☺☻♥♦♣♠•
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,  // ◘○◙♂♀♪♫☼
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,  // ►◄↕‼¶§▬↨
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,  // ↑↓→←∟↔▲▼
};

constexpr char32_t high_glyphs[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,  // Çüéâäàåç
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,  // êëèïîìÄÅ
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,  // ÉæÆôöòûù
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,  // ÿÖÜ¢£¥₧ƒ
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,  // áíóúñÑªº
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,  // ¿⌐¬½¼¡«»
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,  // ░▒▓│┤╡╢╖
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,  // ╕╣║╗╝╜╛┐
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,  // └┴┬├─┼╞╟
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,  // ╚╔╩╦╠═╬╧
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,  // ╨╤╥╙╘╒╓╫
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,  // ╪┘┌█▄▌▐▀
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,  // αßΓπΣσµτ
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,  // ΦΘΩδ∞φε∩
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,  // ≡±≥≤⌠⌡÷≈
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,  // °∙·√ⁿ²■ and no-break space
};

// Characters a keyboard or an input method gives for the same PC glyph.
constexpr std::pair<char32_t, uint8_t> aliases[] = {
    {0x03B2, 0xE1},  // Greek beta, drawn as the German sharp s
    {0x03BC, 0xE6},  // Greek mu, beside the micro sign
    {0x2126, 0xEA},  // ohm sign
    {0x2208, 0xEE},  // element-of
    {0x2205, 0xED},  // empty set
    {0x2211, 0xE4},  // n-ary summation
    {0x00F0, 0xEB},  // eth, drawn as delta
};

// Pairs of code point and byte, sorted so that from_unicode can search by halves. The array has
// room for 256 bytes plus the aliases, more than is filled, because printable ASCII is left out.
struct Reverse {
    std::array<std::pair<char32_t, uint8_t>, 256 + std::size(aliases)> map{};
    Reverse() {
        size_t n = 0;
        // 0x00-0x1F and 0x7F come back as their glyphs only: a typed control
        // character is a key, not a character (the decoder sees it first).
        for (int ch = 1; ch < 256; ++ch) {
            if (ch >= 0x20 && ch < 0x7F) continue;
            map[n++] = {to_unicode(static_cast<uint8_t>(ch)), static_cast<uint8_t>(ch)};
        }
        for (auto a : aliases) map[n++] = a;
        // The unused slots need a key above every real code point; left at zero they would sort to
        // the front and answer for U+0000.
        for (; n < map.size(); ++n) map[n] = {0xFFFFFFFF, 0};  // unused tail, sorts last
        std::sort(map.begin(), map.end());
    }
};

const Reverse& reverse() {
    // Built at the first call, after which the same sorted map serves every lookup.
    static const Reverse r;
    return r;
}

}  // namespace

char32_t to_unicode(uint8_t ch) {
    if (ch < 0x20) return low_glyphs[ch];
    if (ch == 0x7F) return 0x2302;  // ⌂
    if (ch < 0x80) return ch;
    return high_glyphs[ch - 0x80];
}

// Writes one to four bytes by the size of the code point, without checking for surrogates or
// values past U+10FFFF. U+2302 takes the three-byte branch and becomes E2 8C 82.
void append_utf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

const std::string& utf8_of(uint8_t ch) {
    // Filled once for all 256 bytes, so the returned reference stays valid while the program runs.
    static const std::array<std::string, 256> table = [] {
        std::array<std::string, 256> t;
        for (int i = 0; i < 256; ++i) append_utf8(t[i], to_unicode(static_cast<uint8_t>(i)));
        return t;
    }();
    return table[ch];
}

std::string to_utf8(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (unsigned char ch : text) out += utf8_of(ch);
    return out;
}

std::optional<uint8_t> from_unicode(char32_t cp) {
    // Printable ASCII maps to itself and is not in the map, so it must be answered here. This is
    // also why a space gives 0x20 and never 0x00, which shares its glyph.
    if (cp >= 0x20 && cp < 0x7F) return static_cast<uint8_t>(cp);
    const auto& map = reverse().map;
    // Byte 0 is the lowest partner a code point can have, so the search lands on the first entry
    // for cp if there is one. Greek beta, U+03B2, finds its alias and gives 0xE1.
    auto it = std::lower_bound(map.begin(), map.end(), std::pair<char32_t, uint8_t>{cp, 0});
    if (it != map.end() && it->first == cp) return it->second;
    return std::nullopt;
}

std::string text_to_utf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 8);
    for (unsigned char ch : bytes) {
        if (ch < 0x80) out += static_cast<char>(ch);
        else out += utf8_of(ch);
    }
    return out;
}

namespace {

// The code point of one well-formed UTF-8 sequence at `p` (its length in
// `len`), or -1 for a byte that does not start one.
long decode_utf8(std::string_view s, size_t p, size_t& len) {
    unsigned char b = static_cast<unsigned char>(s[p]);
    long cp;
    long min;
    // C0 and C1 could only start overlong forms, and leads above F4 only values past U+10FFFF, so
    // none of them is accepted. The minimum kept here lets the final test refuse the remaining
    // overlong forms.
    if (b >= 0xC2 && b <= 0xDF) { len = 2; cp = b & 0x1F; min = 0x80; }
    else if (b >= 0xE0 && b <= 0xEF) { len = 3; cp = b & 0x0F; min = 0x800; }
    else if (b >= 0xF0 && b <= 0xF4) { len = 4; cp = b & 0x07; min = 0x10000; }
    else return -1;
    // A sequence cut off by the end of the text is refused before its missing bytes are read.
    if (p + len > s.size()) return -1;
    for (size_t i = 1; i < len; ++i) {
        unsigned char c = static_cast<unsigned char>(s[p + i]);
        if ((c & 0xC0) != 0x80) return -1;
        cp = (cp << 6) | (c & 0x3F);
    }
    // E0 81 81 decodes to 0x41, below the three-byte minimum of 0x800, and is refused.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return -1;
    return cp;
}

}  // namespace

std::string text_from_utf8(std::string_view text, size_t& replaced) {
    std::string out;
    out.reserve(text.size());
    for (size_t p = 0; p < text.size();) {
        unsigned char b = static_cast<unsigned char>(text[p]);
        if (b < 0x80) {
            out += static_cast<char>(b);
            ++p;
            continue;
        }
        size_t len = 1;
        long cp = decode_utf8(text, p, len);
        if (cp < 0) {
            out += static_cast<char>(b);  // not UTF-8: the byte is kept, never lost
            ++p;
            continue;
        }
        std::optional<uint8_t> pc = from_unicode(static_cast<char32_t>(cp));
        // The pictures of 0x01-0x1F and 0x7F stay pictures: as bytes they
        // would be line ends, Ctrl-Z or the start of a control line.
        if (pc && *pc >= 0x20 && *pc != 0x7F) {
            out += static_cast<char>(*pc);
        } else {
            out += '?';
            ++replaced;
        }
        p += len;
    }
    return out;
}

}  // namespace cp437
