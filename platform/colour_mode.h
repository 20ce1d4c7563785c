// How PC attributes become terminal colours: the mode is chosen once at
// start from the environment, and each attribute has fixed SGR parameters in it.
#pragma once
#include <cstdint>
#include <string>

namespace platform {

enum class ColourMode {
    Mono,       // no colour: intensity as bold, light-grey backgrounds as reverse
    Console8,   // Linux console: 8 colours, bold for bright text, blink for bright background
    Ansi16,     // the 16 ANSI colours in PC order
    Palette256, // fixed entries of the 256-colour palette nearest to VGA
    TrueColor,  // the VGA RGB values themselves
};

// The environment variables that decide the mode; nullptr when unset.
struct ColourEnv {
    const char* term = nullptr;
    const char* colorterm = nullptr;
    const char* tavrin_colors = nullptr;
    const char* no_color = nullptr;
};

ColourEnv colour_env_from_process();
ColourMode choose_colour_mode(const ColourEnv& env);
// The terminal is the Linux console (it knows no cursor-shape sequence).
bool is_linux_console(const ColourEnv& env);

// One attribute's look, split so that a writer sends only what changed.
struct SgrLook {
    std::string fg;  // e.g. "38;2;170;0;0"; empty in Mono
    std::string bg;
    bool bold = false;
    bool blink = false;
    bool reverse = false;
    bool operator==(const SgrLook&) const = default;
};

SgrLook sgr_look(uint8_t attr, ColourMode mode);
// The SGR parameters (without CSI and "m") that turn `from` into `to`;
// empty when they look the same.
std::string sgr_change(const SgrLook& from, const SgrLook& to);
// The full parameters of a look from the terminal's reset state, starting "0".
std::string sgr_full(const SgrLook& look);

}  // namespace platform
