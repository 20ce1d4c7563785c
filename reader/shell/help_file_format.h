// The byte layout of "tavrin.hlp", shared by the reader and the help compiler.
// Raw bytes, numbers little-endian, so the file reads the same on any host.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace help_format {

constexpr char kIndexMarker[] = "*I";   // starts the first line
constexpr char kPageMarker[] = "*P";    // a line that ends a page
constexpr char kEndMarker[] = "*E";     // a line that ends a category
constexpr int kMaxLine = 79;            // line feed included
constexpr int kNameSize = 30;           // zero byte included
constexpr int32_t kEndOffset = -1;      // the record that ends the index
constexpr char kReference = '^';        // starts and ends a cross-reference

// What a page must fit: the inner area of the help window.
constexpr int kPageRows = 17;
constexpr int kPageCols = 62;

struct IndexRecord {
    uint8_t category[2];   // 16-bit signed
    char name[kNameSize];  // ended by a zero byte within the field
    uint8_t offset[4];     // 32-bit signed, from the start of the file
};
static_assert(sizeof(IndexRecord) == 36);
static_assert(offsetof(IndexRecord, category) == 0);
static_assert(offsetof(IndexRecord, name) == 2);
static_assert(offsetof(IndexRecord, offset) == 32);

inline int16_t record_category(const IndexRecord& r) {
    return static_cast<int16_t>(r.category[0] | (r.category[1] << 8));
}
inline int32_t record_offset(const IndexRecord& r) {
    uint32_t v = uint32_t(r.offset[0]) | uint32_t(r.offset[1]) << 8 | uint32_t(r.offset[2]) << 16 |
                 uint32_t(r.offset[3]) << 24;
    return static_cast<int32_t>(v);
}
// The name as stored; a damaged record without its zero byte gives all 30 bytes.
inline std::string record_name(const IndexRecord& r) {
    size_t n = 0;
    while (n < sizeof r.name && r.name[n] != 0) ++n;
    return std::string(r.name, n);
}

inline IndexRecord make_record(int16_t category, const std::string& name, int32_t offset) {
    IndexRecord r{};
    auto c = static_cast<uint16_t>(category);
    r.category[0] = static_cast<uint8_t>(c & 0xFF);
    r.category[1] = static_cast<uint8_t>(c >> 8);
    std::memcpy(r.name, name.data(), name.size() < kNameSize - 1 ? name.size() : kNameSize - 1);
    auto o = static_cast<uint32_t>(offset);
    for (int i = 0; i < 4; ++i) r.offset[i] = static_cast<uint8_t>(o >> (8 * i));
    return r;
}

}  // namespace help_format
