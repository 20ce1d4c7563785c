// The reader's settings: the Configuration block in its own initialised data.
#pragma once
#include "common/configuration_block.h"

namespace tavrin {

// The one block, as every Part reads it.
common::ConfigurationBlock& config();
// A colour of the active table.
inline uint8_t colour(int group, int slot) { return config().colours[group][slot]; }

// Settles snow checking, BIOS output and the colour table from the block
// and the command-line letters; run once before anything is drawn.
struct ScreenSwitches {
    bool snow_check = false;
    bool bios_output = false;
};
ScreenSwitches apply_screen_settings(bool letter_b, bool letter_m, bool letter_s, bool display_mono, bool display_cga);

// Puts the shipped values back into the in-memory block (tests start fresh).
void restore_shipped_configuration();

}  // namespace tavrin
