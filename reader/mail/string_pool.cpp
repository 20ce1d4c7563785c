// The String pool: From, To and Subject texts stored once however many
// messages carry them. Nodes live in 91 hash buckets that own them; an
// open-addressed table with a stronger hash, grown as the pool grows, finds
// them quickly. Without memory for that table the buckets are searched.
#include "reader/mail/string_pool.h"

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

// The pool's own hash: characters as signed bytes, folded to 12 bits.
uint16_t bucket_hash(const char* text) {
    uint16_t hash = 0;
    for (const char* p = text; *p; ++p) {
        uint16_t t = uint16_t((hash << 4) ^ uint16_t(int16_t(static_cast<signed char>(*p))));
        // With none of the top four bits set the fold gives t itself.
        hash = uint16_t((t >> 12) ^ (t & 0x0FFF));
    }
    return hash;
}

uint64_t load8(const char* p) {
    uint64_t v;
    std::memcpy(&v, p, 8);
    return v;
}

// Never 0, which marks a free slot.
uint32_t lookup_hash(const char* text, size_t length) {
    constexpr uint64_t k = 0x9E3779B97F4A7C15ull;
    uint64_t h = (length + 1) * k;
    size_t i = 0;
    for (; i + 8 <= length; i += 8) h = (h ^ load8(text + i)) * k;
    uint64_t tail = 0;
    std::memcpy(&tail, text + i, length - i);
    h = (h ^ tail) * k;
    uint32_t folded = uint32_t(h >> 32);
    return folded ? folded : 1;
}

void place(uint32_t* hashes, PoolNode** nodes, uint32_t mask, uint32_t h, PoolNode* node) {
    uint32_t i = h & mask;
    while (hashes[i]) i = (i + 1) & mask;
    hashes[i] = h;
    nodes[i] = node;
}

// Doubles the table (kept at most half full); on failure the old one stays
// and takes more collisions, or the buckets are searched.
void grow_lookup(StringPool& p) {
    uint32_t size = p.lookup_hashes ? (p.lookup_mask + 1) * 2 : kFirstLookupSize;
    while (size < 2 * (uint64_t(p.count) + 1)) size *= 2;
    auto* hashes = static_cast<uint32_t*>(platform::budget_calloc(size, sizeof(uint32_t)));
    auto* nodes = static_cast<PoolNode**>(platform::budget_malloc(size_t(size) * sizeof(PoolNode*)));
    if (!hashes || !nodes) {
        platform::budget_free(hashes);
        platform::budget_free(nodes);
        return;
    }
    uint32_t mask = size - 1;
    if (p.lookup_hashes) {
        for (uint32_t i = 0; i <= p.lookup_mask; ++i) {
            if (p.lookup_hashes[i]) place(hashes, nodes, mask, p.lookup_hashes[i], p.lookup_nodes[i]);
        }
    } else {
        for (PoolNode* head : p.buckets) {
            for (PoolNode* n = head; n; n = n->next) place(hashes, nodes, mask, lookup_hash(n->text, std::strlen(n->text)), n);
        }
    }
    platform::budget_free(p.lookup_hashes);
    platform::budget_free(p.lookup_nodes);
    p.lookup_hashes = hashes;
    p.lookup_nodes = nodes;
    p.lookup_mask = mask;
}

void drop_lookup(StringPool& p) {
    platform::budget_free(p.lookup_hashes);
    platform::budget_free(p.lookup_nodes);
    p.lookup_hashes = nullptr;
    p.lookup_nodes = nullptr;
    p.lookup_mask = 0;
}

bool lookup_full(const StringPool& p) { return !p.lookup_hashes || (p.count + 1) * 2 > p.lookup_mask + 1; }

}  // namespace

const char* pool_string(const char* text, size_t length) {
    StringPool& p = pool();
    uint32_t h = lookup_hash(text, length);
    if (p.lookup_hashes) {
        for (uint32_t i = h & p.lookup_mask; p.lookup_hashes[i]; i = (i + 1) & p.lookup_mask) {
            if (p.lookup_hashes[i] == h && std::strcmp(p.lookup_nodes[i]->text, text) == 0) return p.lookup_nodes[i]->text;
        }
    } else {
        for (PoolNode* n = p.buckets[bucket_hash(text) % kBuckets]; n; n = n->next) {
            if (std::strcmp(n->text, text) == 0) return n->text;
        }
    }

    // Grown before the node goes in, so that a table built from the buckets does not hold it twice.
    if (lookup_full(p)) grow_lookup(p);

    // The node and its copy of the text in one block: one allocation to fail.
    auto* node = static_cast<PoolNode*>(platform::budget_malloc(sizeof(PoolNode) + length + 1));
    if (!node) return nullptr;
    node->text = reinterpret_cast<char*>(node + 1);
    std::memcpy(node->text, text, length + 1);
    PoolNode*& head = p.buckets[bucket_hash(text) % kBuckets];
    node->next = head;
    head = node;
    ++p.count;
    if (p.lookup_hashes) {
        if (p.count <= p.lookup_mask) {
            place(p.lookup_hashes, p.lookup_nodes, p.lookup_mask, h, node);
        } else {
            // A table that could not grow keeps a free slot or goes: the buckets take over.
            drop_lookup(p);
        }
    }
    return node->text;
}

const char* pool_string(const char* text) { return text ? pool_string(text, std::strlen(text)) : nullptr; }

void free_string_pool() {
    MailState& mail = reader().mail;
    StringPool& p = mail.pool;
    for (PoolNode*& head : p.buckets) {
        while (head) {
            PoolNode* next = head->next;
            platform::budget_free(head);
            head = next;
        }
    }
    drop_lookup(p);
    p.count = 0;
    // The Scratch message must not point at freed texts.
    MessageRecord& scratch = mail.scratch;
    scratch.from = scratch.to = scratch.subject = none_text();
}

size_t pooled_text_count() { return pool().count; }

}  // namespace tavrin
