#include "reader/replies/packing.h"
// Placeholder until packing is built.
namespace tavrin {
void pack_replies() {}
}  // namespace tavrin
