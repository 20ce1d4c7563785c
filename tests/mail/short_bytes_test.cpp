// The in-place copy and comparison of short texts against the C library's,
// at every length a label's value can have and with the difference at
// every place, so that no overlapping load misses or passes a byte.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "reader/mail/short_bytes.h"

using namespace tavrin;

TEST(ShortBytes, CopyAndCompareAgreeWithTheCLibraryAtEveryLength) {
    for (size_t n = 0; n <= 200; ++n) {
        std::string from(n, 'a');
        for (size_t i = 0; i < n; ++i) from[i] = char('A' + (i * 7) % 26);
        // Guard bytes on both sides of the copy must stay as they are.
        std::string to(n + 2, '#');
        copy_short(to.data() + 1, from.data(), n);
        ASSERT_EQ(to, "#" + from + "#") << "length " << n;
        ASSERT_TRUE(same_short(to.data() + 1, from.data(), n)) << "length " << n;
        for (size_t i = 0; i < n; ++i) {
            std::string other = from;
            other[i] ^= 1;
            ASSERT_FALSE(same_short(other.data(), from.data(), n)) << "length " << n << ", differing at " << i;
        }
    }
}
