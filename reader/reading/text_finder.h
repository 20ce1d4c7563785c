// Finding a text in other texts as it is written, ignoring the case of the
// letters (ASCII and the PC's accented ones): no character of it means
// anything else.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace tavrin {

class TextFinder {
public:
    explicit TextFinder(const std::string& text);
    size_t size() const { return needle_.size(); }
    // The first place of the text in [begin, end), or nullptr.
    const char* find(const char* begin, const char* end) const;
    // The first place where the text shows in [begin, end) with board colour
    // codes taken out, as ShownText takes them out (a code between its
    // letters does not stop it; nothing inside a code is found): the byte of
    // its first shown character, or nullptr. [begin, end) starts at a line's
    // start; the text holds no line end.
    const char* find_shown(const char* begin, const char* end) const;
    bool in(const char* text) const;

private:
    bool may_show_at(const uint8_t* p, const uint8_t* e) const;
    std::string needle_;  // folded to lower case
};

}  // namespace tavrin
