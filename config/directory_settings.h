// The " Directories " form: the Mail directory, checked and offered to be
// created, and the Preferred BBS.
#pragma once

namespace tavset {

void edit_directories();
// 0 accepts the Mail directory; otherwise the column (from 1) at which the
// cursor is put. Directories it creates stay created.
int check_directory(const char* text);

}  // namespace tavset
