// DOS wildcards and the 8.3 name shape.
#include <string>
#include <string_view>

#include "platform/ascii_case.h"
#include "platform/dos.h"

namespace dos {

namespace {

// One part (base or extension): '*' takes the rest of the part and ends the
// pattern part, as DOS ignores what follows it; '?' takes one character, or
// none once the name part is used up.
bool part_matches(std::string_view pattern, std::string_view name) {
    size_t j = 0;
    for (char p : pattern) {
        if (p == '*') return true;
        if (p == '?') {
            if (j < name.size()) ++j;
            continue;
        }
        if (j >= name.size() || ascii_lower(p) != ascii_lower(name[j])) return false;
        ++j;
    }
    return j == name.size();
}

void split(std::string_view s, std::string_view& base, std::string_view& ext) {
    size_t dot = s.find('.');
    base = s.substr(0, dot);
    ext = dot == std::string_view::npos ? std::string_view() : s.substr(dot + 1);
}

}  // namespace

bool wildcard_match(const std::string& pattern, const std::string& name) {
    if (name.empty()) return false;
    std::string_view pb, pe, nb, ne;
    split(pattern, pb, pe);
    split(name, nb, ne);
    return part_matches(pb, nb) && part_matches(pe, ne);
}

bool is_8_3_name(const std::string& name) {
    size_t dot = name.find('.');
    size_t base = dot == std::string::npos ? name.size() : dot;
    if (base < 1 || base > 8) return false;
    if (dot != std::string::npos) {
        size_t ext = name.size() - dot - 1;
        if (ext < 1 || ext > 3 || name.find('.', dot + 1) != std::string::npos) return false;
    }
    // A found name must be one that the file services accept again.
    for (char c : name) {
        if (c == ' ' || c == ':' || c == '\\') return false;
    }
    return !has_bad_name_chars(name);
}

}  // namespace dos
