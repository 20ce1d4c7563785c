// A full scan of a large Mail file must go at about the speed of reading
// it: candidates are picked a block at a time by the text's first and last
// bytes, and only those are compared whole.
#include "reader/reading/text_finder.h"

#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

const char* TextFinder::find(const char* begin, const char* end, bool& codes) const {
    codes = false;
    size_t m = needle_.size();
    if (m == 0 || !begin || end < begin || size_t(end - begin) < m) return nullptr;
    const uint8_t* n = reinterpret_cast<const uint8_t*>(needle_.data());
    const uint8_t* p = reinterpret_cast<const uint8_t*>(begin);
    const uint8_t* e = reinterpret_cast<const uint8_t*>(end);
    const uint8_t* stop = e - m + 1;
    uint8_t first = n[0], last = n[m - 1];
    uint8_t first_other = kFold.other[first], last_other = kFold.other[last];
    auto first_at = [&](uint8_t c) { return (c == first) | (c == first_other); };
    auto last_at = [&](uint8_t c) { return (c == last) | (c == last_other); };
    // The bytes a code starts with (ESC, Ctrl-A, a pipe, "@"): the caller looks closer.
    auto code_at = [](uint8_t c) { return (c == 0x1B) | (c == 0x01) | (c == '|') | (c == '@'); };
    auto same = [&](const uint8_t* at) {
        for (size_t i = 1; i + 1 < m; ++i)
            if (kFold.lower[at[i]] != n[i]) return false;
        return true;
    };
    constexpr int kStep = 64;
    bool seen = false;
#if defined(__SSE2__)
    const __m128i f1 = _mm_set1_epi8(char(first)), f2 = _mm_set1_epi8(char(first_other)),
                  l1 = _mm_set1_epi8(char(last)), l2 = _mm_set1_epi8(char(last_other));
    const __m128i esc = _mm_set1_epi8(0x1B), ctl = _mm_set1_epi8(0x01), bar = _mm_set1_epi8('|'),
                  at = _mm_set1_epi8('@');
#endif
    while (stop - p >= kStep) {
        bool any = false;
#if defined(__SSE2__)
        // Candidates and code bytes from the same loads.
        __m128i cand = _mm_setzero_si128(), code = _mm_setzero_si128();
        for (int k = 0; k < kStep; k += 16) {
            __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + k));
            __m128i w = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + k + m - 1));
            cand = _mm_or_si128(cand, _mm_and_si128(_mm_or_si128(_mm_cmpeq_epi8(v, f1), _mm_cmpeq_epi8(v, f2)),
                                                    _mm_or_si128(_mm_cmpeq_epi8(w, l1), _mm_cmpeq_epi8(w, l2))));
            code = _mm_or_si128(code, _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, esc), _mm_cmpeq_epi8(v, ctl)),
                                                   _mm_or_si128(_mm_cmpeq_epi8(v, bar), _mm_cmpeq_epi8(v, at))));
        }
        any = _mm_movemask_epi8(cand) != 0;
        seen |= _mm_movemask_epi8(code) != 0;
#else
        for (int i = 0; i < kStep; ++i) any |= first_at(p[i]) & last_at(p[i + m - 1]);
        for (int i = 0; i < kStep; ++i) seen |= code_at(p[i]);
#endif
        if (any) {
            for (int i = 0; i < kStep; ++i) {
                if (first_at(p[i]) && last_at(p[i + m - 1]) && same(p + i)) {
                    codes = seen;
                    return reinterpret_cast<const char*>(p + i);
                }
            }
        }
        p += kStep;
    }
    const char* hit = nullptr;
    for (const uint8_t* q = p; q < stop; ++q) {
        if (first_at(q[0]) && last_at(q[m - 1]) && same(q)) {
            hit = reinterpret_cast<const char*>(q);
            break;
        }
    }
    for (const uint8_t* q = p; q < e && !seen; ++q) seen = code_at(*q);
    codes = seen;
    return hit;
}

bool TextFinder::in(const char* text) const { return text && find(text, text + std::strlen(text)); }

}  // namespace tavrin
