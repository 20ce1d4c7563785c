// Lines of the text files of a QWK packet (CONTROL.DAT, HEADERS.DAT) and of
// the Reply files packed into a REP packet.
#pragma once
#include <cstddef>
#include <string>

#include "platform/dos.h"

namespace tavrin {

// One line without its CR LF or LF, cut at `max` characters (by default
// 1,024: no name or field the Mail file holds is longer); false at the end
// of the file.
bool read_qwk_line(dos::File& f, std::string& line, size_t max = 1024);
// Without the blanks and tabs around it.
std::string trimmed(const std::string& s);

}  // namespace tavrin
