// Which editor runs on a Reply file: the Editor setting with its options,
// or, when the setting is empty, $VISUAL, then $EDITOR.
#pragma once
#include <string>
#include <vector>

namespace tavrin {

// The editor's argument vector without the file (entry 0 the program);
// empty when no editor is set anywhere.
std::vector<std::string> editor_command();

}  // namespace tavrin
