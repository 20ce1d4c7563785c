// Data-entry forms of masked fields.
#include "platform/window_kit.h"

namespace kit {

int mask_length(const char*) { return 0; }
bool mask_accepts(const char*, int, uint8_t) { return false; }
FormResult run_form(WindowHandle, std::vector<FormField>&) { return FormResult::Abandoned; }
bool line_input(WindowHandle, int, int, const char*, Attr, char*, size_t) { return false; }

}  // namespace kit
