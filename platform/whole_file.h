// A file read or written whole, at once.
#pragma once
#include <string>
#include <string_view>

namespace dos {

// The file's bytes as they are; false when it cannot be read.
bool read_whole_file(const std::string& dos_path, std::string& bytes);
// Writes `bytes` to `temp_path`, syncs and closes it, then puts it in the
// place of `dos_path` in one step, so that a crash or a full disk leaves the
// old file or the new one. On failure the temporary file is gone and the
// file untouched. A hang-up meanwhile removes the temporary file too.
bool write_whole_file(const std::string& dos_path, const std::string& temp_path, std::string_view bytes);

}  // namespace dos
