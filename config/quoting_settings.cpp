#include "config/quoting_settings.h"

#include <cstring>
#include <string>

#include "config/masks.h"
#include "config/tavset_menus.h"
#include "config/tavset_state.h"
#include "platform/window_kit.h"

namespace tavset {

namespace {

// Indexed by the stored Quote mode; other values have no name.
const char* quote_mode_name(uint8_t mode) {
    switch (mode) {
    case common::QuoteNever: return "Never";
    case common::QuoteAlways: return "Always";
    case common::QuotePrompt: return "Prompt";
    default: return "";
    }
}

void choose_quote_mode() {
    kit::MenuSpec spec = tavset_menu(13, 34, 19, 45, 6);
    // The screen order differs from the order of the values.
    spec.items = {
        {1, "Never", 'N', common::QuoteNever, true, nullptr},
        {2, "Prompt", 'P', common::QuotePrompt, true, nullptr},
        {3, "Always", 'A', common::QuoteAlways, true, nullptr},
    };
    uint8_t& mode = tavset().block.quote_mode;
    // A mode no Tavset stores is quoted by the reader as never: start there.
    spec.start = 0;
    for (size_t i = 0; i < spec.items.size(); ++i) {
        if (spec.items[i].value == mode) spec.start = int(i);
    }
    int chosen = kit::run_menu(spec);
    if (chosen > 0) mode = uint8_t(chosen);
}

}  // namespace

void edit_quoting() {
    const ProgramColours& pc = tavset().colours;
    auto& b = tavset().block;
    kit::WindowHandle w = kit::open_window(11, 2, 17, 73, kit::DoubleHSingleV, pc.normal, pc.normal);
    if (!w) return;
    kit::set_title(w, " Quoting ", kit::TitlePos::Centre, pc.highlight);
    kit::write_text(w, 1, 2, "Quote string", pc.normal);
    kit::write_text(w, 3, 2, "Quote mode  ", pc.normal);
    kit::write_text(w, 3, 18, quote_mode_name(b.quote_mode), pc.highlight);

    kit::show_cursor();
    // A foreign block may hold no terminator: show no further than the field.
    kit::write_text(w, 1, 18, std::string(b.quote_string, strnlen(b.quote_string, sizeof b.quote_string)),
                    pc.highlight);
    kit::cursor_to_window(w, 1, 18);
    char typed[common::kTextField] = {};
    bool entered = kit::line_input(w, 1, 18, kAnyMask, pc.highlight, typed, sizeof typed);
    kit::hide_cursor();
    if (!entered) {
        kit::close_window(w);
        return;
    }
    // Stored before the mode is asked, so Esc there keeps the new string.
    std::memcpy(b.quote_string, typed, std::strlen(typed) + 1);
    choose_quote_mode();
    kit::close_window(w);
}

}  // namespace tavset
