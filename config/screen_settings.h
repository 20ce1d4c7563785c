// The two screen switches, Use BIOS and Stop snow.
#pragma once

namespace tavset {

void edit_screen_options();

}  // namespace tavset
