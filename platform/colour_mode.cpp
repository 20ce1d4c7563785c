/*
 * Turns PC attribute bytes into SGR parameters for the terminal at hand. The environment is
 * gathered into a ColourEnv, from which one mode is chosen; sgr_look then splits an attribute into
 * colours and flags for that mode. A writer sends sgr_full once to reach a known state and
 * sgr_change for later differences, which holds only while it remembers the look last sent.
 */
#include "platform/colour_mode.h"

#include <cstdlib>
#include <cstring>

#include "platform/screen.h"

namespace platform {

namespace {

struct Rgb { int r, g, b; };

// Indexed by PC colour number. Entry 6 has half the green of a dark yellow, which makes it brown.
constexpr Rgb vga[16] = {
    {0x00, 0x00, 0x00}, {0x00, 0x00, 0xAA}, {0x00, 0xAA, 0x00}, {0x00, 0xAA, 0xAA},
    {0xAA, 0x00, 0x00}, {0xAA, 0x00, 0xAA}, {0xAA, 0x55, 0x00}, {0xAA, 0xAA, 0xAA},
    {0x55, 0x55, 0x55}, {0x55, 0x55, 0xFF}, {0x55, 0xFF, 0x55}, {0x55, 0xFF, 0xFF},
    {0xFF, 0x55, 0x55}, {0xFF, 0x55, 0xFF}, {0xFF, 0xFF, 0x55}, {0xFF, 0xFF, 0xFF},
};

// Fixed (not themeable) palette entries, so that brown stays brown.
constexpr int palette256[16] = {16, 19, 34, 37, 124, 127, 130, 248, 240, 63, 83, 87, 203, 207, 227, 231};

// PC colour order is blue-green-red; ANSI is red-green-blue.
constexpr int pc_to_ansi[8] = {0, 4, 2, 6, 1, 5, 3, 7};

bool is(const char* value, const char* expected) { return value && std::strcmp(value, expected) == 0; }

bool ends_with(const char* value, const char* tail) {
    if (!value) return false;
    // The length test must come first, or the pointer would start before the value.
    size_t n = std::strlen(value), m = std::strlen(tail);
    return n >= m && std::strcmp(value + n - m, tail) == 0;
}

// Returns the parameters for one colour, 0 to 15, or nothing in Mono. In Ansi16, PC red 4 as
// foreground is 30 + 1, "31"; bright red 12 as background is 100 + 1, "101".
std::string colour_param(int pc, bool background, ColourMode mode) {
    std::string s;
    switch (mode) {
    case ColourMode::TrueColor:
        s = background ? "48;2;" : "38;2;";
        s += std::to_string(vga[pc].r) + ';' + std::to_string(vga[pc].g) + ';' + std::to_string(vga[pc].b);
        break;
    case ColourMode::Palette256:
        s = (background ? "48;5;" : "38;5;") + std::to_string(palette256[pc]);
        break;
    case ColourMode::Ansi16: {
        int base = background ? (pc >= 8 ? 100 : 40) : (pc >= 8 ? 90 : 30);
        s = std::to_string(base + pc_to_ansi[pc & 7]);
        break;
    }
    case ColourMode::Console8:
        s = std::to_string((background ? 40 : 30) + pc_to_ansi[pc & 7]);
        break;
    case ColourMode::Mono:
        break;
    }
    return s;
}

void add(std::string& out, const std::string& p) {
    // A stray empty parameter would be read as 0 and reset everything.
    if (p.empty()) return;
    if (!out.empty()) out += ';';
    out += p;
}

}  // namespace

ColourEnv colour_env_from_process() {
    ColourEnv e;
    e.term = std::getenv("TERM");
    e.colorterm = std::getenv("COLORTERM");
    e.tavrin_colors = std::getenv("TAVRIN_COLORS");
    e.no_color = std::getenv("NO_COLOR");
    return e;
}

bool is_linux_console(const ColourEnv& env) { return is(env.term, "linux"); }

ColourMode choose_colour_mode(const ColourEnv& env) {
    // NO_COLOR counts only when it is not empty, and it beats even TAVRIN_COLORS.
    if (env.no_color && *env.no_color) return ColourMode::Mono;
    // An explicit choice wins over what TERM suggests.
    if (is(env.tavrin_colors, "truecolor")) return ColourMode::TrueColor;
    if (is(env.tavrin_colors, "256")) return ColourMode::Palette256;
    if (is(env.tavrin_colors, "16")) return ColourMode::Ansi16;
    if (is(env.tavrin_colors, "8")) return ColourMode::Console8;
    if (is(env.term, "dumb") || is(env.term, "vt100") || is(env.term, "vt220")) return ColourMode::Mono;
    // The console's palette is already VGA, and it has no more than 8 colours plus bold and blink.
    if (is_linux_console(env)) return ColourMode::Console8;
    // Tested before the TERM suffix, so "xterm-256color" with COLORTERM "truecolor" gets the full
    // RGB values.
    if (is(env.colorterm, "truecolor") || is(env.colorterm, "24bit")) return ColourMode::TrueColor;
    if (ends_with(env.term, "-256color")) return ColourMode::Palette256;
    // An unset TERM also ends here, since the comparisons are false for nullptr.
    return ColourMode::Ansi16;
}

SgrLook sgr_look(uint8_t attr, ColourMode mode) {
    SgrLook look;
    int fg = attr & 0x0F;
    int bg = (attr >> 4) & 0x07;
    bool high_bg = (attr & 0x80) != 0;
    switch (mode) {
    case ColourMode::Mono: {
        uint8_t m = monochrome_attribute(attr);
        look.reverse = (m & 0x70) == 0x70;
        look.bold = (m & 0x08) != 0;
        break;
    }
    case ColourMode::Console8:
        look.fg = colour_param(fg, false, mode);
        look.bg = colour_param(bg, true, mode);
        look.bold = fg >= 8;
        look.blink = high_bg;  // the console shows blink as a bright background
        break;
    default:
        // Bit 7 means a bright background here, not blink: 0x9F has background 1 + 8 = 9, which
        // Ansi16 sends as "104".
        look.fg = colour_param(fg, false, mode);
        look.bg = colour_param(bg + (high_bg ? 8 : 0), true, mode);
        break;
    }
    return look;
}

// In Console8, going from 0x1F to 0x17 keeps "37" and "44" and yields just "22". A caller must
// send nothing for an empty result, because a bare CSI m is a reset.
std::string sgr_change(const SgrLook& from, const SgrLook& to) {
    std::string out;
    if (from.bold != to.bold) add(out, to.bold ? "1" : "22");
    if (from.blink != to.blink) add(out, to.blink ? "5" : "25");
    if (from.reverse != to.reverse) add(out, to.reverse ? "7" : "27");
    if (from.fg != to.fg) add(out, to.fg.empty() ? "39" : to.fg);
    if (from.bg != to.bg) add(out, to.bg.empty() ? "49" : to.bg);
    return out;
}

std::string sgr_full(const SgrLook& look) {
    std::string out = "0";
    if (look.bold) add(out, "1");
    if (look.blink) add(out, "5");
    if (look.reverse) add(out, "7");
    add(out, look.fg);
    add(out, look.bg);
    return out;
}

}  // namespace platform
