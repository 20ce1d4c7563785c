// The String pool: From, To and Subject texts stored once however many
// messages carry them. Nodes live in 91 hash buckets that own them; the
// buckets are shared out among lanes, each with an open-addressed table
// (with a stronger hash, grown as the lane grows) that finds them quickly.
// The index budget is charged as for one table and one row of blocks, so
// that it runs out at the same text however many lanes there are; without
// room in it for the table the buckets are searched.
#include "reader/mail/string_pool.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "platform/memory_budget.h"
#include "reader/mail/index_builder.h"
#include "reader/mail/mail_format.h"
#include "reader/mail/message_labels.h"
#include "reader/mail/pool_lanes.h"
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

struct ArenaHeader {
    void* next;
    void* pad;  // keeps what follows aligned for nodes
};
constexpr size_t kLargestArena = 1024 * 1024;

size_t node_bytes(size_t length) {
    return (sizeof(PoolNode) + length + 1 + alignof(PoolNode) - 1) & ~(alignof(PoolNode) - 1);
}

// The size of the lookup table that holds `count` texts at most half full,
// grown from `slots`.
uint32_t table_size_for(uint32_t slots, uint32_t count) {
    uint32_t size = slots ? slots * 2 : kFirstLookupSize;
    while (size < 2 * (uint64_t(count) + 1)) size *= 2;
    return size;
}

void free_lane_table(PoolLane& lane) {
    std::free(lane.lookup);
    lane.lookup = nullptr;
    lane.lookup_mask = 0;
}

// Grows the lane's table to hold `texts` texts at most half full (twice
// its size at least); on failure the old one stays and takes more
// collisions, or the buckets are searched.
void grow_lane_table(const StringPool& p, PoolLane& lane, uint32_t texts) {
    uint32_t size = table_size_for(lane.lookup ? lane.lookup_mask + 1 : 0, texts);
    auto* table = static_cast<PoolSlot*>(platform::zeroed_large_block(size, sizeof(PoolSlot)));
    if (!table) return;
    uint32_t mask = size - 1;
    if (lane.lookup) {
        for (uint32_t i = 0; i <= lane.lookup_mask; ++i) {
            if (lane.lookup[i].hash) place(table, mask, lane.lookup[i]);
        }
    } else {
        int number = int(&lane - p.lanes);
        for (int b = 0; b < 91; ++b) {
            if (p.lane_of[b] != number) continue;
            for (PoolNode* n = p.buckets[b]; n; n = n->next) {
                uint32_t length = uint32_t(std::strlen(n->text));
                place(table, mask, {pool_lookup_hash(n->text, length), length, n});
            }
        }
    }
    std::free(lane.lookup);
    lane.lookup = table;
    lane.lookup_mask = mask;
}

// One malloc per text made the pool slow to build and slower to free: texts
// are cut from blocks, each as large as all before it (so that at most half
// of the memory waits unused, and a small pool takes hardly more than its
// texts).
void* lane_room(PoolLane& lane, size_t n) {
    if (n > lane.arena_left) {
        size_t size = std::max(sizeof(ArenaHeader) + n, std::min(lane.arena_size, kLargestArena));
        void* block = std::malloc(size);
        if (!block) return nullptr;
        lane.arena_size += size;
        static_cast<ArenaHeader*>(block)->next = lane.arenas;
        lane.arenas = block;
        lane.arena_next = static_cast<char*>(block) + sizeof(ArenaHeader);
        lane.arena_left = size - sizeof(ArenaHeader);
    }
    void* result = lane.arena_next;
    lane.arena_next += n;
    lane.arena_left -= n;
    return result;
}

// The last room cut, given back.
void give_back_room(PoolLane& lane, size_t n) {
    lane.arena_next -= n;
    lane.arena_left += n;
}

const char* lane_find(const StringPool& p, const PoolLane& lane, const char* text, size_t length, uint32_t h,
                      uint32_t bucket) {
    if (lane.lookup) {
        for (uint32_t i = h & lane.lookup_mask; lane.lookup[i].hash; i = (i + 1) & lane.lookup_mask) {
            if (holds(lane.lookup[i], h, text, length)) return lane.lookup[i].node->text;
        }
        return nullptr;
    }
    for (PoolNode* n = p.buckets[bucket]; n; n = n->next) {
        if (std::strncmp(n->text, text, length) == 0 && n->text[length] == 0) return n->text;
    }
    return nullptr;
}

