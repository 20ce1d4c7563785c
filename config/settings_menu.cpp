#include "config/settings_menu.h"

#include "config/colour_settings.h"
#include "config/directory_settings.h"
#include "config/program_settings.h"
#include "config/quoting_settings.h"
#include "config/screen_settings.h"
#include "config/tavset_menus.h"

namespace tavset {

void run_settings_menu() {
    kit::MenuSpec spec = tavset_menu(6, 32, 16, 50, 13);
    // "Screen" leads to the colours and "Video mode" to the two video switches.
    spec.items = {
        {1, "Screen", 'S', 0, true, choose_video_mode},
        {2, "Video mode", 'V', 0, true, edit_screen_options},
        {3, "Programs", 'P', 0, true, edit_programs},
        {4, "Directories", 'D', 0, true, edit_directories},
        {5, "Quoting", 'Q', 0, true, edit_quoting},
        {7, "Save and exit", 0, 0, true, nullptr},
    };
    kit::run_menu(spec);
}

}  // namespace tavset
