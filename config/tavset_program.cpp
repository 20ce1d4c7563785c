/*
 * Wraps one run of the settings menu between two screen clears; the steps share the file name,
 * colours and block through the state behind tavset(), so that state is reset first.
 */
#include "config/tavset_program.h"

#include "config/configuration_file.h"
#include "config/settings_menu.h"
#include "config/tavset_state.h"
#include "platform/terminal.h"
#include "platform/window_kit.h"

namespace tavset {

namespace {

void clear_screen(kit::Attr attr) {
    kit::fill_screen(0, 0, kit::screen_rows() - 1, kit::screen_cols() - 1, ' ', attr);
    kit::cursor_to(0, 0);
}

}  // namespace

int run_tavset(bool mono_letter, const std::string& given_file) {
    reset_tavset();
    TavsetState& t = tavset();
    t.given_file = given_file;
    // The colours being edited must be seen exactly as chosen.
    kit::set_mono_mapping(false);
    bool mono = platform::terminal().display().monochrome || mono_letter;
    t.colours = mono ? kMonoProgramColours : kColourProgramColours;
    // Must be read before the clear below, which overwrites this cell and moves the cursor; the
    // last clear paints the whole screen with it.
    t.start_attr = kit::cell_at(kit::cursor_row(), kit::cursor_col()).attr;

    clear_screen(t.colours.normal);
    kit::set_resize_handler([](int rows, int cols) { kit::resize_screen(rows, cols, tavset().colours.normal); });
    kit::hide_cursor();
    kit::put_text(kTitleRow, 0, kTavsetTitle, t.colours.highlight);

    // On failure both the menu and the save are skipped, but the screen is still restored and the
    // result is still 0.
    if (find_configuration()) {
        run_settings_menu();
        // Leaving always writes the block back, whichever way the menu ended.
        save_configuration();
        t.reader.file.reset();
    }

    clear_screen(t.start_attr);
    kit::show_cursor();
    return 0;
}

}  // namespace tavset
