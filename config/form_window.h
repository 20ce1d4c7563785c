// What the two text forms share: their window with title and labels, and
// the field texts padded while the form runs and trimmed after it.
#pragma once
#include <vector>

#include "platform/window_kit.h"

namespace tavset {

struct FormLabel {
    int row;
    const char* text;
};

// Opens the form's window (border style 3, program colours, the title
// centred in the highlight colour) and writes the labels at inner column 1.
// nullptr when the window cannot be opened.
kit::WindowHandle open_form_window(int r0, int c0, int r1, int c1, const char* title,
                                   const std::vector<FormLabel>& labels);

// Runs the form (which pads the fields to their mask length), closes the window,
// hides the cursor and trims every field, accepted or abandoned.
kit::FormResult run_text_form(kit::WindowHandle w, std::vector<kit::FormField>& fields);

}  // namespace tavset
