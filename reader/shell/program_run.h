// Running external programs with the reader's screen saved and restored.
#pragma once
#include <string>
#include <vector>

namespace tavrin {

// Appends an options setting to an argument vector: split into words at
// blanks as a DOS program splits its command tail; empty adds nothing.
void add_options(std::vector<std::string>& argv, const char* options);
// Entry 0 is set to the program. Returns the exit status, or -1 when it
// cannot be started or the screen cannot be saved. `message` (may be
// nullptr) goes to standard output before the run.
int run_program(const char* program, std::vector<std::string> argv, bool wait, const char* message);
// Whether the program a setting names can be found; when not, says so
// ("Cannot find %s: check the settings (tavset)") before anything is started.
// An empty name is nothing to look for and passes.
bool program_found(const std::string& program);
// The DOS choice: the command interpreter with no arguments.
void run_shell();

}  // namespace tavrin
