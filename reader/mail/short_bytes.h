// Copies and comparisons of the short texts of label lines, done in place:
// a call into the C library for a From or a Subject of twenty bytes costs
// more than the bytes. Loads overlap rather than read past either end.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace tavrin {

namespace short_bytes_detail {

template <class T>
inline T load(const char* p) {
    T v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

template <class T>
inline void store(char* p, T v) {
    std::memcpy(p, &v, sizeof v);
}

}  // namespace short_bytes_detail

// Copies `n` bytes (the two do not overlap).
inline void copy_short(char* to, const char* from, size_t n) {
    using namespace short_bytes_detail;
    if (n >= 8) {
        size_t i = 0;
        for (; i + 8 < n; i += 8) store(to + i, load<uint64_t>(from + i));
        store(to + n - 8, load<uint64_t>(from + n - 8));
    } else if (n >= 4) {
        store(to, load<uint32_t>(from));
        store(to + n - 4, load<uint32_t>(from + n - 4));
    } else {
        for (size_t i = 0; i < n; ++i) to[i] = from[i];
    }
}

// Whether the `n` bytes at a and b are the same.
inline bool same_short(const char* a, const char* b, size_t n) {
    using namespace short_bytes_detail;
    if (n >= 8) {
        size_t i = 0;
        for (; i + 8 < n; i += 8) {
            if (load<uint64_t>(a + i) != load<uint64_t>(b + i)) return false;
        }
        return load<uint64_t>(a + n - 8) == load<uint64_t>(b + n - 8);
    }
    if (n >= 4) return load<uint32_t>(a) == load<uint32_t>(b) && load<uint32_t>(a + n - 4) == load<uint32_t>(b + n - 4);
    for (size_t i = 0; i < n; ++i) {
        if (a[i] != b[i]) return false;
    }
    return true;
}

}  // namespace tavrin
