// Inside the window kit: the mask letter of one position, for the editors
// that treat a yes/no position specially.
#pragma once

namespace kit {

// The mask character that governs `position` ('<' for a list); 0 past the end.
char mask_letter(const char* mask, int position);

}  // namespace kit
