// Text fields of the block copy as the forms edit them: padded with blanks
// to the input length while a form runs, trimmed again afterwards.
#pragma once
#include <cstddef>

namespace tavset {

// Extends the text with spaces to `length` characters and ends it there.
void pad_field(char* field, size_t length);
// Overwrites trailing spaces with terminators, from the end of the text back
// to the last character that is not a space.
void trim_trailing_blanks(char* field);

}  // namespace tavset
