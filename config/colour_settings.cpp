#include "config/colour_settings.h"

#include "config/colour_palette.h"
#include "config/colour_samples.h"
#include "config/tavset_menus.h"
#include "config/tavset_state.h"
#include "platform/keys.h"
#include "platform/window_kit.h"

namespace tavset {

namespace {

kit::MenuSpec video_mode_menu() {
    kit::MenuSpec spec = tavset_menu(8, 28, 16, 46, 13);
    spec.items = {
        {1, "Default", 'D', common::VideoDefault, true, nullptr},
        {2, "Colour", 'C', common::VideoColour, true, nullptr},
        {3, "Monochrome", 'M', common::VideoMonochrome, true, nullptr},
        {5, "Customise ...", 0, common::VideoCustomise, true, nullptr},
    };
    // A mode no Tavset stores starts the bar on "Default", as the reader treats 0.
    uint8_t mode = tavset().block.video_mode;
    for (size_t i = 0; i < spec.items.size(); ++i) {
        if (spec.items[i].value == mode) spec.start = int(i);
    }
    return spec;
}

struct SlotItem {
    const char* text;
    char hotkey;
};
constexpr SlotItem kSlotItems[common::kColourSlots] = {
    {"Normal text", 'N'}, {"Highlighted text", 'H'}, {"Border", 'B'}, {"Title", 'T'}, {"Selection bar", 'S'},
};

}  // namespace

void choose_video_mode() {
    kit::MenuSpec spec = video_mode_menu();
    int chosen = kit::run_menu(spec);
    if (chosen < 0) return;
    if (chosen == common::VideoCustomise) {
        // The video-mode menu stays on the screen under the Group menu.
        kit::WindowHandle backdrop = draw_menu_backdrop(spec, int(spec.items.size()) - 1);
        choose_colour_group();
        if (backdrop) kit::close_window(backdrop);
    }
    tavset().block.video_mode = uint8_t(chosen);
}

void choose_colour_group() {
    kit::MenuSpec spec = tavset_menu(9, 20, 18, 39, 14);
    struct Item {
        const char* text;
        char hotkey;
        int group;
    };
    static const Item items[] = {
        {"Background", 'B', common::Background},    {"Menu bar", 'M', common::MenuBar},
        {"Select windows", 'S', common::SelectWindows}, {"View window", 'V', common::ViewWindow},
        {"Help window", 'H', common::HelpWindow},   {"Confirm box", 'C', common::ConfirmBox},
    };
    int row = 1;
    for (const Item& it : items) {
        int group = it.group;
        spec.items.push_back({row++, it.text, it.hotkey, 0, true, [group] { edit_group_colours(group); }});
    }
    kit::run_menu(spec);
}

void edit_group_colours(int group) {
    TavsetState& t = tavset();
    ColourEditing& ce = t.colour_editing;
    kit::Attr background = t.block.colours[common::Background][common::NormalText];
    ce.preview = kit::open_window(0, 0, 23, 79, kit::NoBorder, background, background);
    if (!ce.preview) return;
    ce.group = group;
    draw_group_sample(group, common::kSlotMask[group]);
    // A new size of screen may have moved the status line over the sample or off it.
    kit::set_redraw(ce.preview, [] {
        ColourEditing& editing = tavset().colour_editing;
        kit::clear_window(editing.preview);
        draw_group_sample(editing.group, common::kSlotMask[editing.group]);
        editing.palette_redraw = true;
        if (editing.picking) draw_palette();
    });

    kit::MenuSpec spec = tavset_menu(14, 37, 22, 58, 16);
    for (int slot = 0; slot < common::kColourSlots; ++slot) {
        bool offered = (common::kSlotMask[group] >> slot) & 1;
        // A slot outside the mask is shown plain: no hot key, no bar.
        spec.items.push_back({slot + 1, kSlotItems[slot].text, offered ? kSlotItems[slot].hotkey : char(0), 0,
                              offered, [slot] { pick_colour(slot); }});
    }
    spec.on_open = [](kit::WindowHandle w) { tavset().colour_editing.slot_menu = w; };
    kit::run_menu(spec);

    // The screen under the preview comes back, and the palette goes with it.
    kit::close_window(ce.preview);
    ce.preview = nullptr;
    ce.slot_menu = nullptr;
}

void pick_colour(int slot) {
    TavsetState& t = tavset();
    ColourEditing& ce = t.colour_editing;
    uint8_t& value = t.block.colours[ce.group][slot];
    const uint8_t remembered = value;
    const int bit = 1 << slot;
    int row = value / 16, col = value % 16;

    ce.palette_redraw = true;
    ce.picking = true;
    kit::show_cursor();
    // The samples write to the Preview window by its handle; it stays under
    // the Slot menu, which must remain in view while a colour is picked.
    for (;;) {
        draw_palette();
        kit::cursor_to(kPaletteRow + row, kPaletteCol + col);
        uint16_t key = kit::read_key();
        if (keys::char_of(key) == 0x0D) break;
        if (keys::char_of(key) == 0x1B) {
            value = remembered;
            draw_group_sample(ce.group, bit);
            draw_palette();
            break;
        }
        switch (key) {
        case keys::Up: row = (row + 15) % 16; break;
        case keys::Down: row = (row + 1) % 16; break;
        case keys::Left: col = (col + 15) % 16; break;
        case keys::Right: col = (col + 1) % 16; break;
        default: continue;
        }
        // The sample shows the new colour in place while the user moves.
        value = uint8_t(row * 16 + col);
        draw_group_sample(ce.group, bit);
    }
    ce.picking = false;
    kit::hide_cursor();
    kit::cursor_to(status_row(), 0);
    kit::put_repeat(status_row(), 0, ' ', kit::screen_cols(), t.colours.normal);
    if (ce.slot_menu) kit::activate_window(ce.slot_menu);
}

}  // namespace tavset
