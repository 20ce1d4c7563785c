// Lines of the small text files of a QWK packet (CONTROL.DAT, HEADERS.DAT).
#pragma once
#include <string>

#include "platform/dos.h"

namespace tavrin {

// One line without its CR LF or LF, cut at 1,024 characters (no name or
// field the Mail file holds is longer); false at the end of the file.
bool read_qwk_line(dos::File& f, std::string& line);
// Without the blanks and tabs around it.
std::string trimmed(const std::string& s);

}  // namespace tavrin
