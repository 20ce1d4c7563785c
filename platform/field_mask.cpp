// Input masks: one mask character per position, or a "<...>" list of the
// characters allowed in one position.
#include <cstring>

#include "platform/field_mask.h"
#include "platform/window_kit.h"

namespace kit {

namespace {

// Where the mask of `position` starts; nullptr past the end.
const char* position_start(const char* mask, int position) {
    if (!mask || position < 0) return nullptr;
    const char* p = mask;
    for (int i = 0; *p; ++i) {
        if (i == position) return p;
        if (*p == '<') {
            const char* close = std::strchr(p + 1, '>');
            p = close ? close + 1 : p + std::strlen(p);  // an unclosed list runs to the end
        } else {
            ++p;
        }
    }
    return nullptr;
}

// Characters DOS refuses in a file name. The backslash and colon are path
// parts, and so is the slash: on Linux it is the separator users type.
bool file_name_char(uint8_t ch) { return ch >= 0x20 && !std::strchr("*?;,=+<>|[]\"", ch); }

}  // namespace

char mask_letter(const char* mask, int position) {
    const char* p = position_start(mask, position);
    return p ? *p : 0;
}

int mask_length(const char* mask) {
    int n = 0;
    while (position_start(mask, n)) ++n;
    return n;
}

bool mask_accepts(const char* mask, int position, uint8_t ch) {
    const char* p = position_start(mask, position);
    if (!p) return false;
    if (ch == ' ') return true;
    switch (*p) {
    case '*': return ch >= 0x20 && ch <= 0x7E;
    case 'F': return file_name_char(ch);
    case '?': return true;
    case 'Y': return ch == 'Y' || ch == 'N' || ch == 'y' || ch == 'n';
    case '<':
        for (const char* q = p + 1; *q && *q != '>'; ++q)
            if (static_cast<uint8_t>(*q) == ch) return true;
        return false;
    default: return ch >= 0x20 && ch <= 0x7E;  // an unknown mask letter: printable text
    }
}

}  // namespace kit
