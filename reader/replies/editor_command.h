// Which editor runs on a Reply file: the Editor setting with its options,
// or, when the setting is empty, $VISUAL, then $EDITOR.
#pragma once
#include <string>
#include <vector>

namespace tavrin {

// The editor's argument vector without the file (entry 0 the program);
// empty when no editor is set anywhere. $VISUAL and $EDITOR are command
// lines, as other programs take them: run by /bin/sh, the file following
// as an argument of its own.
std::vector<std::string> editor_command();
// The program that must be found for the editor to run; "" when a shell
// command line leaves that to the shell.
std::string editor_program();

}  // namespace tavrin
