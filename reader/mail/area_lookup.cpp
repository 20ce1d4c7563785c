#include "reader/mail/area_lookup.h"

#include <cstring>

namespace tavrin {

AreaRecord* find_area(MessageIndex& index, const char* name, int32_t hint) {
    if (!index.areas) return nullptr;
    // Messages come in runs of one area: the area of the last one is the likely one.
    if (hint >= 0 && hint < index.area_count && std::strcmp(index.areas[hint].name, name) == 0) {
        return &index.areas[hint];
    }
    for (int32_t i = 0; i < index.area_count; ++i) {
        // The first character sorts out most names without a call.
        const char* candidate = index.areas[i].name;
        if (candidate[0] == name[0] && std::strcmp(candidate, name) == 0) return &index.areas[i];
    }
    return nullptr;
}

}  // namespace tavrin
