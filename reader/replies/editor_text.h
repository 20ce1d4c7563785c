// A Reply file's text in the user's character set while the editor has it:
// on disk it is always the PC code page, which the board reads.
#pragma once
#include <string>

namespace tavrin {

// Before the editor runs. False (reported) when the file could not be
// converted; it is then left as it was.
bool reply_text_to_editor(const std::string& name);
// After the editor returns. False (reported) when the PC text could not be
// written; the file is then left as the editor wrote it.
bool reply_text_from_editor(const std::string& name);
// A Reply file of the current directory left in UTF-8 by an editor run that
// never returned (a hang-up, a crash) goes back to the PC code page.
void recover_reply_text();
// What the user is told when `count` typed characters became '?'.
std::string replaced_message(size_t count);

}  // namespace tavrin
