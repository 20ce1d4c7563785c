// A full scan of a large Mail file must go at about the speed of reading
// it: candidates are picked a block at a time by the text's first and last
// bytes, and only those are compared whole.
#include "reader/reading/text_finder.h"

#include <cstdint>
#include <cstring>

namespace tavrin {

namespace {

// The PC's accented letters that have both cases in code page 437, capital
// then small: Ç ç, Ü ü, É é, Ä ä, Å å, Æ æ, Ö ö, Ñ ñ.
constexpr uint8_t kAccentedPairs[][2] = {{0x80, 0x87}, {0x9A, 0x81}, {0x90, 0x82}, {0x8E, 0x84},
                                         {0x8F, 0x86}, {0x92, 0x91}, {0x99, 0x94}, {0xA5, 0xA4}};

struct FoldTable {
    uint8_t lower[256];
    uint8_t other[256];  // the letter's other case; the byte itself when it has none
    FoldTable() {
        for (int c = 0; c < 256; ++c) {
            lower[c] = uint8_t(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
            other[c] = uint8_t(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
        }
        for (const auto& pair : kAccentedPairs) {
            lower[pair[0]] = pair[1];
            other[pair[0]] = pair[1];
            other[pair[1]] = pair[0];
        }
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
    // A place is a candidate when its first and last bytes are either case
    // of the text's first and last letters.
    uint8_t first = n[0], last = n[m - 1];
    uint8_t first_other = kFold.other[first], last_other = kFold.other[last];
    auto first_at = [&](uint8_t c) { return (c == first) | (c == first_other); };
    auto last_at = [&](uint8_t c) { return (c == last) | (c == last_other); };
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
            any |= uint8_t(first_at(p[i]) & last_at(p[i + m - 1]));
        if (any) {
            for (int i = 0; i < kStep; ++i) {
                if (first_at(p[i]) && last_at(p[i + m - 1]) && same(p + i))
                    return reinterpret_cast<const char*>(p + i);
            }
        }
        p += kStep;
    }
    for (; p < stop; ++p) {
        if (first_at(p[0]) && last_at(p[m - 1]) && same(p))
            return reinterpret_cast<const char*>(p);
    }
    return nullptr;
}

bool TextFinder::in(const char* text) const { return text && find(text, text + std::strlen(text)); }

}  // namespace tavrin
