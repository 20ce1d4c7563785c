// What `tavrin --help` and `tavrin --version` print. They are answered
// before the screen is set up, so they work without a terminal.
#pragma once
#include <cstdio>

namespace tavrin {

// True when the first argument is exactly "--help" or "--version"; the text
// has then been printed to `out`. Any other first argument is the letters.
bool print_program_info(int argc, const char* const* argv, std::FILE* out);

}  // namespace tavrin
