/*
 * Supplies the built-in values of the Configuration block. shipped_block builds its block once, on
 * the first call, from the signature, the default texts and modes and the colour set, then hands
 * out the same constant object. The monochrome table and the slot masks stand beside it for other
 * code to read.
 */
#include "common/configuration_block.h"

#include <cstring>

namespace common {

// The version digits are kept apart from the hashes here so that this
// file's data does not repeat the signature the block carries.
void signature_bytes(uint8_t out[10]) {
    std::memset(out, '#', 6);
    out[6] = '1';
    out[7] = '0';
    out[8] = '0';
    out[9] = 0;
}

// Rows follow ColourGroup and columns ColourSlot; 0x00 stands only where the group's bit in
// kSlotMask is clear.
const uint8_t kColourSet[kColourGroups][kColourSlots] = {
    {0x7F, 0x71, 0x00, 0x00, 0x00},
    {0x1B, 0x1E, 0x1F, 0x1F, 0x6E},
    {0x1F, 0x1E, 0x00, 0x1F, 0x00},
    {0x2B, 0x2E, 0x00, 0x00, 0x0E},
    {0x4E, 0x00, 0x4F, 0x6F, 0x00},
    {0x30, 0x3B, 0x31, 0x00, 0x1A},
};

const uint8_t kMonochromeSet[kColourGroups][kColourSlots] = {
    {0x07, 0x0F, 0x00, 0x00, 0x00},
    {0x07, 0x0F, 0x07, 0x0F, 0x70},
    {0x07, 0x0F, 0x00, 0x0F, 0x00},
    {0x07, 0x0F, 0x00, 0x00, 0x70},
    {0x0F, 0x00, 0x0F, 0x0F, 0x00},
    {0x07, 0x0F, 0x0F, 0x00, 0x70},
};

// The confirm box's 13 is 1 + 4 + 8: normal text, border and title.
const uint8_t kSlotMask[kColourGroups] = {3, 31, 3, 19, 13, 23};

const ConfigurationBlock& shipped_block() {
    static const ConfigurationBlock block = [] {
        ConfigurationBlock b;
        // Leaves the fields not set below as empty strings and the bytes behind each terminator
        // zero, so the whole block is predictable.
        std::memset(&b, 0, sizeof b);
        signature_bytes(reinterpret_cast<uint8_t*>(b.signature));
        std::strcpy(b.mail_directory, "c:qvmail");
        std::strcpy(b.archive_program, "pkzip");
        std::strcpy(b.archive_options, "/m");
        std::strcpy(b.unarchive_program, "pkunzip");
        std::strcpy(b.unarchive_options, "/x");
        std::strcpy(b.quote_string, "> ");
        b.quote_mode = QuoteAlways;
        b.stop_snow = 0;
        b.use_bios = 0;
        b.video_mode = VideoDefault;
        std::memcpy(b.colours, kColourSet, sizeof b.colours);
        return b;
    }();
    return block;
}

}  // namespace common
