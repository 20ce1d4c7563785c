// A Horspool search over folded bytes: a full scan of a large Mail file
// looks at only about one byte in every length of the text.
#include "reader/reading/text_finder.h"

#include <cstring>

namespace tavrin {

namespace {

struct FoldTable {
    uint8_t lower[256];
    FoldTable() {
        for (int c = 0; c < 256; ++c) lower[c] = uint8_t(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    }
};
const FoldTable kFold;

inline uint8_t fold(char c) { return kFold.lower[uint8_t(c)]; }

}  // namespace

TextFinder::TextFinder(const std::string& text) {
    needle_.reserve(text.size());
    for (char c : text) needle_ += char(fold(c));
    size_t m = needle_.size();
    for (size_t& s : shift_) s = m ? m : 1;
    for (size_t i = 0; i + 1 < m; ++i) shift_[uint8_t(needle_[i])] = m - 1 - i;
}

const char* TextFinder::find(const char* begin, const char* end) const {
    size_t m = needle_.size();
    if (m == 0 || !begin || end < begin || size_t(end - begin) < m) return nullptr;
    const char* last = end - m;
    const char* n = needle_.data();
    uint8_t tail = uint8_t(n[m - 1]);
    for (const char* p = begin; p <= last;) {
        uint8_t c = fold(p[m - 1]);
        if (c == tail) {
            size_t i = 0;
            while (i + 1 < m && fold(p[i]) == uint8_t(n[i])) ++i;
            if (i + 1 >= m) return p;
        }
        p += shift_[c];
    }
    return nullptr;
}

bool TextFinder::in(const char* text) const { return text && find(text, text + std::strlen(text)); }

}  // namespace tavrin