const char* lane_link(StringPool& p, PoolLane& lane, void* room, const char* text, size_t length, uint32_t h,
                      uint32_t bucket) {
    // The node and its copy of the text side by side.
    auto* node = static_cast<PoolNode*>(room);
    node->text = reinterpret_cast<char*>(node + 1);
    std::memcpy(node->text, text, length);
    node->text[length] = 0;
    PoolNode*& head = p.buckets[bucket];
    node->next = head;
    head = node;
    ++lane.count;
    if (lane.lookup) {
        // A table that could not grow keeps a free slot or goes: the buckets take over.
        if (lane.count <= lane.lookup_mask) {
            place(lane.lookup, lane.lookup_mask, {h, uint32_t(length), node});
        } else {
            free_lane_table(lane);
        }
    }
    return node->text;
}

// Charges the budget for one more text of `length` characters, as one
// lookup table and one row of blocks take it: the table grown first
// (kept when it cannot grow, dropped once full), then room in the blocks,
// and when the blocks have no room for one just large enough is tried.
bool charge_text(StringPool& p, size_t length) {
    PoolCharges& c = p.charges;
    if (!c.table_slots || (c.count + 1) * 2 > c.table_slots) {
        uint32_t size = table_size_for(c.table_slots, c.count);
        if (platform::budget_charge(size_t(size) * sizeof(PoolSlot))) {
            platform::budget_uncharge(size_t(c.table_slots) * sizeof(PoolSlot));
            c.table_slots = size;
        }
    }
    size_t n = node_bytes(length);
    bool charged = true;
    if (n > c.arena_left) {
        size_t size = std::max(sizeof(ArenaHeader) + n, std::min(c.arena_size, kLargestArena));
        charged = platform::budget_charge(size);
        if (!charged && size > sizeof(ArenaHeader) + n) {
            size = sizeof(ArenaHeader) + n;
            charged = platform::budget_charge(size);
        }
        if (charged) {
            c.arena_size += size;
            c.arena_left = size - sizeof(ArenaHeader);
        }
    }
    if (charged) {
        c.arena_left -= n;
        ++c.count;
        if (c.table_slots && c.count > c.table_slots - 1) {
            platform::budget_uncharge(size_t(c.table_slots) * sizeof(PoolSlot));
            c.table_slots = 0;
        }
    }
    // Without a table in the budget, none is kept.
    bool lost = c.table_slots == 0 && c.count > 0;
    if (lost && !p.tables_lost) {
        // Threads pooling into the lanes would be reading their tables.
        if (p.at_work) p.at_work->stop();
        for (int l = 0; l < p.lane_count; ++l) free_lane_table(p.lanes[l]);
    }
    p.tables_lost = lost;
    return charged;
}

PoolLane* lane_for(const StringPool& p, uint32_t bucket) {
    if (bucket == BlockTexts::kNoBucket) return p.lane_count == 1 ? const_cast<PoolLane*>(&p.lanes[0]) : nullptr;
    return const_cast<PoolLane*>(&p.lanes[p.lane_of[bucket]]);
}

}  // namespace

const StringPool& string_pool() { return pool(); }

void prefetch_pooled(const StringPool& p, uint32_t hash, uint32_t bucket) {
    const PoolLane* lane = lane_for(p, bucket);
    if (lane && lane->lookup) __builtin_prefetch(&lane->lookup[hash & lane->lookup_mask]);
}

