// Finding where a packet's text may end a line, for the converters.
#pragma once
#include <bit>
#include <cstdint>
#include <cstring>

namespace tavrin {

// The first byte from p on that may end a line or need a look: below 14
// (NUL, LF and CR among them) or the format's own line byte `Special`;
// sixteen bytes at a time.
template <uint8_t Special>
const char* next_line_stop(const char* p, const char* end) {
#if defined(__GNUC__)
    typedef uint8_t Bytes __attribute__((vector_size(16)));
    for (; end - p >= 16; p += 16) {
        Bytes x;
        std::memcpy(&x, p, 16);
        auto hit = (x < 14) | (x == Special);
        uint64_t half[2];
        std::memcpy(half, &hit, 16);
        if constexpr (std::endian::native == std::endian::little) {
            if (half[0]) return p + (std::countr_zero(half[0]) >> 3);
            if (half[1]) return p + 8 + (std::countr_zero(half[1]) >> 3);
        } else if (half[0] | half[1]) {
            break;
        }
    }
#endif
    for (; p < end; ++p) {
        uint8_t c = uint8_t(*p);
        if (c < 14 || c == Special) return p;
    }
    return end;
}

}  // namespace tavrin
