// The String pool's entry for texts whose length is already known (the
// block reader has it from the line).
#pragma once
#include <cstddef>

namespace tavrin {

// As pool_string (index_builder.h); `text` is zero-ended at `length`.
const char* pool_string(const char* text, size_t length);
// Number of different texts in the pool.
size_t pooled_text_count();

}  // namespace tavrin
