/*
 * Cuts a field's blank fill in place; blanks between words stay.
 */
#include "config/field_text.h"

#include <cstring>

namespace tavset {

void trim_trailing_blanks(char* field) {
    size_t n = std::strlen(field);
    while (n > 0 && field[n - 1] == ' ') field[--n] = 0;
}

}  // namespace tavset
