// The reader taking the user's settings file in place of its own block.
#pragma once
#include <cstdio>

namespace tavrin {

// Before the screen starts: the user's settings file, when it exists and
// is whole, replaces the built-in block; one that exists but is not a
// settings file is named on `err` and the built-in block stays (true then).
bool use_user_settings(std::FILE* err);

}  // namespace tavrin
