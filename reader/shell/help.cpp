/*
 * Keeps the help settings in the shared reader state and binds the help key to show_help, which
 * takes its file path, category and colours from that state each time help opens.
 */
#include "reader/shell/help.h"

#include "platform/window_kit.h"
#include "reader/shell/reader.h"

namespace tavrin {

void setup_help(const std::string& help_path, uint16_t help_key, const HelpColours& colours) {
    HelpState& h = reader().help;
    h.path = help_path;
    h.key = help_key;
    h.window_attr = colours.window;
    h.text_attr = colours.text;
    h.reference_attr = colours.reference;
    h.selected_attr = colours.selected;
    h.set_up = true;
    kit::set_help_handler(help_key, [] { show_help(); });
}

void set_help_category(int16_t category) { reader().help.category = category; }

int16_t help_category() { return reader().help.category; }

}  // namespace tavrin
