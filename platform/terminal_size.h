// The smallest terminal both programs work in, and what they show on a
// smaller one while they wait for it to grow.
#pragma once
#include <string>

#include "platform/terminal.h"

namespace platform {

constexpr int kMinTerminalRows = 24;
constexpr int kMinTerminalCols = 80;
// A larger terminal shows the screen in its top-left corner.
constexpr int kMaxScreenRows = 200;
constexpr int kMaxScreenCols = 400;

bool terminal_fits(int rows, int cols);
// The PC screen for a terminal of this size: all of its rows and columns,
// within 24..200 rows and 80..400 columns.
DisplayInfo display_for(int term_rows, int term_cols, bool monochrome);
// "Tavrin needs a terminal of at least 80x24 (this one is 70x20)".
std::string size_notice(const std::string& program_title, int rows, int cols);

}  // namespace platform
