// Context help: the help file, its categories and the help window.
#pragma once
#include <cstdint>
#include <string>

namespace tavrin {

struct HelpColours {
    uint8_t window = 0x31;     // frame, fill, title and page hints
    uint8_t text = 0x30;
    uint8_t reference = 0x3B;
    uint8_t selected = 0x1A;
};

// Registers the help key with the key reader.
void setup_help(const std::string& help_path, uint16_t help_key, const HelpColours& colours);
void set_help_category(int16_t category);
int16_t help_category();
// Opens the help window for the current category (what F1 does).
void show_help();

}  // namespace tavrin
