// A full scan of a large Mail file must go at about the speed of reading
// it: candidates are picked a block at a time by a few of the text's bytes,
// and only those are compared whole. Board colour codes may stand between
// the letters; the few places where one could are walked over the codes,
// and only a line that may hold a hit is read as it shows.
#include "reader/reading/text_finder.h"

#include <cstdint>
#include <cstring>

#include "reader/mail/colour_codes.h"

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

namespace {

inline bool code_start(uint8_t c) { return (c == 0x1B) | (c == 0x01) | (c == '|') | (c == '@'); }

inline bool digit(uint8_t c) { return c >= '0' && c <= '9'; }

// The bytes that a code at p (read from a line's ground state, `left` bytes
// to the end) takes while showing nothing, as the colour-code interpreter
// reads them; 0 when the byte shows: as itself ("|" and "@" that start no
// code), or as the first of the blanks or the 0x01 a code makes (`shows`).
size_t hidden_code(const uint8_t* p, size_t left, int& shows) {
    switch (p[0]) {
        case 0x1B: {
            if (left < 2) return 1;
            uint8_t b = p[1];
            // ESC 7, ESC 8 and ESC with any other printable byte are dropped
            // whole; a control byte after a lone ESC is the text's.
            if (b != '[') return b >= 0x20 && b <= 0x7E ? 2 : 1;
            bool marked = false;
            for (size_t i = 2; i < left; ++i) {
                b = p[i];
                if (digit(b) || b == ';') continue;
                if ((b >= 0x3C && b <= 0x3F) || (b >= 0x20 && b <= 0x2F)) {
                    marked = true;
                    continue;
                }
                if (b >= 0x40 && b <= 0x7E) {
                    if (b == 'C' && !marked) {
                        shows = ' ';
                        return 0;
                    }
                    return i + 1;
                }
                return i;  // a control byte ends it unfinished and is the text's
            }
            return left;
        }
        case 0x01: {
            if (left < 2) return 1;
            uint8_t b = p[1];
            if (b == '\n' || b == '\r') return 1;
            if (b >= 0x80) {
                shows = ' ';
                return 0;
            }
            if (b == 'A' || b == 'a') {
                shows = 0x01;
                return 0;
            }
            return 2;
        }
        case '|':
            return left >= 3 && digit(p[1]) && digit(p[2]) && (p[1] - '0') * 10 + (p[2] - '0') <= 23 ? 3 : 0;
        case '@':
            return left >= 4 && p[1] == 'X' && hex_value(p[2]) >= 0 && hex_value(p[3]) >= 0 ? 4 : 0;
        default:
            return 0;
    }
}

// Of the text's letters after the second, the one least often met in
// English mail (the second when there is no other), so that few places
// pass it: a rare letter far on turns down most of a common beginning.
size_t rarest_place(const uint8_t* n, size_t m) {
    static constexpr const char kCommonLast[] = "zqjxkvbpgywfmculdrhsnioate";
    auto rank = [](uint8_t c) -> int {
        if (c == ' ') return 40;
        const char* at = std::strchr(kCommonLast, c);
        return c && at ? int(at - kCommonLast) : 4;  // digits and signs: rarer than most letters
    };
    size_t best = 1;
    for (size_t j = 2; j < m; ++j)
        if (best == 1 || rank(n[j]) <= rank(n[best])) best = j;
    return best;
}

}  // namespace

// The text cannot show from p on (p holding a byte of its first character)
// when the bytes up to a mismatch are plain text or codes that show
// nothing: most places are turned down here at the cost of a compare or
// two. Codes that make blanks or 0x01 are left to the reading of the line.
bool TextFinder::may_show_at(const uint8_t* p, const uint8_t* e) const {
    const uint8_t* n = reinterpret_cast<const uint8_t*>(needle_.data());
    size_t m = needle_.size();
    for (size_t j = 0; j < m;) {
        if (p == e) return false;
        uint8_t c = *p;
        if (code_start(c)) {
            int shows = -1;
            if (size_t k = hidden_code(p, size_t(e - p), shows)) {
                p += k;
                continue;
            }
            if (shows >= 0) return uint8_t(shows) == n[j];
        }
        if (kFold.lower[c] != n[j]) return false;
        ++p;
        ++j;
    }
    return true;
}

