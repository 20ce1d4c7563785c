// The POSIX path behind a DOS name that a file operation may use.
#pragma once
#include <string>

#include "platform/dos.h"

namespace dos {

// False for an empty name or one DOS refuses: such a name can be neither
// opened nor created, renamed or deleted.
inline bool usable_name(const std::string& dos_path, std::string& posix_path) {
    if (dos_path.empty() || has_bad_name_chars(dos_path)) return false;
    posix_path = resolve(to_posix(dos_path));
    return true;
}

}  // namespace dos
