/*
 * Tests the allocation functions that count bytes against a process-wide limit. The fixture sets
 * the limit 1000 bytes above what is already in use, so each test can work with small exact sums
 * and compare against base_. Allocating and resizing change the count, freeing lowers it, and the
 * peak remembers the highest value until it is reset. A refused request must leave both the count
 * and any existing block as they were.
 */
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "platform/memory_budget.h"

namespace {

// The budget is process-wide; each test gets a tiny one and puts the old back.
class MemoryBudget : public ::testing::Test {
protected:
    void SetUp() override {
        saved_ = platform::budget_limit();
        base_ = platform::budget_in_use();
        // The limit is relative to the present use because other code in the process may already
        // hold counted memory.
        platform::set_budget_limit(base_ + 1000);
        platform::reset_budget_peak();
    }
    void TearDown() override { platform::set_budget_limit(saved_); }
    uint64_t saved_ = 0;
    uint64_t base_ = 0;
};

}  // namespace

TEST_F(MemoryBudget, AllocationBeyondTheLimitFails) {
    void* a = platform::budget_malloc(600);
    ASSERT_NE(a, nullptr);
    // 600 + 401 is one byte over the limit, while the 400 bytes requested next fit exactly.
    EXPECT_EQ(platform::budget_malloc(401), nullptr);
    void* b = platform::budget_calloc(100, 4);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(static_cast<unsigned char*>(b)[399], 0);
    EXPECT_EQ(platform::budget_in_use(), base_ + 1000);
    EXPECT_EQ(platform::budget_malloc(1), nullptr);
    // The copy needs room for its closing zero too, but not even one byte is left.
    EXPECT_EQ(platform::budget_strdup("x"), nullptr);
    platform::budget_free(a);
    EXPECT_EQ(platform::budget_in_use(), base_ + 400);
    char* s = platform::budget_strdup("hello");
    ASSERT_NE(s, nullptr);
    EXPECT_STREQ(s, "hello");
    // The count is now 406 above the base, 400 and the six bytes of "hello", but the peak keeps
    // the earlier 1000.
    EXPECT_EQ(platform::budget_peak(), base_ + 1000);
    platform::budget_free(s);
    platform::budget_free(b);
    platform::budget_free(nullptr);
    EXPECT_EQ(platform::budget_in_use(), base_);
}

TEST_F(MemoryBudget, OverflowingSizesFail) {
    EXPECT_EQ(platform::budget_calloc(SIZE_MAX / 2, 4), nullptr);
    // With the highest possible limit, the budget alone no longer rules out the request, so an
    // impossible size must still fail without changing the count.
    platform::set_budget_limit(UINT64_MAX);
    EXPECT_EQ(platform::budget_malloc(SIZE_MAX), nullptr);
    EXPECT_EQ(platform::budget_in_use(), base_);
}

TEST_F(MemoryBudget, ReallocBeyondTheLimitKeepsTheOldBlock) {
    char* p = static_cast<char*>(platform::budget_malloc(500));
    ASSERT_NE(p, nullptr);
    std::memset(p, 'q', 500);
    // The result is not assigned to p, since a failed resize returns null and the old block must
    // still be usable and freed later.
    EXPECT_EQ(platform::budget_realloc(p, 1001), nullptr);
    EXPECT_EQ(p[0], 'q');
    EXPECT_EQ(p[499], 'q');
    EXPECT_EQ(platform::budget_in_use(), base_ + 500);

    // The new size replaces the old one in the count. If both were added, 500 + 1000 would exceed
    // the limit.
    p = static_cast<char*>(platform::budget_realloc(p, 1000));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p[499], 'q');
    EXPECT_EQ(platform::budget_in_use(), base_ + 1000);
    p = static_cast<char*>(platform::budget_realloc(p, 10));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p[9], 'q');
    EXPECT_EQ(platform::budget_in_use(), base_ + 10);
    EXPECT_EQ(platform::budget_peak(), base_ + 1000);
    platform::reset_budget_peak();
    // A reset starts the peak again from the bytes in use, not from zero.
    EXPECT_EQ(platform::budget_peak(), base_ + 10);
    platform::budget_free(p);

    void* fresh = platform::budget_realloc(nullptr, 1000);
    EXPECT_NE(fresh, nullptr);
    platform::budget_free(fresh);
    EXPECT_EQ(platform::budget_in_use(), base_);
}

