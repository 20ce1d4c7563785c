// Text fields of the block copy after a form: the blank fill of the input
// positions is no part of the setting.
#pragma once

namespace tavset {

// Overwrites trailing spaces with terminators, from the end of the text back
// to the last character that is not a space.
void trim_trailing_blanks(char* field);

}  // namespace tavset
