/*
 * Parses the blank-padded decimal fields of a message header record.
 */
#include "reader/formats/qwk/qwk_record.h"

namespace tavrin {

size_t qwk_field_number(const char* p, size_t n, uint64_t& value) {
    size_t i = 0;
    while (i < n && p[i] == ' ') ++i;
    size_t start = i;
    uint64_t v = 0;
    // `v` does not wrap for fields of up to 19 digits.
    for (; i < n && p[i] >= '0' && p[i] <= '9'; ++i) v = v * 10 + uint64_t(p[i] - '0');
    if (i == start) return 0;
    value = v;
    return i;
}

bool qwk_record_count(const QwkHeaderRecord& h, uint64_t& count) {
    const char* p = h.records;
    size_t n = sizeof h.records;
    uint64_t v = 0;
    // "12" and four blanks give i = 2 and v = 12; the loop then checks the padding.
    size_t i = qwk_field_number(p, n, v);
    if (i == 0) return false;
    for (; i < n; ++i)
        if (p[i] != ' ' && p[i] != 0) return false;
    count = v;
    return true;
}

}  // namespace tavrin
