#include "reader/mail/control_lines.h"

#include <cstring>

namespace tavrin {

namespace {

bool capital(char c) { return (c >= 'A' && c <= 'Z') || c == '-' || c == '_' || (c >= '0' && c <= '9'); }

// A word in capitals from p[1], then `stop` (or a blank when blank_ok).
// Two capitals at least: "^AY Hello" is a colour code before a word.
bool capitals_then(const char* p, size_t n, bool blank_ok) {
    size_t i = 1;
    while (i < n && capital(p[i])) ++i;
    if (i - 1 < 2 || !(p[1] >= 'A' && p[1] <= 'Z')) return false;
    if (i >= n) return false;
    return p[i] == ':' || (blank_ok && p[i] == ' ');
}

}  // namespace

bool is_control_line(const char* p, size_t n, bool top) {
    if (n == 0) return false;
    if (p[0] == 0x01) return capitals_then(p, n, true);
    if (n >= 8 && std::memcmp(p, "SEEN-BY:", 8) == 0) return true;
    if (top && p[0] == '@') return capitals_then(p, n, false);
    return false;
}

}  // namespace tavrin
