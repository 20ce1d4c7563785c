// The area names a QWK packet's conferences get in the Mail file: the
// board's names, each used once. Conversion and REP packing both go by
// them, so a reply finds its conference again.
#pragma once
#include <string>
#include <vector>

#include "reader/formats/qwk/qwk_companion.h"

namespace tavrin {

// One name per conference, in the list's order: a name an earlier
// conference has (in any letter case) gets the conference's number,
// "General (2)"; at most the Current area name's 100 characters.
std::vector<std::string> qwk_area_names(const std::vector<QwkConference>& conferences);

}  // namespace tavrin
