// The Error box, the Confirm box, and opening a file with a report.
#pragma once
#include <string>

#include "platform/dos.h"

namespace tavrin {

void show_error(const char* text);
inline void show_error(const std::string& text) { show_error(text.c_str()); }
// A box with a result the user should read (a file to upload), on as many
// rows as the text takes; any key closes it.
void show_notice(const std::string& text);
// True for yes. Enter means yes, Esc no.
bool ask_confirm(const char* question);
// An open file, or nullptr after "Cannot open %s".
dos::FilePtr open_or_report(const std::string& name, const char* mode);

}  // namespace tavrin
