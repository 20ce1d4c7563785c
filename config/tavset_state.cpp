/*
 * Holds the one state object behind tavset(); resetting replaces it, so references taken before a
 * reset dangle.
 */
#include "config/tavset_state.h"

#include <algorithm>
#include <memory>

namespace tavset {

namespace {
std::unique_ptr<TavsetState> g_state = std::make_unique<TavsetState>();
}

TavsetState& tavset() { return *g_state; }

void reset_tavset() { g_state = std::make_unique<TavsetState>(); }

int status_row() { return std::min(24, kit::screen_rows() - 1); }

}  // namespace tavset
