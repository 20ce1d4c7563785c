// Small text and memory helpers shared by every screen.
#pragma once
#include <cstddef>
#include <string>

#include "platform/dos.h"

namespace tavrin {

// Joins directory, name and extension: a backslash after a directory that
// does not end in one, a dot before an extension that lacks it. The result
// lives in one buffer until the next call; nullptr when it does not fit.
const char* make_path(const char* directory, const char* name, const char* extension);
// Reads one line of at most size-1 characters and trims one LF, one CR
// before it, then trailing blanks. nullptr at end of file or on a read error.
char* read_line_trimmed(char* buf, int size, dos::File& f);
// Trims in place as read_line_trimmed does (for text already read).
void trim_line_end(char* buf);
// Allocates or reallocates `array` to count * size bytes from the index
// budget; nullptr when memory is short (the old array stays valid).
void* grow_array(void* array, size_t count, size_t size);

}  // namespace tavrin
