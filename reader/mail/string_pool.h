// The String pool's entries for the block readers, which know each text's
// length and look it up once the block has ended.
#pragma once
#include <cstddef>
#include <cstdint>

namespace tavrin {

// The hash by which pooled texts are found (not the 91 buckets' own).
uint32_t pool_lookup_hash(const char* text, size_t length);
// Which of the 91 buckets holds a text; worked out where the text is read,
// so that the thread that pools it need not.
uint32_t pool_bucket(const char* text, size_t length);
// Ask the memory system early for where a text of that hash would be found,
// and (once that has arrived) for the text itself: the latter gives the
// text of that hash found then, or nullptr. Pooling the text later may begin
// with it (pooled_candidate): it is still in the pool, and the text if equal.
struct PooledCandidate {
    const char* text = nullptr;
    uint32_t length = 0;
};
void prefetch_pooled(uint32_t hash);
PooledCandidate prefetch_pooled_text(uint32_t hash);
// The same for the reader's pool, found once by a caller that asks often.
struct StringPool;
const StringPool& string_pool();
void prefetch_pooled(const StringPool& pool, uint32_t hash);
PooledCandidate prefetch_pooled_text(const StringPool& pool, uint32_t hash);
// pool_string for a text a prefetch_pooled_text gave `candidate` for.
const char* pooled_candidate(const char* text, size_t length, uint32_t hash, uint32_t bucket,
                             PooledCandidate candidate);
// As pool_string (index_builder.h) for `length` characters at `text`, of
// that hash and bucket.
const char* pool_string(const char* text, size_t length, uint32_t hash, uint32_t bucket);
// Number of different texts in the pool.
size_t pooled_text_count();
// Changes whenever the pool is freed (its texts with it).
uint32_t pool_generation();

}  // namespace tavrin
