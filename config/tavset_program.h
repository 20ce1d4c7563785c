// The interactive Tavset: screen prepared, block found, Settings menu run,
// block written back, screen restored.
#pragma once
#include <string>

namespace tavset {

// The title line, which is also what --version prints.
constexpr const char* kTavsetTitle = "Tavset Version 1.0 (1990 May 29)";

// Runs the whole interactive program on the installed screen and terminal;
// `mono_letter` asks for the monochrome program colours, `given_file` names
// the reader's executable instead of the search. Always returns 0.
int run_tavset(bool mono_letter, const std::string& given_file);

}  // namespace tavset
