/*
 * Builds menu specs in the program's colours and paints motionless copies of them. A caller takes
 * a spec from tavset_menu, adds its items, and may pass it to draw_menu_backdrop, which places the
 * text and bar from those same fields.
 */
#include "config/tavset_menus.h"

#include "config/tavset_state.h"

namespace tavset {

kit::MenuSpec tavset_menu(int r0, int c0, int r1, int c1, int bar_width) {
    // The colours are copied into the spec here, so a spec built earlier keeps its old ones.
    const ProgramColours& pc = tavset().colours;
    kit::MenuSpec spec;
    spec.r0 = r0;
    spec.c0 = c0;
    spec.r1 = r1;
    spec.c1 = c1;
    spec.border_style = kit::DoubleHSingleV;
    spec.border_attr = pc.normal;
    spec.inside_attr = pc.normal;
    spec.text_attr = pc.normal;
    spec.hotkey_attr = pc.highlight;
    spec.bar_attr = pc.bar;
    spec.title_attr = pc.highlight;
    spec.item_col = 2;
    spec.bar_width = bar_width;
    spec.start = 0;
    return spec;
}

kit::WindowHandle draw_menu_backdrop(const kit::MenuSpec& spec, int current) {
    kit::WindowHandle w =
        kit::open_window(spec.r0, spec.c0, spec.r1, spec.c1, spec.border_style, spec.border_attr, spec.inside_attr);
    if (!w) return nullptr;
    for (size_t i = 0; i < spec.items.size(); ++i) {
        const kit::MenuItem& item = spec.items[i];
        bool on_bar = int(i) == current;
        kit::Attr attr = on_bar ? spec.bar_attr : spec.text_attr;
        // Blanks the full bar width first, so the bar reaches past a short text.
        kit::write_repeat(w, item.row, spec.item_col, ' ', spec.bar_width, attr);
        kit::write_text(w, item.row, spec.item_col, item.text, attr);
        if (!on_bar && item.hotkey && item.selectable) {
            for (const char* p = item.text; *p; ++p) {
                // Case matters: only the first exact match is lit.
                if (*p == item.hotkey) {
                    kit::write_char(w, item.row, spec.item_col + int(p - item.text), uint8_t(*p), spec.hotkey_attr);
                    break;
                }
            }
        }
    }
    return w;
}

}  // namespace tavset
