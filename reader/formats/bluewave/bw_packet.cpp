/*
 * Reads a packet's INF and MIX files whole into memory and copies their fixed-size records into
 * plain structs with trimmed text. The INF header states how long each kind of record is: the area
 * size sets the step through the areas here, while mix_size and fti_size are kept in the info for
 * stepping through the other files.
 */
#include "reader/formats/bluewave/bw_packet.h"

#include <cstring>
#include <iterator>

#include "platform/dos.h"
#include "platform/whole_file.h"
#include "reader/formats/bluewave/bw_records.h"
#include "reader/formats/packet_work.h"

namespace tavrin {

namespace {

// A size field below the listed size means the listed size.
size_t record_size(const Le16& field, size_t listed) {
    // A larger size is kept, so extra bytes at a record's end are stepped over while only the
    // listed part is copied. A size of 0 can never become a step that stands still.
    size_t n = le16(field);
    return n < listed ? listed : n;
}

template <size_t N>
std::string text_of(const char (&field)[N]) {
    return bw_field_text(field, N);
}

}  // namespace

std::string bw_field_text(const char* text, size_t size) {
    std::string s;
    bw_field_into(s, text, size);
    return s;
}

void bw_field_into(std::string& into, const char* text, size_t size) {
    const void* nul = std::memchr(text, 0, size);
    size_t n = nul ? size_t(static_cast<const char*>(nul) - text) : size;
    // The bytes are compared as unsigned: where char is signed, those from 0x80 up would otherwise
    // count as blanks and be trimmed off the ends.
    size_t b = 0, e = n;
    while (b < e && uint8_t(text[b]) <= ' ') ++b;
    while (e > b && uint8_t(text[e - 1]) <= ' ') --e;
    into.assign(text + b, e - b);
    for (char& ch : into)
        if (uint8_t(ch) < ' ') ch = ' ';
}

bool valid_bw_id(const std::string& id) {
    if (id.empty() || id.size() > 8) return false;
    for (unsigned char ch : id) {
        bool alnum = (ch >= '0' && ch <= '9') || (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z');
        if (!alnum && !std::strchr("_-$!#%&'()@^{}~", ch)) return false;
    }
    return true;
}

// False, with info untouched, when the file cannot be read or is shorter than the header. Areas
// are added after those already in info.
bool read_bw_info(const std::string& dos_path, BwInfo& info) {
    std::string bytes;
    if (!dos::read_whole_file(dos_path, bytes) || bytes.size() < sizeof(InfHeader)) return false;
    InfHeader h;
    std::memcpy(&h, bytes.data(), sizeof h);
    info.version = h.version;
    static_assert(std::size(InfHeader{}.display_files) == std::tuple_size_v<decltype(info.display_files)>);
    for (size_t i = 0; i < info.display_files.size(); ++i)
        info.display_files[i] = display_file_name(text_of(h.display_files[i]));
    info.login_name = text_of(h.login_name);
    info.alias_name = text_of(h.alias_name);
    info.sysop = text_of(h.sysop);
    info.board_name = text_of(h.board_name);
    info.packet_id = text_of(h.packet_id);
    info.address = {le16(h.zone), le16(h.net), le16(h.node), le16(h.point)};
    info.from_to_max = h.from_to_length == 0 || h.from_to_length > 35 ? 35 : h.from_to_length;
    info.subject_max = h.subject_length == 0 || h.subject_length > 71 ? 71 : h.subject_length;
    info.uses_upl = h.uses_upl != 0 || h.version >= 3;
    info.mix_size = record_size(h.mix_size, sizeof(MixRecord));
    info.fti_size = record_size(h.fti_size, sizeof(FtiRecord));
    size_t header_size = record_size(h.header_size, sizeof(InfHeader));
    size_t area_size = record_size(h.area_size, sizeof(InfArea));
    // The first test guards the unsigned subtraction, which would wrap to a huge rest if the
    // header size lay past the file's end. A last area cut short is left out.
    for (size_t at = header_size; at <= bytes.size() && bytes.size() - at >= area_size; at += area_size) {
        InfArea a;
        std::memcpy(&a, bytes.data() + at, sizeof a);
        BwArea area;
        area.number = text_of(a.number);
        area.echo_tag = text_of(a.echo_tag);
        area.title = text_of(a.title);
        area.flags = le16(a.flags);
        area.network_type = a.network_type;
        info.areas.push_back(std::move(area));
    }
    return true;
}

std::vector<BwMix> read_bw_mix(const std::string& dos_path, size_t record_size) {
    std::vector<BwMix> mix;
    std::string bytes;
    // A smaller step would let the copy below run past the file's end, and 0 would never end the
    // loop. An unreadable file gives the same empty list as an empty one.
    if (record_size < sizeof(MixRecord) || !dos::read_whole_file(dos_path, bytes)) return mix;
    // With 250 bytes and records of 100, those at 0 and 100 are read and the last 50 bytes are
    // dropped.
    for (size_t at = 0; bytes.size() - at >= record_size; at += record_size) {
        MixRecord r;
        std::memcpy(&r, bytes.data() + at, sizeof r);
        mix.push_back({text_of(r.area_number), le16(r.messages), le32(r.fti_offset)});
    }
    return mix;
}

}  // namespace tavrin
