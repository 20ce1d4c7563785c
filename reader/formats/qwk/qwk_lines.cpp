/*
 * Reads packet text files line by line and strips blanks from their parts.
 */
#include "reader/formats/qwk/qwk_lines.h"

namespace tavrin {

bool read_qwk_line(dos::File& f, std::string& line, size_t max) {
    line.clear();
    int ch = f.getc();
    if (ch == EOF) return false;
    // Characters past `max` are still consumed, so the next call starts on a new line.
    for (; ch != EOF && ch != '\n'; ch = f.getc())
        if (line.size() < max) line.push_back(char(ch));
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return true;
}

std::string trimmed(const std::string& s) {
    size_t b = s.find_first_not_of(" \t");
    if (b == std::string::npos) return "";
    size_t e = s.find_last_not_of(" \t");
    return s.substr(b, e - b + 1);
}

}  // namespace tavrin
