// A full scan of a large Mail file must go at about the speed of reading
// it: candidates are picked a block at a time by the text's first and last
// bytes, and only those are compared whole.
#include "reader/reading/text_finder.h"

#include <cstdint>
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
}

const char* TextFinder::find(const char* begin, const char* end) const {
    size_t m = needle_.size();
    if (m == 0 || !begin || end < begin || size_t(end - begin) < m) return nullptr;
    const uint8_t* n = reinterpret_cast<const uint8_t*>(needle_.data());
    const uint8_t* p = reinterpret_cast<const uint8_t*>(begin);
    const uint8_t* stop = reinterpret_cast<const uint8_t*>(end) - m + 1;  // past the last place a hit may start
    // A place is a candidate when its first and last bytes match; OR-ing in
    // 0x20 folds a letter's two cases into one, and is left out for other bytes.
    uint8_t first = n[0], last = n[m - 1];
    uint8_t first_fold = first >= 'a' && first <= 'z' ? 0x20 : 0;
    uint8_t last_fold = last >= 'a' && last <= 'z' ? 0x20 : 0;
    auto same = [&](const uint8_t* at) {
        for (size_t i = 1; i + 1 < m; ++i)
            if (kFold.lower[at[i]] != n[i]) return false;
        return true;
    };
    constexpr int kStep = 64;
    while (stop - p >= kStep) {
        // Branch-free over a block, so that the compiler can do it many bytes at a time.
        uint8_t any = 0;
        for (int i = 0; i < kStep; ++i)
            any |= uint8_t(((p[i] | first_fold) == first) & ((p[i + m - 1] | last_fold) == last));
        if (any) {
            for (int i = 0; i < kStep; ++i) {
                if ((p[i] | first_fold) == first && (p[i + m - 1] | last_fold) == last && same(p + i))
                    return reinterpret_cast<const char*>(p + i);
            }
        }
        p += kStep;
    }
    for (; p < stop; ++p) {
        if ((p[0] | first_fold) == first && (p[m - 1] | last_fold) == last && same(p))
            return reinterpret_cast<const char*>(p);
    }
    return nullptr;
}

bool TextFinder::in(const char* text) const { return text && find(text, text + std::strlen(text)); }

}  // namespace tavrin
