// The memory budget of the Message index: exceeding it is the system's
// allocation failure (by default an eighth of the machine's memory, at
// least 64 MiB; TAVRIN_INDEX_BUDGET overrides).
#pragma once
#include <cstddef>
#include <cstdint>

namespace platform {

void* budget_malloc(size_t n);
void* budget_calloc(size_t count, size_t size);
// Like realloc: nullptr on failure and the old block still valid.
void* budget_realloc(void* p, size_t n);
void budget_free(void* p);
char* budget_strdup(const char* s);
// A zeroed block outside the budget, in huge pages where the system has
// them when it is large: for tables filled all over. Freed with std::free.
void* zeroed_large_block(size_t count, size_t size);
// Counts `n` bytes held elsewhere as a budget_malloc of them would (false,
// and nothing counted, when they do not fit); budget_uncharge gives them back.
bool budget_charge(size_t n);
void budget_uncharge(size_t n);

uint64_t budget_limit();
void set_budget_limit(uint64_t bytes);
uint64_t budget_in_use();
uint64_t budget_peak();
void reset_budget_peak();
// Lets freed memory stay with the process, to be used again: an index is
// freed and built anew at every open and reload, and memory given back to
// the system costs a fault a page when it is taken again. For programs that
// build indexes, once at their start.
void keep_freed_memory();
// Reads TAVRIN_INDEX_BUDGET (or sets the default).
void init_budget_from_env();
// What the budget is without TAVRIN_INDEX_BUDGET.
uint64_t default_budget();

}  // namespace platform
