// Which file Tavset reads and writes: the one named with --file; else the
// user's settings file when it exists; else the reader's executable when it
// may be rewritten (a personal copy); else a new user settings file made
// from the executable's block.
#pragma once
#include <string>

#include "config/reader_executable.h"

namespace tavset {

// Opens the file as open_reader_executable does. Only an Update may make
// the user's settings file; showing the settings never writes anything.
ReaderFileError open_settings_source(const std::string& given, ReaderExecutable& out, Access access);

// The file's path as the user would type it: POSIX, from the root.
std::string shown_path(const std::string& path);

}  // namespace tavset
