// Finding a text in other texts as it is written, ignoring the case of the
// letters (ASCII and the PC's accented ones): no character of it means
// anything else.
#pragma once
#include <cstddef>
#include <string>

namespace tavrin {

class TextFinder {
public:
    explicit TextFinder(const std::string& text);
    size_t size() const { return needle_.size(); }
    // The first place of the text in [begin, end), or nullptr.
    const char* find(const char* begin, const char* end) const;
    // The same, also telling whether a byte that may start a board's colour
    // code (ESC, Ctrl-A, "|", "@") comes before the place found (or anywhere,
    // when there is none): the look rides on the same pass over the bytes.
    const char* find(const char* begin, const char* end, bool& codes) const;
    bool in(const char* text) const;

private:
    std::string needle_;  // folded to lower case
};

}  // namespace tavrin