TEST_F(MemoryBudget, LimitFromTheEnvironment) {
    // Without a usable setting: an eighth of the machine's memory, at least 64 MiB.
    uint64_t fallback = platform::default_budget();
    uint64_t eighth = uint64_t(sysconf(_SC_PHYS_PAGES)) * uint64_t(sysconf(_SC_PAGESIZE)) / 8;
    // With 4 GiB of memory the eighth is 512 MiB and is used; with 256 MiB it would be 32 MiB, so
    // the floor of 64 MiB applies.
    EXPECT_EQ(fallback, std::max(eighth, uint64_t(64) << 20));
    struct Case { const char* value; uint64_t limit; };
    // Zero is a valid setting and allows nothing. An empty text, a trailing letter, a sign or a
    // number too large for 64 bits is ignored as a whole.
    const Case cases[] = {
        {"4096", 4096},
        {"0", 0},
        {nullptr, fallback},
        {"", fallback},
        {"12k", fallback},
        {"-5", fallback},
        {"99999999999999999999999", fallback},
    };
    const char* old = std::getenv("TAVRIN_INDEX_BUDGET");
    // The text is copied because setenv may invalidate the pointer that getenv returned.
    std::string kept = old ? old : "";
    for (const Case& c : cases) {
        if (c.value) setenv("TAVRIN_INDEX_BUDGET", c.value, 1);
        else unsetenv("TAVRIN_INDEX_BUDGET");
        platform::init_budget_from_env();
        EXPECT_EQ(platform::budget_limit(), c.limit) << (c.value ? c.value : "(unset)");
    }
    if (old) setenv("TAVRIN_INDEX_BUDGET", kept.c_str(), 1);
    else unsetenv("TAVRIN_INDEX_BUDGET");
}

// A large block grown a few hundred bytes at a time, as the message lists
// are, then cut: the count follows the sizes asked for, the bytes stay.
TEST_F(MemoryBudget, LargeBlocksGrownInSmallStepsCountWhatWasAsked) {
    platform::set_budget_limit(base_ + 8'000'000);
    size_t n = 800;
    auto* p = static_cast<unsigned char*>(platform::budget_malloc(n));
    ASSERT_NE(p, nullptr);
    // The value depends on the index, so bytes lost or shifted when the block moves show up in the
    // final comparison.
    for (size_t i = 0; i < n; ++i) p[i] = uint8_t(i * 7);
    while (n < 3'000'000) {
        size_t grown = n + 800;
        p = static_cast<unsigned char*>(platform::budget_realloc(p, grown));
        ASSERT_NE(p, nullptr);
        // Only the added part is filled. The older bytes must survive by themselves through 3749
        // steps, from 800 to 3,000,000.
        for (size_t i = n; i < grown; ++i) p[i] = uint8_t(i * 7);
        n = grown;
        ASSERT_EQ(platform::budget_in_use(), base_ + n);
    }
    // Beyond the limit it fails as before, the block left whole.
    EXPECT_EQ(platform::budget_realloc(p, 8'000'001), nullptr);
    // Cutting, growing and cutting again takes the block through large size changes in both
    // directions; the first 1000 bytes must come through them all.
    p = static_cast<unsigned char*>(platform::budget_realloc(p, 300'000));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(platform::budget_in_use(), base_ + 300'000);
    p = static_cast<unsigned char*>(platform::budget_realloc(p, 2'000'000));
    ASSERT_NE(p, nullptr);
    p = static_cast<unsigned char*>(platform::budget_realloc(p, 1000));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(platform::budget_in_use(), base_ + 1000);
    bool same = true;
    for (size_t i = 0; i < 1000; ++i) same &= p[i] == uint8_t(i * 7);
    EXPECT_TRUE(same);
    platform::budget_free(p);
    EXPECT_EQ(platform::budget_in_use(), base_);
}
