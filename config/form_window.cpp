/*
 * Surrounds a text form with its window: one function opens and labels it, the other runs the form
 * in it and ends it. A window got from the first is given up by passing it to the second.
 */
#include "config/form_window.h"

#include "config/field_text.h"
#include "config/tavset_state.h"

namespace tavset {

kit::WindowHandle open_form_window(int r0, int c0, int r1, int c1, const char* title,
                                   const std::vector<FormLabel>& labels) {
    const ProgramColours& pc = tavset().colours;
    kit::WindowHandle w = kit::open_window(r0, c0, r1, c1, kit::DoubleHSingleV, pc.normal, pc.normal);
    if (!w) return nullptr;
    kit::set_title(w, title, kit::TitlePos::Centre, pc.highlight);
    for (const FormLabel& l : labels) kit::write_text(w, l.row, 1, l.text, pc.normal);
    return w;
}

kit::FormResult run_text_form(kit::WindowHandle w, std::vector<kit::FormField>& fields) {
    kit::FormResult result = kit::run_form(w, fields);
    kit::close_window(w);
    kit::hide_cursor();
    // Trimmed last, when the form no longer needs the padding.
    for (kit::FormField& f : fields) trim_trailing_blanks(f.buffer);
    return result;
}

}  // namespace tavset
