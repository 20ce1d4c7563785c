#include "reader/mail/line_map.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define TAVRIN_LINE_FEEDS_AVX2 1
#endif

namespace tavrin {

namespace {

// Bits of the line feeds among the 64 bytes at p, none at or past `valid`.
inline uint64_t line_feeds(const char* p, size_t valid) {
    uint64_t bits = 0;
#if defined(__SSE2__)
    const __m128i lf = _mm_set1_epi8('\n');
    auto part = [&](int i) {
        __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * i));
        return uint64_t(uint32_t(_mm_movemask_epi8(_mm_cmpeq_epi8(v, lf))));
    };
    bits = part(0) | part(1) << 16 | part(2) << 32 | part(3) << 48;
#else
    for (size_t i = 0; i < kChunk; ++i) bits |= uint64_t(p[i] == '\n') << i;
#endif
    if (valid < kChunk) bits &= (uint64_t(1) << valid) - 1;
    return bits;
}

// Writes the offsets of the line feeds in [begin, end) of buf from `out`
// on, four written per chunk whether there are or not: the loop then takes
// no branch that depends on the text. Returns the end of them.
[[gnu::always_inline]] inline uint32_t* write_feeds(uint32_t* out, size_t at, uint64_t bits) {
    int count = 0;
    for (int k = 0; k < 4; ++k) {
        out[k] = uint32_t(at) + uint32_t(__builtin_ctzll(bits | (uint64_t(1) << 63)));
        count += bits != 0;
        bits &= bits - 1;
    }
    out += count;
    for (; bits; bits &= bits - 1) *out++ = uint32_t(at) + uint32_t(__builtin_ctzll(bits));
    return out;
}

uint32_t* find_feeds(const char* buf, size_t begin, size_t end, uint32_t* out) {
    for (size_t at = begin; at < end; at += kChunk) out = write_feeds(out, at, line_feeds(buf + at, end - at));
    return out;
}

#if TAVRIN_LINE_FEEDS_AVX2
// The same with 32 bytes a step, on processors that have them: finding the
// line feeds is most of the map's work.
[[gnu::target("avx2")]] uint32_t* find_feeds_avx2(const char* buf, size_t begin, size_t end, uint32_t* out) {
    const __m256i lf = _mm256_set1_epi8('\n');
    for (size_t at = begin; at < end; at += kChunk) {
        const char* p = buf + at;
        __m256i low = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
        __m256i high = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 32));
        uint64_t bits = uint64_t(uint32_t(_mm256_movemask_epi8(_mm256_cmpeq_epi8(low, lf)))) |
                        uint64_t(uint32_t(_mm256_movemask_epi8(_mm256_cmpeq_epi8(high, lf)))) << 32;
        size_t valid = end - at;
        if (valid < kChunk) bits &= (uint64_t(1) << valid) - 1;
        out = write_feeds(out, at, bits);
    }
    return out;
}

bool have_avx2() {
    static const bool have = __builtin_cpu_supports("avx2");
    return have;
}
#endif

}  // namespace

void LineMap::build(char* buf, size_t begin, size_t end) {
    // A line feed per byte at most, and the few written ahead of them.
    size_t entries = kReserve + ReadAhead::kRoom + (end - begin) + 1;
    if (entries > entries_) {
        storage_ = KeptBuffer(2 * entries * sizeof(uint32_t));
        entries_ = storage_.size() / (2 * sizeof(uint32_t));
        feeds = reinterpret_cast<uint32_t*>(storage_.data());
        runs = feeds + entries_;
    }
    static_assert(2 * kChunk <= ReadAhead::kTail);
    std::memset(buf + end, 0, ReadAhead::kTail);
    const void* z = std::memchr(buf + begin, 0, end - begin);
    first_nul = z ? size_t(static_cast<const char*>(z) - buf) : end;

    uint32_t* first = feeds + kReserve;
#if TAVRIN_LINE_FEEDS_AVX2
    uint32_t* out = have_avx2() ? find_feeds_avx2(buf, begin, end, first) : find_feeds(buf, begin, end, first);
#else
    uint32_t* out = find_feeds(buf, begin, end, first);
#endif
    *out = kNoFeed;
    size_t count = size_t(out - first);

    uint32_t* run = runs + kReserve;
    run[count] = 0;
    if (count == 0) return;
    run[0] = 0;
    if (first_nul == end) {
        // No zero byte (as in most parts): which lines may be passed over
        // and the runs of them, in one pass from the back.
        for (size_t k = count - 1; k > 0; --k) {
            size_t start = size_t(first[k - 1]) + 1;
            run[k] = passable_line(buf, start, first[k], end, end) ? run[k + 1] + 1 : 0;
        }
        return;
    }
    // Which lines may be passed over, then the runs of them from the back.
    size_t nul = first_nul;
    for (size_t k = 1; k < count; ++k) {
        size_t start = size_t(first[k - 1]) + 1;
        if (nul < start) {
            const void* next = std::memchr(buf + start, 0, end - start);
            nul = next ? size_t(static_cast<const char*>(next) - buf) : end;
        }
        run[k] = passable_line(buf, start, first[k], end, nul);
    }
    for (size_t k = count - 1; k > 0; --k) run[k] = run[k] ? run[k + 1] + 1 : 0;
}

}  // namespace tavrin
