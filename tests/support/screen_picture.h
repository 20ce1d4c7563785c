// Whole-screen pictures kept as files beside the tests: every cell's
// character and attribute, so that a screen can be held to a picture cell
// for cell. TAVRIN_WRITE_PICTURES=1 writes the pictures anew instead.
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "platform/screen.h"

namespace testing_support {

// Each row as its text (CP437 shown as UTF-8) and its attributes, in runs.
std::string picture_of(const platform::Screen& screen);
// Compares with tests/pictures/<name>.txt (or writes it).
::testing::AssertionResult matches_picture(const platform::Screen& screen, const std::string& name);

}  // namespace testing_support
