// The String pool keeps every node in the bucket its own hash names, however
// that hash is computed: a different bucket would change nothing visible
// today, so only this test would notice.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "reader/mail/index_builder.h"
#include "reader/mail/string_pool.h"
#include "reader/shell/reader.h"
#include "tests/support/reader_fixture.h"

using namespace tavrin;
using namespace testing_support;

namespace {

// The hash one character at a time, as it is defined.
unsigned defined_bucket(const std::string& text) {
    uint16_t hash = 0;
    for (char c : text) {
        uint16_t t = uint16_t((hash << 4) ^ uint16_t(int16_t(static_cast<signed char>(c))));
        hash = uint16_t((t >> 12) ^ (t & 0x0FFF));
    }
    return hash % 91;
}

int bucket_holding(const char* pooled) {
    const StringPool& pool = reader().mail.pool;
    for (int b = 0; b < 91; ++b) {
        for (const PoolNode* n = pool.buckets[b]; n; n = n->next) {
            if (n->text == pooled) return b;
        }
    }
    return -1;
}

class StringPoolTest : public ReaderTest {};

TEST_F(StringPoolTest, NodesLieInTheBucketsOfTheDefinedHash) {
    std::vector<std::string> texts = {"", "A", "All", "Re: Re: Modem settings", "\xE9t\xE9", "\x80\xFF\x7F",
                                      "Sysop", "sysop"};
    // Every length up to a full line, with high and low characters, so that
    // each place modulo three and every rotation is met.
    std::string grown;
    for (int i = 0; i < 200; ++i) {
        grown += char(i % 3 == 0 ? 0x80 + (i * 37) % 128 : 0x20 + (i * 53) % 95);
        texts.push_back(grown);
    }
    // And random bytes of every kind, of random lengths.
    uint32_t seed = 5;
    for (int n = 0; n < 3000; ++n) {
        std::string t(size_t(seed % 131), 0);
        for (char& c : t) c = char(1 + ((seed = seed * 1103515245u + 12345u) >> 16) % 255);
        texts.push_back(t + std::to_string(n));  // all different
    }
    for (const std::string& t : texts) {
        const char* pooled = pool_string(t.c_str());
        ASSERT_NE(pooled, nullptr);
        ASSERT_STREQ(pooled, t.c_str());
        EXPECT_EQ(bucket_holding(pooled), int(defined_bucket(t))) << t.size() << " characters";
        // Found again, not pooled twice.
        EXPECT_EQ(pool_string(t.c_str()), pooled);
    }
    EXPECT_EQ(pooled_text_count(), texts.size());
    free_string_pool();
}

}  // namespace