PooledCandidate prefetch_pooled_text(const StringPool& p, uint32_t hash, uint32_t bucket) {
    const PoolLane* lane = lane_for(p, bucket);
    if (!lane || !lane->lookup) return {};
    for (uint32_t i = hash & lane->lookup_mask; lane->lookup[i].hash; i = (i + 1) & lane->lookup_mask) {
        if (lane->lookup[i].hash == hash) {
            // The node and, right behind it, its text; reading node->text
            // here would wait for the very memory being asked for.
            const PoolNode* node = lane->lookup[i].node;
            const char* bytes = reinterpret_cast<const char*>(node);
            __builtin_prefetch(bytes);
            __builtin_prefetch(bytes + sizeof(PoolNode));
            return {reinterpret_cast<const char*>(node + 1), lane->lookup[i].length};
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
    PoolLane& lane = p.lanes[p.lane_of[bucket]];
    if (const char* found = lane_find(p, lane, text, length, h, bucket)) return found;
    // Grown before the node goes in, so that a table built from the buckets does not hold it twice.
    if (!p.tables_lost && (!lane.lookup || (lane.count + 1) * 2 > lane.lookup_mask + 1))
        grow_lane_table(p, lane, lane.count);
    size_t n = node_bytes(length);
    void* room = lane_room(lane, n);
    if (!room) return nullptr;
    if (!charge_text(p, length)) {
        give_back_room(lane, n);
        return nullptr;
    }
    return lane_link(p, lane, room, text, length, h, bucket);
}

const char* lane_pool_string(StringPool& p, int lane_number, const char* text, size_t length, uint32_t h,
                             uint32_t bucket, bool& added) {
    PoolLane& lane = p.lanes[lane_number];
    added = false;
    if (const char* found = lane_find(p, lane, text, length, h, bucket)) return found;
    if (!lane.lookup || (lane.count + 1) * 2 > lane.lookup_mask + 1) grow_lane_table(p, lane, lane.count);
    void* room = lane_room(lane, node_bytes(length));
    if (!room) return nullptr;
    added = true;
    return lane_link(p, lane, room, text, length, h, bucket);
}

void reserve_lane(StringPool& p, int lane_number, size_t more, size_t guess) {
    PoolLane& lane = p.lanes[lane_number];
    uint64_t need = uint64_t(lane.count) + more;
    if (lane.lookup && (need + 1) * 2 <= uint64_t(lane.lookup_mask) + 1) return;
    grow_lane_table(p, lane, uint32_t(std::min<uint64_t>(std::max<uint64_t>(need, guess), UINT32_MAX / 4)));
}

bool charge_pooled_text(size_t length) { return charge_text(pool(), length); }

void set_pool_lanes(int lanes) {
    StringPool& p = pool();
    lanes = std::clamp(lanes, 1, kMostPoolLanes);
    p.lane_count = lanes;
    // Neighbouring buckets in one lane: their heads share cache lines.
    for (uint32_t b = 0; b < kBuckets; ++b) p.lane_of[b] = uint8_t(b * uint32_t(lanes) / kBuckets);
}

const char* pool_string(const char* text) {
    if (!text) return nullptr;
    size_t length = std::strlen(text);
    return pool_string(text, length, pool_lookup_hash(text, length), pool_bucket(text, length));
}

void free_string_pool() {
    MailState& mail = reader().mail;
    StringPool& p = mail.pool;
    if (p.at_work) p.at_work->stop();
    // Every node lives in one of the blocks.
    for (PoolNode*& head : p.buckets) head = nullptr;
    for (PoolLane& lane : p.lanes) {
        while (lane.arenas) {
            void* next = static_cast<ArenaHeader*>(lane.arenas)->next;
            std::free(lane.arenas);
            lane.arenas = next;
        }
        free_lane_table(lane);
        lane = PoolLane{};
    }
    platform::budget_uncharge(p.charges.arena_size + size_t(p.charges.table_slots) * sizeof(PoolSlot));
    p.charges = {};
    p.tables_lost = false;
    set_pool_lanes(1);
    ++p.generation;
    // The Scratch message must not point at freed texts.
    MessageRecord& scratch = mail.scratch;
    scratch.from = scratch.to = scratch.subject = none_text();
}

size_t pooled_text_count() {
    const StringPool& p = pool();
    size_t count = 0;
    for (int l = 0; l < p.lane_count; ++l) count += p.lanes[l].count;
    return count;
}

uint32_t pool_generation() { return pool().generation; }

}  // namespace tavrin
