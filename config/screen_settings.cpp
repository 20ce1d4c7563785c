/*
 * Shows two switches of the block as Y or N, runs a form over them and stores the answers as 1 or
 * 0 in the block in memory.
 */
#include "config/screen_settings.h"

#include "config/masks.h"
#include "config/tavset_state.h"
#include "platform/window_kit.h"

namespace tavset {

void edit_screen_options() {
    const ProgramColours& pc = tavset().colours;
    auto& b = tavset().block;
    kit::WindowHandle w = kit::open_window(11, 40, 17, 56, kit::DoubleHSingleV, pc.normal, pc.normal);
    if (!w) return;
    kit::write_text(w, 1, 2, "Use BIOS", pc.normal);
    kit::write_text(w, 3, 2, "Stop snow", pc.normal);

    // The form edits text, so each switch gets a one-character string of its own; any nonzero byte
    // shows as Y.
    char use_bios[2] = {b.use_bios ? 'Y' : 'N', 0};
    char stop_snow[2] = {b.stop_snow ? 'Y' : 'N', 0};
    std::vector<kit::FormField> fields(2);
    fields[0].row = 1;
    fields[0].buffer = use_bios;
    fields[1].row = 3;
    fields[1].buffer = stop_snow;
    for (kit::FormField& f : fields) {
        f.col = 12;
        f.mask = kYesNoMask;
        f.attr = pc.highlight;
        f.type_over = false;
        f.upper = true;
    }
    // An abandoned form has given both characters back, so nothing changes.
    kit::run_form(w, fields);
    // Anything but Y counts as off.
    b.use_bios = use_bios[0] == 'Y' ? 1 : 0;
    b.stop_snow = stop_snow[0] == 'Y' ? 1 : 0;
    kit::hide_cursor();
    kit::close_window(w);
}

}  // namespace tavset
