// The " Programs " form: the editor, archiver and unarchiver and their
// options; each program must be found.
#pragma once

namespace tavset {

void edit_programs();
// 0 accepts, 1 refuses (the cursor goes to column 1).
int check_program(const char* text);

}  // namespace tavset
