// Putting a freshly written file in the place of another in one step.
#pragma once
#include <string>

namespace dos {

// Renames `from` to `to`, replacing a file already there (found case-blind,
// so its name on disk is kept): the last step of writing through a temporary
// file, after which a crash leaves either the old file or the new one.
bool replace_file(const std::string& from, const std::string& to);

}  // namespace dos
