// The Quote string and the Quote mode.
#pragma once

namespace tavset {

void edit_quoting();

}  // namespace tavset
