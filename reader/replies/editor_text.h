// A Reply file while the editor has it: its text in the user's character
// set (on disk it is always the PC code page, which the board reads), and
// a mark beside it that puts things right when the editor never came back.
#pragma once
#include <string>

#include "reader/replies/unchanged_reply.h"

namespace tavrin {

// Before the editor runs. `written` is what the reader has just written (a
// new reply), or nothing known. False (reported) when the file could not be
// given to the editor; it is then left as it was.
bool reply_text_to_editor(const std::string& name, const ReplyFingerprint& written);
// After the editor returns. False (reported) when the PC text could not be
// written; the file is then left as the editor wrote it, and the mark stays.
bool reply_text_from_editor(const std::string& name);
// A Reply file the mark names, left by an editor run that never returned (a
// hang-up, a crash) or whose text could not be written back, goes back to the
// PC code page, and is taken back when it is still what the reader wrote.
// Every reader of Reply files calls this first. False (reported) when that
// file could not be put right: it must not be read as it is.
bool recover_reply_text();
// What the user is told when `count` typed characters became '?'.
std::string replaced_message(size_t count);

}  // namespace tavrin
