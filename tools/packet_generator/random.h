// A small seeded generator of our own, so that the same seed gives the same
// Mail file with every compiler and standard library.
#pragma once
#include <cstddef>
#include <cstdint>

namespace tavgen {

class Random {
public:
    explicit Random(uint64_t seed) : state_(seed) {}

    // splitmix64
    uint64_t next() {
        uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // 0 .. n-1
    uint32_t below(uint32_t n) { return n ? uint32_t(next() % n) : 0; }
    // lo .. hi inclusive
    int between(int lo, int hi) { return lo + int(below(uint32_t(hi - lo + 1))); }
    // True with the given chance in percent.
    bool percent(double p) { return double(next() % 1000000) < p * 10000.0; }
    template <class T, size_t N>
    const T& pick(const T (&items)[N]) {
        return items[below(N)];
    }

private:
    uint64_t state_;
};

}  // namespace tavgen
