#include "reader/shell/configuration.h"

#include <cstring>

namespace tavrin {

// The block lives in initialised data so that its bytes stand in the
// executable verbatim; Tavset finds it there by the signature, which must
// occur nowhere else in the file.
__attribute__((used)) common::ConfigurationBlock g_configuration = {
    "######100",
    "c:qvmail",
    "",
    "",
    "pkzip",
    "/m",
    "pkunzip",
    "/x",
    "> ",
    common::QuoteAlways,
    "",
    0,
    0,
    common::VideoDefault,
    {
        {0x7F, 0x71, 0x00, 0x00, 0x00},
        {0x1B, 0x1E, 0x1F, 0x1F, 0x6E},
        {0x1F, 0x1E, 0x00, 0x1F, 0x00},
        {0x2B, 0x2E, 0x00, 0x00, 0x0E},
        {0x4E, 0x00, 0x4F, 0x6F, 0x00},
        {0x30, 0x3B, 0x31, 0x00, 0x1A},
    },
};

common::ConfigurationBlock& config() { return g_configuration; }

ScreenSwitches apply_screen_settings(bool letter_b, bool letter_m, bool letter_s, bool display_mono,
                                     bool display_cga) {
    auto& c = config();
    ScreenSwitches s;
    // Retrace waiting only matters on a CGA.
    s.snow_check = display_cga && (c.stop_snow != 0 || letter_s);
    s.bios_output = c.use_bios != 0 || letter_b;
    const uint8_t(*table)[common::kColourSlots] = nullptr;
    switch (c.video_mode) {
        case common::VideoCustomise:
            break;
        case 0:
        case common::VideoDefault:
            table = (display_mono || letter_m) ? common::kMonochromeSet : common::kColourSet;
            break;
        case common::VideoMonochrome:
            table = common::kMonochromeSet;
            break;
        default:
            table = common::kColourSet;
            break;
    }
    if (table) std::memcpy(c.colours, table, sizeof c.colours);
    return s;
}

namespace {
// A copy taken when the program loads, on the heap, so that the block's
// bytes exist only once in the executable file.
const common::ConfigurationBlock* loaded_block() {
    static const common::ConfigurationBlock* copy = new common::ConfigurationBlock(g_configuration);
    return copy;
}
const common::ConfigurationBlock* g_loaded_at_start = loaded_block();
}  // namespace

void restore_shipped_configuration() {
    (void)g_loaded_at_start;
    g_configuration = *loaded_block();
}

}  // namespace tavrin
