// The String pool: From, To and Subject texts stored once however many
// messages carry them. Nodes live in 91 hash buckets that own them; an
// open-addressed table with a stronger hash, grown as the pool grows, finds
// them quickly. Without memory for that table the buckets are searched.
#include "reader/mail/string_pool.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "platform/memory_budget.h"
#include "reader/mail/index_builder.h"
#include "reader/mail/mail_format.h"
#include "reader/shell/reader.h"

namespace tavrin {

namespace {

constexpr uint32_t kBuckets = 91;
constexpr uint32_t kFirstLookupSize = 64;

StringPool& pool() { return reader().mail.pool; }

uint64_t load8(const char* p) {
    uint64_t v;
    std::memcpy(&v, p, 8);
    return v;
}

uint16_t rotate12(uint16_t v, int bits) { return uint16_t(((v << bits) | (v >> (12 - bits))) & 0x0FFF); }

// The pool's own hash: characters as signed bytes, each step
//   t = (hash << 4) ^ c;  hash = (t >> 12) ^ (t & 0xFFF).
// That step is a 12-bit rotation by 4 and an XOR of c (of c ^ 0xF0F for a
// byte of 128 or more), and three rotations by 4 are none: so the hash is
// the XOR of the three classes of places modulo 3, each rotated by its
// distance from the end. Taken 24 bytes at a time that costs a few steps
// in place of four dependent ones per character.
uint16_t bucket_hash(const char* text, size_t length) {
    uint64_t w0 = 0, w1 = 0, w2 = 0;
    size_t k = 0;
    for (; k + 24 <= length; k += 24) {
        w0 ^= load8(text + k);
        w1 ^= load8(text + k + 8);
        w2 ^= load8(text + k + 16);
    }
    // Byte i of w0 stands at a place i modulo 3, of w1 at i + 2, of w2 at
    // i + 1: shifted into line, and the bytes shifted out added back.
    uint64_t u = w0 ^ (w1 >> 8) ^ (w2 >> 16);
    uint8_t x0 = uint8_t(u ^ (u >> 24) ^ (u >> 48));
    uint8_t x1 = uint8_t((u >> 8) ^ (u >> 32) ^ (u >> 56) ^ w2);
    uint8_t x2 = uint8_t((u >> 16) ^ (u >> 40) ^ w1 ^ (w2 >> 8));
    // The rest (k is a multiple of 3 here), three places at a time.
    for (; k + 3 <= length; k += 3) {
        x0 ^= uint8_t(text[k]);
        x1 ^= uint8_t(text[k + 1]);
        x2 ^= uint8_t(text[k + 2]);
    }
    if (k < length) x0 ^= uint8_t(text[k]);
    if (k + 1 < length) x1 ^= uint8_t(text[k + 1]);
    // The top bit of a class's XOR is the parity of its high bytes.
    auto value = [](uint8_t b) { return uint16_t(b ^ (b & 0x80 ? 0x0F0F : 0)); };
    uint16_t v0 = value(x0), v1 = value(x1), v2 = value(x2);
    // Class r is (length - 1 - r) % 3 rotations from the end.
    switch (length % 3) {
    case 1: return uint16_t(v0 ^ rotate12(v1, 8) ^ rotate12(v2, 4));
    case 2: return uint16_t(rotate12(v0, 4) ^ v1 ^ rotate12(v2, 8));
    default: return uint16_t(rotate12(v0, 8) ^ rotate12(v1, 4) ^ v2);
    }
}

void place(PoolSlot* table, uint32_t mask, const PoolSlot& slot) {
    uint32_t i = slot.hash & mask;
    while (table[i].hash) i = (i + 1) & mask;
    table[i] = slot;
}

bool holds(const PoolSlot& slot, uint32_t hash, const char* text, size_t length) {
    return slot.hash == hash && slot.length == length && std::memcmp(slot.node->text, text, length) == 0;
}

}  // namespace

// Never 0, which marks a free slot.
uint32_t pool_lookup_hash(const char* text, size_t length) {
    constexpr uint64_t k = 0x9E3779B97F4A7C15ull;
    uint64_t h = (length + 1) * k;
    if (length >= 8) {
        size_t i = 0;
        for (; i + 8 <= length; i += 8) h = (h ^ load8(text + i)) * k;
        // The last eight characters, overlapping those already taken.
        if (i < length) h = (h ^ load8(text + length - 8)) * k;
    } else {
        uint64_t word = 0;
        for (size_t i = 0; i < length; ++i) word |= uint64_t(uint8_t(text[i])) << (8 * i);
        h = (h ^ word) * k;
    }
    uint32_t folded = uint32_t(h >> 32);
    return folded ? folded : 1;
}

namespace {

// Doubles the table (kept at most half full); on failure the old one stays
// and takes more collisions, or the buckets are searched.
void grow_lookup(StringPool& p) {
    uint32_t size = p.lookup ? (p.lookup_mask + 1) * 2 : kFirstLookupSize;
    while (size < 2 * (uint64_t(p.count) + 1)) size *= 2;
    auto* table = static_cast<PoolSlot*>(platform::budget_calloc(size, sizeof(PoolSlot)));
    if (!table) return;
    uint32_t mask = size - 1;
    if (p.lookup) {
        for (uint32_t i = 0; i <= p.lookup_mask; ++i) {
            if (p.lookup[i].hash) place(table, mask, p.lookup[i]);
        }
    } else {
        for (PoolNode* head : p.buckets) {
            for (PoolNode* n = head; n; n = n->next) {
                uint32_t length = uint32_t(std::strlen(n->text));
                place(table, mask, {pool_lookup_hash(n->text, length), length, n});
            }
        }
    }
    platform::budget_free(p.lookup);
    p.lookup = table;
    p.lookup_mask = mask;
}

void drop_lookup(StringPool& p) {
    platform::budget_free(p.lookup);
    p.lookup = nullptr;
    p.lookup_mask = 0;
}

bool lookup_full(const StringPool& p) { return !p.lookup || (p.count + 1) * 2 > p.lookup_mask + 1; }

struct ArenaHeader {
    void* next;
    void* pad;  // keeps what follows aligned for nodes
};
constexpr size_t kLargestArena = 1024 * 1024;

// One malloc per text made the pool slow to build and slower to free: texts
// are cut from blocks, each as large as all before it (so that at most half
// of the pool's memory waits unused, and a small pool takes hardly more than
// its texts). Short of memory for a block, one just large enough is tried,
// as a single allocation would have been.
void* arena_alloc(StringPool& p, size_t n) {
    n = (n + alignof(PoolNode) - 1) & ~(alignof(PoolNode) - 1);
    if (n > p.arena_left) {
        size_t size = std::max(sizeof(ArenaHeader) + n, std::min(p.arena_size, kLargestArena));
        void* block = platform::budget_malloc(size);
        if (!block && size > sizeof(ArenaHeader) + n) {
            size = sizeof(ArenaHeader) + n;
            block = platform::budget_malloc(size);
        }
        if (!block) return nullptr;
        p.arena_size += size;
        static_cast<ArenaHeader*>(block)->next = p.arenas;
        p.arenas = block;
        p.arena_next = static_cast<char*>(block) + sizeof(ArenaHeader);
        p.arena_left = size - sizeof(ArenaHeader);
    }
    void* result = p.arena_next;
    p.arena_next += n;
    p.arena_left -= n;
    return result;
}

}  // namespace

const StringPool& string_pool() { return pool(); }

void prefetch_pooled(uint32_t hash) { prefetch_pooled(pool(), hash); }

void prefetch_pooled(const StringPool& p, uint32_t hash) {
    if (p.lookup) __builtin_prefetch(&p.lookup[hash & p.lookup_mask]);
}

PooledCandidate prefetch_pooled_text(uint32_t hash) { return prefetch_pooled_text(pool(), hash); }

PooledCandidate prefetch_pooled_text(const StringPool& p, uint32_t hash) {
    if (!p.lookup) return {};
    for (uint32_t i = hash & p.lookup_mask; p.lookup[i].hash; i = (i + 1) & p.lookup_mask) {
        if (p.lookup[i].hash == hash) {
            // The node and, right behind it, its text; reading node->text
            // here would wait for the very memory being asked for.
            const PoolNode* node = p.lookup[i].node;
            const char* bytes = reinterpret_cast<const char*>(node);
            __builtin_prefetch(bytes);
            __builtin_prefetch(bytes + sizeof(PoolNode));
            return {reinterpret_cast<const char*>(node + 1), p.lookup[i].length};
        }
    }
    return {};
}

uint32_t pool_bucket(const char* text, size_t length) { return bucket_hash(text, length) % kBuckets; }

const char* pooled_candidate(const char* text, size_t length, uint32_t hash, uint32_t bucket,
                             PooledCandidate candidate) {
    // Texts are pooled once: an equal candidate is the one.
    if (candidate.text && candidate.length == length && std::memcmp(candidate.text, text, length) == 0) {
        return candidate.text;
    }
    return pool_string(text, length, hash, bucket);
}

const char* pool_string(const char* text, size_t length, uint32_t h, uint32_t bucket) {
    StringPool& p = pool();
    // The lookup table, when there is one, holds every node; without it the
    // pool's own bucket is searched.
    if (p.lookup) {
        for (uint32_t i = h & p.lookup_mask; p.lookup[i].hash; i = (i + 1) & p.lookup_mask) {
            if (holds(p.lookup[i], h, text, length)) return p.lookup[i].node->text;
        }
    } else {
        for (PoolNode* n = p.buckets[bucket]; n; n = n->next) {
            if (std::strncmp(n->text, text, length) == 0 && n->text[length] == 0) return n->text;
        }
    }
    // Grown before the node goes in, so that a table built from the buckets does not hold it twice.
    if (lookup_full(p)) grow_lookup(p);

    // The node and its copy of the text side by side: one allocation to fail.
    auto* node = static_cast<PoolNode*>(arena_alloc(p, sizeof(PoolNode) + length + 1));
    if (!node) return nullptr;
    node->text = reinterpret_cast<char*>(node + 1);
    std::memcpy(node->text, text, length);
    node->text[length] = 0;
    PoolNode*& head = p.buckets[bucket];
    node->next = head;
    head = node;
    ++p.count;
    if (p.lookup) {
        if (p.count <= p.lookup_mask) {
            place(p.lookup, p.lookup_mask, {h, uint32_t(length), node});
        } else {
            // A table that could not grow keeps a free slot or goes: the buckets take over.
            drop_lookup(p);
        }
    }
    return node->text;
}

const char* pool_string(const char* text) {
    if (!text) return nullptr;
    size_t length = std::strlen(text);
    return pool_string(text, length, pool_lookup_hash(text, length), pool_bucket(text, length));
}

void free_string_pool() {
    MailState& mail = reader().mail;
    StringPool& p = mail.pool;
    // Every node lives in one of the blocks.
    for (PoolNode*& head : p.buckets) head = nullptr;
    while (p.arenas) {
        void* next = static_cast<ArenaHeader*>(p.arenas)->next;
        platform::budget_free(p.arenas);
        p.arenas = next;
    }
    p.arena_next = nullptr;
    p.arena_left = 0;
    p.arena_size = 0;
    drop_lookup(p);
    p.count = 0;
    ++p.generation;
    // The Scratch message must not point at freed texts.
    MessageRecord& scratch = mail.scratch;
    scratch.from = scratch.to = scratch.subject = none_text();
}

size_t pooled_text_count() { return pool().count; }

uint32_t pool_generation() { return pool().generation; }

}  // namespace tavrin
