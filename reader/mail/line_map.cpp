#include "reader/mail/line_map.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define TAVRIN_LINE_MARKS_AVX2 1
#endif

namespace tavrin {

namespace {

// What a pass over a part keeps: a local of the pass, so that it stays in
// registers.
struct MarkState {
    LineMap::Mark* out;
    size_t end;
    size_t tail_from;  // lines from here on are looked at: looks past them stay inside the buffer
    uint32_t lines;    // line feeds before the chunk
    uint64_t carry;    // a line begins at the chunk's first byte
    // The latest line start before the chunk (after its last line feed, so
    // `lines` line feeds before it; at first the part's first byte, whose
    // line the scanner reads on its own).
    size_t last_start;
    uint64_t nul;  // zero bytes were seen
    // The mark whose line feed is not yet seen, or `spare` (a place of its
    // own beside the marks): set without a test.
    LineMap::Mark* open;
    LineMap::Mark* spare;
};

MarkState start_marks(LineMap::Mark* out, LineMap::Mark* spare, size_t begin, size_t end) {
    size_t tail_from = end - begin >= kPieceMax + kChunk ? end - (kPieceMax + kChunk) + 1 : begin;
    return {out, end, tail_from, 0, 0, begin, 0, spare, spare};
}

// Takes the 64 bytes at `at` from the bits of their line feeds, of the
// places where column 7 holds ':' or column 35 '*', and of the zero bytes.
// `whole`: all of them are before the tail.
template <bool whole>
[[gnu::always_inline]] inline void take_chunk(MarkState& s, size_t at, uint64_t lf, uint64_t looks, uint64_t nul) {
    uint64_t marked;
    if constexpr (whole) {
        uint64_t starts = (lf << 1) | s.carry;
        marked = starts & looks;
    } else {
        uint64_t valid = at + kChunk <= s.end ? ~uint64_t(0) : (uint64_t(1) << (s.end - at)) - 1;
        lf &= valid;
        nul &= valid;
        uint64_t starts = ((lf << 1) | s.carry) & valid;
        uint64_t tail = at >= s.tail_from ? ~uint64_t(0) : ~uint64_t(0) << (s.tail_from - at);
        marked = starts & (looks | tail);
    }
    s.carry = lf >> 63;
    s.nul |= nul;
    uint32_t count = uint32_t(__builtin_popcountll(lf));
    if (lf) {
        size_t first = at + size_t(__builtin_ctzll(lf));
        s.open->end = uint32_t(first);
        s.open = s.spare;
        // Only the first line feed of a chunk can end a line longer than a
        // piece (a mark at the part's first byte, if so, is passed over).
        if (first - s.last_start >= kPieceMax) *s.out++ = {uint32_t(s.last_start), uint32_t(first), s.lines};
        s.last_start = at + kChunk - size_t(__builtin_clzll(lf));
    }
    for (; marked; marked &= marked - 1) {
        int i = __builtin_ctzll(marked);
        uint64_t after = lf >> i;
        uint32_t end = after ? uint32_t(at + size_t(i) + size_t(__builtin_ctzll(after))) : LineMap::kNoFeed;
        if (!after) s.open = s.out;
        *s.out++ = {uint32_t(at + size_t(i)), end, s.lines + uint32_t(__builtin_popcountll(lf & ((uint64_t(1) << i) - 1)))};
    }
    s.lines += count;
}

// Ends the marks: a line that reaches the end without a line feed is longer than a piece.
void finish_marks(MarkState& s) {
    if (s.last_start < s.tail_from) *s.out++ = {uint32_t(s.last_start), LineMap::kNoFeed, s.lines};
    *s.out = {uint32_t(s.end), LineMap::kNoFeed, s.lines};
}

// With a zero byte in the part (a rare thing) every line is looked at.
// Its line feeds are found by the C library's search, many bytes a step.
void mark_every_line(const char* buf, size_t begin, size_t end, LineMap::Mark* out) {
    uint32_t lines = 0;
    LineMap::Mark* open = nullptr;
    for (size_t i = begin; i < end; ++i) {
        const void* lf = std::memchr(buf + i, '\n', end - i);
        if (!lf) break;
        i = size_t(static_cast<const char*>(lf) - buf);
        ++lines;
        if (open) open->end = uint32_t(i);
        open = nullptr;
        if (i + 1 < end) {
            open = out;
            *out++ = {uint32_t(i + 1), LineMap::kNoFeed, lines};
        }
    }
    *out = {uint32_t(end), LineMap::kNoFeed, lines};
}

#if defined(__SSE2__)
// Bits of the bytes equal to `c` among the 64 at p.
inline uint64_t equal_bits(const char* p, __m128i c) {
    auto part = [&](int i) {
        __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * i));
        return uint64_t(uint32_t(_mm_movemask_epi8(_mm_cmpeq_epi8(v, c))));
    };
    return part(0) | part(1) << 16 | part(2) << 32 | part(3) << 48;
}
#else
inline uint64_t equal_bits(const char* p, char c) {
    uint64_t bits = 0;
    for (size_t i = 0; i < kChunk; ++i) bits |= uint64_t(p[i] == c) << i;
    return bits;
}
#endif

