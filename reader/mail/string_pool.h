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
// Ask the memory system early for where a text of that hash and bucket
// would be found, and (once that has arrived) for the text itself: the
// latter gives the text of that hash found then, or nullptr. Pooling the
// text later may begin with it (pooled_candidate): it is still in the pool,
// and the text if equal. A bucket not worked out (kNoBucket) is fine with
// one lane.
struct PooledCandidate {
    const char* text = nullptr;
    uint32_t length = 0;
};
struct StringPool;
const StringPool& string_pool();
void prefetch_pooled(const StringPool& pool, uint32_t hash, uint32_t bucket);
PooledCandidate prefetch_pooled_text(const StringPool& pool, uint32_t hash, uint32_t bucket);
// pool_string for a text a prefetch_pooled_text gave `candidate` for.
const char* pooled_candidate(const char* text, size_t length, uint32_t hash, uint32_t bucket,
                             PooledCandidate candidate);
// As pool_string (index_builder.h) for `length` characters at `text`, of
// that hash and bucket.
const char* pool_string(const char* text, size_t length, uint32_t hash, uint32_t bucket);
// Shares the buckets of the empty pool out among `lanes` lanes.
void set_pool_lanes(int lanes);
// The text in lane `lane` (the lane of its bucket), added when it is not
// there (`added` then true), without charging the budget: for a thread of
// its own, while no other touches that lane. nullptr without memory.
const char* lane_pool_string(StringPool& pool, int lane, const char* text, size_t length, uint32_t hash,
                             uint32_t bucket, bool& added);
// Makes room in lane `lane`'s table for `more` texts; when it must grow,
// for `guess` texts in all if that is more, so that it need not grow again
// and again as they come (the table is not the budget's).
void reserve_lane(StringPool& pool, int lane, size_t more, size_t guess);
// Charges the budget for a text a lane added, in the order one pool would
// have pooled it; false when it does not fit.
bool charge_pooled_text(size_t length);
// Number of different texts in the pool.
size_t pooled_text_count();
// Changes whenever the pool is freed (its texts with it).
uint32_t pool_generation();

}  // namespace tavrin
