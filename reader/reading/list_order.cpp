#include "reader/reading/list_order.h"

#include <algorithm>
#include <new>

#include "reader/reading/viewer.h"

namespace tavrin {

namespace {

inline uint8_t fold(uint8_t c) { return (c >= 'A' && c <= 'Z') ? uint8_t(c - 'A' + 'a') : c; }

// The first sixteen folded bytes as two big-endian integers, so that most
// comparisons are of integers (subjects often agree in a first word or
// two); the rest of the text only when they agree.
struct SortKey {
    uint64_t head[2];
    const char* text;
    int32_t index;
};

void heads_of(const char* s, uint64_t head[2]) {
    int n = 0;
    for (int part = 0; part < 2; ++part) {
        uint64_t h = 0;
        int i = 0;
        for (; i < 8 && s[n]; ++i, ++n) h = (h << 8) | fold(uint8_t(s[n]));
        head[part] = i == 0 ? 0 : h << (8 * (8 - i));
        if (i < 8) {
            if (part == 0) head[1] = 0;
            return;
        }
    }
}

// The folded texts after their first sixteen bytes, which agree.
int compare_tails(const char* a, const char* b) {
    for (a += 16, b += 16;; ++a, ++b) {
        uint8_t x = fold(uint8_t(*a)), y = fold(uint8_t(*b));
        if (x != y || !x) return int(x) - int(y);
    }
}

bool before(const SortKey& a, const SortKey& b) {
    if (a.head[0] != b.head[0]) return a.head[0] < b.head[0];
    if (a.head[1] != b.head[1]) return a.head[1] < b.head[1];
    // Shorter than sixteen, the heads held the whole text; pooled texts
    // with the same pointer are the same text.
    if ((a.head[1] & 0xFF) != 0 && a.text != b.text) {
        int c = compare_tails(a.text, b.text);
        if (c != 0) return c < 0;
    }
    return a.index < b.index;
}

// A byte radix sort on the heads, least significant byte first, keeps
// file order among equal heads; only texts longer than the heads are then
// compared, within their run of equal heads.
void sort_keys(std::vector<SortKey>& keys) {
    std::vector<SortKey> other(keys.size());
    for (int pass = 0; pass < 16; ++pass) {
        int part = pass < 8 ? 1 : 0;
        int shift = 8 * (pass % 8);
        size_t counts[257] = {};
        for (const SortKey& k : keys) ++counts[((k.head[part] >> shift) & 0xFF) + 1];
        if (std::any_of(counts + 1, counts + 257, [&](size_t c) { return c == keys.size(); })) continue;
        for (int b = 1; b < 257; ++b) counts[b] += counts[b - 1];
        for (const SortKey& k : keys) other[counts[(k.head[part] >> shift) & 0xFF]++] = k;
        keys.swap(other);
    }
    for (size_t i = 0; i < keys.size();) {
        size_t j = i + 1;
        while (j < keys.size() && keys[j].head[0] == keys[i].head[0] && keys[j].head[1] == keys[i].head[1]) ++j;
        if (j - i > 1 && (keys[i].head[1] & 0xFF) != 0) std::stable_sort(keys.begin() + i, keys.begin() + j, before);
        i = j;
    }
}

const char* key_text(const MessageRecord& m, ListOrder order) {
    const char* s = order == ListOrder::Subject ? thread_subject(m.subject)
                    : order == ListOrder::From  ? m.from
                                                : m.to;
    return s ? s : "";
}

}  // namespace

bool order_records(const AreaRecord& area, ListOrder order, std::vector<int32_t>& out) {
    out.clear();
    int32_t length = area.messages ? area.list_length : 0;
    int32_t received = std::min(area.message_count, length);
    try {
        out.reserve(size_t(std::max(length, 0)));
        if (order == ListOrder::File || received <= 1) {
            for (int32_t i = 0; i < length; ++i) out.push_back(i);
            return true;
        }
        std::vector<SortKey> sorted(static_cast<size_t>(received));
        for (int32_t i = 0; i < received; ++i) {
            SortKey& k = sorted[size_t(i)];
            k.text = key_text(area.messages[i], order);
            k.index = i;
            heads_of(k.text, k.head);
        }
        sort_keys(sorted);
        for (const SortKey& k : sorted) out.push_back(k.index);
        for (int32_t i = received; i < length; ++i) out.push_back(i);
        return true;
    } catch (const std::bad_alloc&) {
        out.clear();
        return false;
    }
}

}  // namespace tavrin