MarkState mark_lines(const char* buf, size_t begin, size_t end, MarkState s) {
#if defined(__SSE2__)
    const __m128i lf = _mm_set1_epi8('\n'), colon = _mm_set1_epi8(':'), star = _mm_set1_epi8('*'),
                  zero = _mm_setzero_si128();
#else
    const char lf = '\n', colon = ':', star = '*', zero = 0;
#endif
    size_t at = begin;
    for (; at + kChunk <= s.tail_from; at += kChunk) {
        const char* p = buf + at;
        take_chunk<true>(s, at, equal_bits(p, lf), equal_bits(p + 7, colon) | equal_bits(p + 35, star),
                         equal_bits(p, zero));
    }
    for (; at < end; at += kChunk) {
        const char* p = buf + at;
        take_chunk<false>(s, at, equal_bits(p, lf), equal_bits(p + 7, colon) | equal_bits(p + 35, star),
                          equal_bits(p, zero));
    }
    return s;
}

#if TAVRIN_LINE_MARKS_AVX2
// The same with 32 bytes a step, on processors that have them: this pass
// is most of the map's work.
[[gnu::target("avx2")]] inline uint64_t equal_bits_avx2(__m256i low, __m256i high, __m256i c) {
    return uint64_t(uint32_t(_mm256_movemask_epi8(_mm256_cmpeq_epi8(low, c)))) |
           uint64_t(uint32_t(_mm256_movemask_epi8(_mm256_cmpeq_epi8(high, c)))) << 32;
}

[[gnu::target("avx2")]] inline uint64_t equal_bits_avx2(const char* p, __m256i c) {
    return equal_bits_avx2(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)),
                           _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 32)), c);
}

[[gnu::target("avx2")]] inline uint64_t mask_avx2(__m256i low, __m256i high) {
    return uint64_t(uint32_t(_mm256_movemask_epi8(low))) | uint64_t(uint32_t(_mm256_movemask_epi8(high))) << 32;
}

[[gnu::target("avx2")]] MarkState mark_lines_avx2(const char* buf, size_t begin, size_t end, MarkState s) {
    const __m256i lf = _mm256_set1_epi8('\n'), colon = _mm256_set1_epi8(':'), star = _mm256_set1_epi8('*');
    // The least byte of the whole chunks: a zero byte among them makes it 0.
    __m256i least = _mm256_set1_epi8(-1);
    size_t at = begin;
    for (; at + kChunk <= s.tail_from; at += kChunk) {
        const char* p = buf + at;
        __m256i low = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
        __m256i high = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 32));
        least = _mm256_min_epu8(least, _mm256_min_epu8(low, high));
        __m256i looks_low = _mm256_or_si256(_mm256_cmpeq_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 7)), colon),
                                            _mm256_cmpeq_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 35)), star));
        __m256i looks_high = _mm256_or_si256(_mm256_cmpeq_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 39)), colon),
                                             _mm256_cmpeq_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 67)), star));
        take_chunk<true>(s, at, mask_avx2(_mm256_cmpeq_epi8(low, lf), _mm256_cmpeq_epi8(high, lf)),
                         mask_avx2(looks_low, looks_high), 0);
    }
    if (!_mm256_testz_si256(_mm256_cmpeq_epi8(least, _mm256_setzero_si256()), _mm256_set1_epi8(-1))) s.nul = 1;
    const __m256i zero = _mm256_setzero_si256();
    for (; at < end; at += kChunk) {
        const char* p = buf + at;
        __m256i low = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
        __m256i high = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 32));
        take_chunk<false>(s, at, equal_bits_avx2(low, high, lf),
                          equal_bits_avx2(p + 7, colon) | equal_bits_avx2(p + 35, star), equal_bits_avx2(low, high, zero));
    }
    return s;
}

bool have_avx2() {
    static const bool have = __builtin_cpu_supports("avx2");
    return have;
}
#endif

}  // namespace

void LineMap::build(char* buf, size_t begin, size_t end) {
    // A mark for each line start at most, one for each line longer than a
    // piece, one at the part's first byte and one at the end; and the spare.
    size_t entries = (end - begin) + (end - begin) / kPieceMax + 4;
    if (entries > entries_) {
        storage_ = KeptBuffer(entries * sizeof(Mark));
        entries_ = storage_.size() / sizeof(Mark);
        marks = reinterpret_cast<Mark*>(storage_.data()) + 1;
    }
    // The looks at columns 7 and 35 of the last chunk read this far past it.
    static_assert(kChunk + 35 <= ReadAhead::kTail);
    std::memset(buf + end, 0, ReadAhead::kTail);
    MarkState s = start_marks(marks, marks - 1, begin, end);
#if TAVRIN_LINE_MARKS_AVX2
    s = have_avx2() ? mark_lines_avx2(buf, begin, end, s) : mark_lines(buf, begin, end, s);
#else
    s = mark_lines(buf, begin, end, s);
#endif
    first_nul = end;
    if (s.nul) {
        first_nul = size_t(static_cast<const char*>(std::memchr(buf + begin, 0, end - begin)) - buf);
        mark_every_line(buf, begin, end, marks);
        return;
    }
    finish_marks(s);
}

}  // namespace tavrin
