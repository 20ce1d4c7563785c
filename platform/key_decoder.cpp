#include "platform/key_decoder.h"

#include <optional>
#include <vector>

#include "platform/cp437.h"
#include "platform/keys.h"

namespace platform {

namespace {

// A typed character: its PC byte (scan 0, as typed with Alt+keypad); '?'
// when it has none or would be a control byte.
uint16_t typed_character(char32_t cp) {
    std::optional<uint8_t> b = cp437::from_unicode(cp);
    if (b && *b >= 0x20 && *b != 0x7F) return *b;
    return keys::Unmapped;
}

constexpr char ESC = 0x1B;
// A sequence longer than this is line noise, not a key.
constexpr size_t kMaxSequence = 40;

// xterm modifier parameter minus one: bit 0 Shift, bit 1 Alt, bit 2 Ctrl, bit 3 Meta.
struct Mods {
    bool shift = false, alt = false, ctrl = false;
    static Mods of(int param) {
        int m = param > 1 ? param - 1 : 0;
        return Mods{(m & 1) != 0, (m & 10) != 0, (m & 4) != 0};
    }
};

enum class Nav { Home, Up, PgUp, Left, Right, End, Down, PgDn, Ins, Del };

uint16_t nav_key(Nav k, Mods m) {
    struct Codes { uint16_t plain, shift, ctrl, alt; };
    // Shift gives the keypad digit codes only for the list moves; elsewhere it
    // would type a digit into a field.
    static constexpr Codes codes[] = {
        {keys::Home, keys::Keypad7, 0x7700, 0x9700}, {keys::Up, keys::Keypad8, 0x8D00, 0x9800},
        {keys::PgUp, keys::PgUp, 0x8400, 0x9900},    {keys::Left, keys::Left, 0x7300, 0x9B00},
        {keys::Right, keys::Right, 0x7400, 0x9D00},  {keys::End, keys::Keypad1, 0x7500, 0x9F00},
        {keys::Down, keys::Keypad2, 0x9100, 0xA000}, {keys::PgDn, keys::PgDn, 0x7600, 0xA100},
        {keys::Ins, keys::Ins, 0x9200, 0xA200},      {keys::Del, keys::Del, 0x9300, 0xA300},
    };
    const Codes& c = codes[static_cast<int>(k)];
    if (m.ctrl) return c.ctrl;
    if (m.alt) return c.alt;
    if (m.shift) return c.shift;
    return c.plain;
}

// F1-F12 plain, with Shift, Ctrl and Alt.
uint16_t function_key(int n, Mods m) {
    static constexpr uint8_t base[4] = {0x3B, 0x54, 0x5E, 0x68};
    static constexpr uint8_t f11[4] = {0x85, 0x87, 0x89, 0x8B};
    int which = m.ctrl ? 2 : m.alt ? 3 : m.shift ? 1 : 0;
    uint8_t scan = n <= 10 ? static_cast<uint8_t>(base[which] + n - 1) : static_cast<uint8_t>(f11[which] + n - 11);
    return static_cast<uint16_t>(scan << 8);
}

// A character with modifiers, as CSI u and CSI 27;m;c ~ report it.
uint16_t char_key(long code, Mods m) {
    switch (code) {
    case 13: return m.ctrl ? keys::CtrlEnter : m.alt ? 0x1C00 : keys::Enter;
    case 9: return m.ctrl ? 0x9400 : m.alt ? 0xA500 : m.shift ? keys::ShiftTab : keys::Tab;
    case 27: return m.alt ? 0x0100 : keys::Esc;
    case 8:
    case 127: return m.ctrl ? 0x0E7F : m.alt ? 0x0E00 : keys::Backspace;
    case 32: return m.alt ? 0x3900 : keys::Space;
    default: break;
    }
    if (code > 32 && code < 127) {
        auto ch = static_cast<uint8_t>(code);
        if (m.alt) return keys::alt_key(static_cast<char>(ch));
        if (m.ctrl) {
            if (ch >= 'a' && ch <= 'z') ch = static_cast<uint8_t>(ch - 32);
            if (ch >= 'A' && ch <= 'Z') return static_cast<uint16_t>(keys::scan_code_of(ch) << 8 | (ch & 0x1F));
            switch (ch) {
            case '@': case '2': return 0x0300;
            case '6': case '^': return 0x071E;
            case '-': case '_': return 0x0C1F;
            case '[': return 0x1A1B;
            case '\\': return 0x2B1C;
            case ']': return 0x1B1D;
            default: return keys::None;
            }
        }
        if (m.shift && ch >= 'a' && ch <= 'z') ch = static_cast<uint8_t>(ch - 32);
        return keys::key_of_char(ch);
    }
    if (code >= 0 && code < 32) return keys::key_of_char(static_cast<uint8_t>(code));
    // Kitty's function keys without a PC one lie in the private use area.
    if (code >= 0xE000 && code <= 0xF8FF) return keys::None;
    if (code >= 128 && code < 0x110000) return typed_character(static_cast<char32_t>(code));
    return keys::None;
}

// The keys of CSI n ~ (xterm, tmux, rxvt and the console).
uint16_t tilde_key(int n, Mods m) {
    switch (n) {
    case 1: case 7: return nav_key(Nav::Home, m);
    case 2: return nav_key(Nav::Ins, m);
    case 3: return nav_key(Nav::Del, m);
    case 4: case 8: return nav_key(Nav::End, m);
    case 5: return nav_key(Nav::PgUp, m);
    case 6: return nav_key(Nav::PgDn, m);
    case 11: case 12: case 13: case 14: case 15: return function_key(n - 10, m);
    case 17: case 18: case 19: case 20: case 21: return function_key(n - 11, m);
    case 23: case 24: return function_key(n - 12, m);
    // rxvt's Shift-F3 to Shift-F10.
    case 25: case 26: return function_key(n - 22, Mods{true, false, false});
    case 28: case 29: return function_key(n - 23, Mods{true, false, false});
    case 31: case 32: case 33: case 34: return function_key(n - 24, Mods{true, false, false});
    default: return keys::None;
    }
}

std::optional<Nav> nav_of_letter(char f) {
    switch (f) {
    case 'A': return Nav::Up;
    case 'B': return Nav::Down;
    case 'C': return Nav::Right;
    case 'D': return Nav::Left;
    case 'H': return Nav::Home;
    case 'F': return Nav::End;
    default: return std::nullopt;
    }
}

// Numbers of a parameter string; for kitty's "a:b" sub-parameters the first.
std::vector<long> parse_params(std::string_view p) {
    std::vector<long> out;
    long value = -1;
    bool sub = false;
    for (char c : p) {
        if (c >= '0' && c <= '9') {
            if (!sub) value = (value < 0 ? 0 : value) * 10 + (c - '0');
            if (value > 0x10FFFF) value = 0x10FFFF + 1;
        } else if (c == ';') {
            out.push_back(value);
            value = -1;
            sub = false;
        } else if (c == ':') {
            sub = true;
        }
    }
    out.push_back(value);
    return out;
}

long param(const std::vector<long>& p, size_t i, long fallback) {
    return i < p.size() && p[i] >= 0 ? p[i] : fallback;
}

uint16_t csi_key(std::string_view params, char final) {
    if (!params.empty() && (params[0] == '<' || params[0] == '=' || params[0] == '>' || params[0] == '?'))
        return keys::None;  // a report, not a key
    std::vector<long> p = parse_params(params);
    Mods m = Mods::of(static_cast<int>(param(p, 1, 1)));
    if (auto nav = nav_of_letter(final)) return nav_key(*nav, m);
    switch (final) {
    case 'P': case 'Q': case 'R': case 'S': return function_key(final - 'P' + 1, m);
    case 'Z': return keys::ShiftTab;
    case '~':
        if (param(p, 0, 0) == 27) return char_key(param(p, 2, -1), m);
        return tilde_key(static_cast<int>(param(p, 0, 0)), m);
    case 'u': return char_key(param(p, 0, -1), m);
    // rxvt: Shift, Ctrl and Ctrl+Shift as the final byte, and Shift+arrows.
    case '$': return tilde_key(static_cast<int>(param(p, 0, 0)), Mods{true, false, false});
    case '^': return tilde_key(static_cast<int>(param(p, 0, 0)), Mods{false, false, true});
    case '@': return tilde_key(static_cast<int>(param(p, 0, 0)), Mods{true, false, true});
    case 'a': return nav_key(Nav::Up, Mods{true, false, false});
    case 'b': return nav_key(Nav::Down, Mods{true, false, false});
    case 'c': return nav_key(Nav::Right, Mods{true, false, false});
    case 'd': return nav_key(Nav::Left, Mods{true, false, false});
    default: return keys::None;
    }
}

uint16_t ss3_key(std::string_view params, char final) {
    Mods m = Mods::of(params.empty() ? 1 : static_cast<int>(param(parse_params(params), 0, 1)));
    if (auto nav = nav_of_letter(final)) return nav_key(*nav, m);
    if (final >= 'P' && final <= 'S') return function_key(final - 'P' + 1, m);
    if (final == 'M') return keys::Enter;  // keypad Enter in application mode
    // The application keypad: * + , - . / and 0-9.
    if (final >= 'j' && final <= 'y') return keys::key_of_char(static_cast<uint8_t>("*+,-./0123456789"[final - 'j']));
    if (final == 'X') return keys::key_of_char('=');
    // rxvt's Ctrl+arrows.
    if (final >= 'a' && final <= 'd') return nav_key(*nav_of_letter(static_cast<char>(final - 'a' + 'A')), Mods{false, false, true});
    return keys::None;
}

// Alt+key sent as Esc and the key's byte.
uint16_t alt_of_byte(uint8_t b) {
    switch (b) {
    case '\r': case '\n': return 0x1C00;
    case 0x7F: case 0x08: return 0x0E00;
    case '\t': return 0xA500;
    default: break;
    }
    if (b < 0x20) return keys::alt_key(static_cast<char>(b + '@'));  // Ctrl+Alt+letter
    return keys::alt_key(static_cast<char>(b));
}

// Length of a finished Esc sequence at s[0] == ESC with its key, or 0 when it
// needs more bytes.
struct Parsed {
    size_t length = 0;
    uint16_t key = keys::None;
};

Parsed parse_csi(std::string_view s, size_t start) {
    // s[start] is the byte after "ESC [".
    if (start < s.size() && s[start] == '[') {
        // The console's F1-F5: ESC [ [ A-E.
        if (start + 1 >= s.size()) return {};
        char f = s[start + 1];
        uint16_t key = f >= 'A' && f <= 'E' ? function_key(f - 'A' + 1, Mods{}) : keys::None;
        return {start + 2, key};
    }
    for (size_t i = start; i < s.size(); ++i) {
        auto c = static_cast<unsigned char>(s[i]);
        if (c >= 0x30 && c <= 0x3F) continue;                 // parameters
        if (c == '$') return {i + 1, csi_key(s.substr(start, i - start), '$')};
        if (c >= 0x20 && c <= 0x2F) continue;                 // intermediates
        if (c >= 0x40 && c <= 0x7E) return {i + 1, csi_key(s.substr(start, i - start), static_cast<char>(c))};
        return {i, keys::None};  // broken sequence: drop it, decode the byte on its own
    }
    return {};
}

Parsed parse_ss3(std::string_view s, size_t start) {
    for (size_t i = start; i < s.size(); ++i) {
        char c = s[i];
        if ((c >= '0' && c <= '9') || c == ';') continue;
        return {i + 1, ss3_key(s.substr(start, i - start), c)};
    }
    return {};
}

// After an ESC at s[0]: a sequence, Alt+key, or the lone Esc key.
Parsed parse_escape(std::string_view s) {
    if (s.size() < 2) return {};
    char c = s[1];
    if (c == '[') return parse_csi(s, 2);
    if (c == 'O') return parse_ss3(s, 2);
    if (c == ESC) {
        // Some terminals send Alt+arrow as Esc and the arrow's sequence.
        if (s.size() < 3) return {};
        if (s[2] == '[' || s[2] == 'O') {
            Parsed inner = parse_escape(s.substr(1));
            if (inner.length == 0) return {};
            uint16_t key = inner.key;
            if (key != keys::None && (key & 0xFF) == 0 && key < 0x5400) {
                switch (key) {
                case keys::Home: key = 0x9700; break;
                case keys::Up: key = 0x9800; break;
                case keys::PgUp: key = 0x9900; break;
                case keys::Left: key = 0x9B00; break;
                case keys::Right: key = 0x9D00; break;
                case keys::End: key = 0x9F00; break;
                case keys::Down: key = 0xA000; break;
                case keys::PgDn: key = 0xA100; break;
                case keys::Ins: key = 0xA200; break;
                case keys::Del: key = 0xA300; break;
                default:
                    if (key >= keys::F1 && key <= keys::F10) key = static_cast<uint16_t>(key + 0x2D00);  // Alt-F1..F10
                    break;
                }
            }
            return {inner.length + 1, key};
        }
        return {1, keys::Esc};  // the first Esc stands alone
    }
    auto b = static_cast<unsigned char>(c);
    if (b >= 0x80) return {1, keys::Esc};  // Esc, then a character of its own
    return {2, alt_of_byte(b)};
}

// Length of a UTF-8 sequence by its lead byte; 0 when it cannot lead one.
size_t utf8_length(unsigned char lead) {
    if (lead >= 0xC2 && lead <= 0xDF) return 2;
    if (lead >= 0xE0 && lead <= 0xEF) return 3;
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    return 0;
}

}  // namespace

void KeyDecoder::feed(std::string_view bytes) {
    pending_.append(bytes);
    decode();
}

bool KeyDecoder::next(uint16_t& key) {
    if (keys_.empty()) return false;
    key = keys_.front();
    keys_.pop_front();
    return true;
}

void KeyDecoder::emit(uint16_t key) {
    if (key != keys::None) keys_.push_back(key);
}

void KeyDecoder::decode() {
    std::string_view s = pending_;
    size_t i = 0;
    while (i < s.size()) {
        auto b = static_cast<unsigned char>(s[i]);
        if (b == ESC) {
            Parsed p = parse_escape(s.substr(i));
            if (p.length == 0) {
                if (s.size() - i > kMaxSequence) i = s.size();  // never finishes: noise
                break;
            }
            emit(p.key);
            i += p.length;
        } else if (b < 0x80) {
            emit(keys::key_of_char(b));
            ++i;
        } else {
            size_t n = utf8_length(b);
            if (n == 0) {  // a stray continuation or invalid byte
                ++i;
                continue;
            }
            if (i + n > s.size()) {
                // Wait for the rest unless what came already cannot continue it.
                bool ok = true;
                for (size_t k = i + 1; k < s.size(); ++k) ok = ok && (static_cast<unsigned char>(s[k]) & 0xC0) == 0x80;
                if (ok) break;
            }
            char32_t cp = b & (0x7F >> n);
            size_t k = 1;
            for (; k < n && i + k < s.size(); ++k) {
                auto c = static_cast<unsigned char>(s[i + k]);
                if ((c & 0xC0) != 0x80) break;
                cp = (cp << 6) | (c & 0x3F);
            }
            if (k < n) {  // cut short: drop the broken part
                i += k;
                continue;
            }
            bool overlong = (n == 3 && cp < 0x800) || (n == 4 && cp < 0x10000);
            bool surrogate = cp >= 0xD800 && cp <= 0xDFFF;
            if (!overlong && !surrogate && cp <= 0x10FFFF) {
                emit(typed_character(cp));
            }
            i += n;
        }
    }
    pending_.erase(0, i);
}

void KeyDecoder::timeout() {
    std::string rest;
    rest.swap(pending_);
    size_t i = 0;
    while (i < rest.size() && rest[i] == ESC) {
        size_t left = rest.size() - i;
        if (left == 1) {
            emit(keys::Esc);
            return;
        }
        if (rest[i + 1] == ESC) {  // Esc pressed twice, or Esc before an unfinished sequence
            emit(keys::Esc);
            ++i;
            continue;
        }
        if (left == 2) emit(alt_of_byte(static_cast<unsigned char>(rest[i + 1])));  // Alt+[ or Alt+O
        return;
    }
    // Whatever else is unfinished (a cut sequence, half a character) is dropped.
}

}  // namespace platform
