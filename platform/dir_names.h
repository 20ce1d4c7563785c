// The names in a directory, read straight from the system: opendir would
// make a buffer of its own for every reading and ask what the descriptor is
// once more, and an open does several readings.
#pragma once
#include <string>
#include <vector>

namespace dos {

// Every name in the directory open as `fd`, "." and ".." too, added to
// `names`; false when it cannot be read.
bool directory_names(int fd, std::vector<std::string>& names);
// The same for a directory by its POSIX path ("" is the current one).
bool directory_names(const std::string& posix_dir, std::vector<std::string>& names);

}  // namespace dos
