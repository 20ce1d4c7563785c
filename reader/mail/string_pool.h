// The String pool's entries for the block readers, which know each text's
// length and look it up once the block has ended.
#pragma once
#include <cstddef>
#include <cstdint>

namespace tavrin {

// The hash by which pooled texts are found (not the 91 buckets' own).
uint32_t pool_lookup_hash(const char* text, size_t length);
// Ask the memory system early for where a text of that hash would be found,
// and (once that has arrived) for the text itself.
void prefetch_pooled(uint32_t hash);
void prefetch_pooled_text(uint32_t hash);
// As pool_string (index_builder.h) for `length` characters at `text`.
const char* pool_string(const char* text, size_t length, uint32_t hash);
// Number of different texts in the pool.
size_t pooled_text_count();

}  // namespace tavrin
