// The Settings menu, from which every form and menu of Tavset is reached.
#pragma once

namespace tavset {

// Runs until "Save and exit" or Esc.
void run_settings_menu();

}  // namespace tavset