const char* TextFinder::find_shown(const char* begin, const char* end) const {
    size_t m = needle_.size();
    if (m == 0 || !begin || end <= begin) return nullptr;
    const uint8_t* n = reinterpret_cast<const uint8_t*>(needle_.data());
    ShownText line;
    // A text that starts with a blank or 0x01 may start inside a code's own
    // blanks: its rest picks the lines, which are read as they show.
    if (n[0] == ' ' || n[0] == 0x01) {
        size_t lead = 0;
        while (lead < m && (n[lead] == ' ' || n[lead] == 0x01)) ++lead;
        if (lead == m) {
            line.build(begin, size_t(end - begin));
            const char* hit = find(line.data(), line.data() + line.size());
            return hit ? begin + line.raw_offset(size_t(hit - line.data())) : nullptr;
        }
        TextFinder rest(needle_.substr(lead));
        for (const char* from = begin; from < end;) {
            const char* at = rest.find_shown(from, end);
            if (!at) return nullptr;
            const char* line_start = at;
            while (line_start > from && line_start[-1] != '\n') --line_start;
            const void* nl = std::memchr(at, '\n', size_t(end - at));
            const char* line_end = nl ? static_cast<const char*>(nl) + 1 : end;
            line.build(line_start, size_t(line_end - line_start));
            if (const char* hit = find(line.data(), line.data() + line.size()))
                return line_start + line.raw_offset(size_t(hit - line.data()));
            from = line_end;
        }
        return nullptr;
    }
    const uint8_t* b = reinterpret_cast<const uint8_t*>(begin);
    const uint8_t* e = reinterpret_cast<const uint8_t*>(end);
    const uint8_t* read_up_to = b;  // the lines before it were read whole
    // A place that passes the walk is settled by reading its line as it
    // shows: a hit's first byte may lie inside a code ("33m" of ESC [33m).
    auto settle = [&](const uint8_t* q) -> const char* {
        if (q < read_up_to || !may_show_at(q, e)) return nullptr;
        const uint8_t* from = q;
        while (from > read_up_to && from[-1] != '\n') --from;
        const void* nl = std::memchr(q, '\n', size_t(e - q));
        const uint8_t* to = nl ? static_cast<const uint8_t*>(nl) + 1 : e;
        read_up_to = to;
        const char* text = reinterpret_cast<const char*>(from);
        line.build(text, size_t(to - from));
        const char* hit = find(line.data(), line.data() + line.size());
        return hit ? text + line.raw_offset(size_t(hit - line.data())) : nullptr;
    };
    uint8_t first = n[0], first_other = kFold.other[first];
    const uint8_t* p = b;
#if defined(__SSE2__)
    // A place is a candidate when it holds the first letter and, for the
    // second and for the rarest of the others, either the letter where it
    // would be in plain text or a byte that may start a code before it: a
    // code is the only thing that can stand between the letters.
    const size_t far = m <= 64 ? rarest_place(n, m) : 0;
    uint8_t rare = n[far], rare_other = kFold.other[rare];
    uint8_t second = n[m > 1 ? 1 : 0], second_other = kFold.other[second];
    const __m128i f1 = _mm_set1_epi8(char(first)), f2 = _mm_set1_epi8(char(first_other)),
                  r1 = _mm_set1_epi8(char(rare)), r2 = _mm_set1_epi8(char(rare_other)),
                  s1 = _mm_set1_epi8(char(second)), s2 = _mm_set1_epi8(char(second_other));
    const __m128i esc = _mm_set1_epi8(0x1B), ctl = _mm_set1_epi8(0x01), bar = _mm_set1_epi8('|'),
                  at = _mm_set1_epi8('@');
    auto load = [](const uint8_t* q) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(q)); };
    auto either = [](__m128i v, __m128i x, __m128i y) { return _mm_or_si128(_mm_cmpeq_epi8(v, x), _mm_cmpeq_epi8(v, y)); };
    auto bits = [](__m128i a, __m128i b2, __m128i c, __m128i d) {
        return uint64_t(uint16_t(_mm_movemask_epi8(a))) | uint64_t(uint16_t(_mm_movemask_epi8(b2))) << 16 |
               uint64_t(uint16_t(_mm_movemask_epi8(c))) << 32 | uint64_t(uint16_t(_mm_movemask_epi8(d))) << 48;
    };
    auto code_bytes = [&](const uint8_t* q) {
        __m128i x = load(q);
        return _mm_or_si128(either(x, esc, ctl), either(x, bar, at));
    };
    auto codes = [&](const uint8_t* q) {
        return bits(code_bytes(q), code_bytes(q + 16), code_bytes(q + 32), code_bytes(q + 48));
    };
    const bool windowed = m >= 2 && m <= 64;
    while (e - p >= 128) {
        __m128i a = either(load(p), f1, f2), b2 = either(load(p + 16), f1, f2), c = either(load(p + 32), f1, f2),
                d = either(load(p + 48), f1, f2);
        if (!_mm_movemask_epi8(_mm_or_si128(_mm_or_si128(a, b2), _mm_or_si128(c, d)))) {
            p += 64;
            continue;
        }
        uint64_t cand = bits(a, b2, c, d);
        if (windowed) {
            // The second letter right after the first, or a code there; the
            // rarest other letter where it would be, or a code in between.
            auto second_or_code = [&](const uint8_t* q) {
                __m128i x = load(q);
                return _mm_or_si128(either(x, s1, s2), _mm_or_si128(either(x, esc, ctl), either(x, bar, at)));
            };
            cand &= bits(second_or_code(p + 1), second_or_code(p + 17), second_or_code(p + 33), second_or_code(p + 49));
            if (!cand) {
                p += 64;
                continue;
            }
            const uint8_t* q = p + far;
            uint64_t rares = bits(either(load(q), r1, r2), either(load(q + 16), r1, r2), either(load(q + 32), r1, r2),
                                  either(load(q + 48), r1, r2));
            if (cand & ~rares) {
                // Whether a code byte lies in [i, i + far] for each place i.
                unsigned __int128 s = codes(p) | static_cast<unsigned __int128>(codes(p + 64)) << 64;
                const size_t reach = far + 1;
                size_t span = 1;
                for (; span * 2 <= reach; span *= 2) s |= s >> span;
                if (span < reach) s |= s >> (reach - span);
                cand &= rares | uint64_t(s);
            }
        }
        while (cand) {
            int i = __builtin_ctzll(cand);
            cand &= cand - 1;
            if (const char* hit = settle(p + i)) return hit;
        }
        p += 64;
    }
#endif
    for (; p < e; ++p) {
        if ((*p == first) | (*p == first_other))
            if (const char* hit = settle(p)) return hit;
    }
    return nullptr;
}

bool TextFinder::in(const char* text) const { return text && find(text, text + std::strlen(text)); }

}  // namespace tavrin
