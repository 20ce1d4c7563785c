#include "config/tavset_state.h"

#include <memory>

namespace tavset {

namespace {
std::unique_ptr<TavsetState> g_state = std::make_unique<TavsetState>();
}

TavsetState& tavset() { return *g_state; }

void reset_tavset() { g_state = std::make_unique<TavsetState>(); }

}  // namespace tavset
