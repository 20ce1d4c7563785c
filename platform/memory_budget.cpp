// The Message index's memory budget: each block carries its size in front,
// so that freeing and resizing keep the count exact without a table.
#include "platform/memory_budget.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

namespace platform {

namespace {

constexpr uint64_t least_default = 64ull * 1024 * 1024;
// Keeps the caller's block aligned as malloc's own.
constexpr size_t header_size = alignof(std::max_align_t);
static_assert(header_size >= 2 * sizeof(size_t));
// Blocks of this size and more are grown by half again at a time beneath
// the sizes asked for (which alone are counted): growing such a block a few
// records at a time would move its mapping at almost every page, and each
// move costs every processor running one of our threads a TLB flush. Room
// not yet written to takes no memory.
constexpr size_t large_block = 256 * 1024;

struct Budget {
    uint64_t limit = least_default;
    uint64_t in_use = 0;
    uint64_t peak = 0;
    bool configured = false;
};
Budget budget;

void configure_once() {
    if (!budget.configured) init_budget_from_env();
}

bool fits(size_t more) {
    configure_once();
    return budget.in_use <= budget.limit && more <= budget.limit - budget.in_use;
}

void count(int64_t delta) {
    budget.in_use += uint64_t(delta);
    if (budget.in_use > budget.peak) budget.peak = budget.in_use;
}

// A large block (the pool's lookup table, a big area's records) is looked
// up or filled all over: in huge pages, where the system has them, it takes
// a fraction of the page faults and address translations.
constexpr size_t huge_page = 2 * 1024 * 1024;
void prefer_huge_pages(void* raw, size_t bytes) {
    if (bytes < 2 * huge_page) return;
    uintptr_t begin = (reinterpret_cast<uintptr_t>(raw) + huge_page - 1) & ~uintptr_t(huge_page - 1);
    uintptr_t end = (reinterpret_cast<uintptr_t>(raw) + bytes) & ~uintptr_t(huge_page - 1);
    if (end > begin) madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
}

size_t& size_of_block(void* raw) { return static_cast<size_t*>(raw)[0]; }
size_t& room_of_block(void* raw) { return static_cast<size_t*>(raw)[1]; }
void* user_of(void* raw) { return static_cast<char*>(raw) + header_size; }
void* raw_of(void* user) { return static_cast<char*>(user) - header_size; }

}  // namespace

void* budget_malloc(size_t n) {
    if (!fits(n) || n > SIZE_MAX - header_size) return nullptr;
    void* raw = std::malloc(n + header_size);
    if (!raw) return nullptr;
    prefer_huge_pages(raw, n + header_size);
    size_of_block(raw) = room_of_block(raw) = n;
    count(int64_t(n));
    return user_of(raw);
}

void* budget_calloc(size_t count_of, size_t size) {
    if (size && count_of > SIZE_MAX / size) return nullptr;
    size_t n = count_of * size;
    void* p = budget_malloc(n);
    if (p) std::memset(p, 0, n);
    return p;
}

void* budget_realloc(void* p, size_t n) {
    if (!p) return budget_malloc(n);
    void* raw = raw_of(p);
    size_t old = size_of_block(raw);
    if (n > old && !fits(n - old)) return nullptr;
    if (n > SIZE_MAX / 2 - header_size) return nullptr;
    size_t room = room_of_block(raw);
    if (n > room || (n < large_block && n < room)) {
        size_t want = n;
        if (n >= large_block && n > room) want = std::max(n, room + room / 2);
        void* moved = std::realloc(raw, want + header_size);
        if (!moved && want > n) moved = std::realloc(raw, (want = n) + header_size);
        if (!moved) return nullptr;
        raw = moved;
        prefer_huge_pages(raw, want + header_size);
        room_of_block(raw) = want;
    }
    size_of_block(raw) = n;
    count(int64_t(n) - int64_t(old));
    return user_of(raw);
}

void budget_free(void* p) {
    if (!p) return;
    void* raw = raw_of(p);
    budget.in_use -= size_of_block(raw);
    std::free(raw);
}

void* zeroed_large_block(size_t count, size_t size) {
    void* block = std::calloc(count, size);
    if (block) prefer_huge_pages(block, count * size);
    return block;
}

bool budget_charge(size_t n) {
    if (!fits(n)) return false;
    count(int64_t(n));
    return true;
}

void budget_uncharge(size_t n) { budget.in_use -= n; }

char* budget_strdup(const char* s) {
    if (!s) return nullptr;
    size_t n = std::strlen(s) + 1;
    char* copy = static_cast<char*>(budget_malloc(n));
    if (copy) std::memcpy(copy, s, n);
    return copy;
}

uint64_t budget_limit() {
    configure_once();
    return budget.limit;
}

void set_budget_limit(uint64_t bytes) {
    budget.limit = bytes;
    budget.configured = true;
}

uint64_t budget_in_use() { return budget.in_use; }
uint64_t budget_peak() { return budget.peak; }
void reset_budget_peak() { budget.peak = budget.in_use; }

// A packet a real machine can hold is held whole; the rest of the machine
// keeps most of its memory.
uint64_t default_budget() {
    long pages = sysconf(_SC_PHYS_PAGES);
    long page = sysconf(_SC_PAGESIZE);
    uint64_t eighth = pages > 0 && page > 0 ? uint64_t(pages) * uint64_t(page) / 8 : 0;
    return std::max(least_default, eighth);
}

void keep_freed_memory() {
    // Blocks below this come from the heap (the largest glibc takes), which
    // is never cut back: the next index takes the same pages, already mapped.
    mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 1024 * 1024 * 1024);
    mallopt(M_TOP_PAD, 16 * 1024 * 1024);
}

void init_budget_from_env() {
    uint64_t limit = default_budget();
    // Only a plain decimal number of bytes counts; anything else keeps the default.
    if (const char* text = std::getenv("TAVRIN_INDEX_BUDGET"); text && *text) {
        uint64_t value = 0;
        bool valid = true;
        for (const char* c = text; *c && valid; ++c) {
            if (*c < '0' || *c > '9' || value > (UINT64_MAX - 9) / 10) valid = false;
            else value = value * 10 + uint64_t(*c - '0');
        }
        if (valid) limit = value;
    }
    set_budget_limit(limit);
}

}  // namespace platform
