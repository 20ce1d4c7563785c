// The fixed records of a Blue Wave packet (INF, MIX, FTI) and of its reply
// packet (UPL). Every field is a byte array, so the structs have no padding
// and a little-endian number is read the same on every machine.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace tavrin {

using Le16 = uint8_t[2];
using Le32 = uint8_t[4];

// The low byte comes first: bytes 0x34, 0x12 give 0x1234.
inline uint16_t le16(const Le16& b) { return uint16_t(b[0] | b[1] << 8); }
// Each byte is widened to uint32_t before it is shifted; left as int, a top byte of 0x80 or more
// shifted by 24 would run into the sign bit.
inline uint32_t le32(const Le32& b) { return uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24; }
// The reverse of le16: 0x1234 is stored as 0x34, 0x12, the casts dropping the higher bits.
inline void put_le16(Le16& b, uint16_t v) {
    b[0] = uint8_t(v);
    b[1] = uint8_t(v >> 8);
}
inline void put_le32(Le32& b, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[i] = uint8_t(v >> (8 * i));
}
// A NUL-ended text field; a field filled to its end has no NUL.
template <size_t N>
std::string field_string(const char (&field)[N]) {
    // The count stops at N, so a 13-byte name field with no NUL gives all 13 characters, and one
    // that starts with a NUL gives an empty string.
    size_t n = 0;
    while (n < N && field[n]) ++n;
    // The length is passed because the one-argument string constructor would look for a NUL past
    // the end of a full field.
    return std::string(field, n);
}

// The start of the INF, byte for byte, so raw bytes can be copied over it without parsing. Numbers
// need le16, and texts a reader that knows the field's size, since a full field has no NUL.
struct InfHeader {
    uint8_t version;
    char display_files[5][13];
    char registration[9];
    uint8_t unused;
    char login_name[43];
    char alias_name[43];
    char password[21];
    uint8_t password_type;
    Le16 zone, net, node, point;
    char sysop[41];
    // At offset 233, an odd one: a plain uint16_t would usually be aligned to an even address and
    // shift the fields after it.
    Le16 control_flags;
    char board_name[65];
    uint8_t most_file_requests;
    Le16 is_qwk;
    uint8_t obsolete[4];
    Le16 user_flags;
    char keywords[10][21];
    char filters[10][21];
    char macros[3][80];
    Le16 netmail_flags;
    Le16 credits, debits;
    uint8_t can_forward;
    // The lengths the packet itself gives for its records. BwInfo carries the MIX and FTI ones on,
    // so longer records can still be stepped over by their true length.
    Le16 header_size;
    Le16 area_size;
    Le16 mix_size;
    Le16 fti_size;
    uint8_t uses_upl;
    uint8_t from_to_length;
    uint8_t subject_length;
    char packet_id[9];
    uint8_t file_list_type;
    uint8_t auto_macro[3];
    Le16 max_packet_size;
    uint8_t reserved[228];
};
// These checks tie the structs to the file layout: a field added, dropped or resized fails the
// build instead of shifting what is read. The offsets are sums of the fields before them, as 1 + 5
// * 13 = 66 for registration.
static_assert(sizeof(InfHeader) == 1230);
static_assert(offsetof(InfHeader, display_files) == 1);
static_assert(offsetof(InfHeader, registration) == 66);
static_assert(offsetof(InfHeader, login_name) == 76);
static_assert(offsetof(InfHeader, alias_name) == 119);
static_assert(offsetof(InfHeader, password) == 162);
static_assert(offsetof(InfHeader, password_type) == 183);
static_assert(offsetof(InfHeader, zone) == 184);
static_assert(offsetof(InfHeader, point) == 190);
static_assert(offsetof(InfHeader, sysop) == 192);
static_assert(offsetof(InfHeader, control_flags) == 233);
static_assert(offsetof(InfHeader, board_name) == 235);
static_assert(offsetof(InfHeader, most_file_requests) == 300);
static_assert(offsetof(InfHeader, is_qwk) == 301);
static_assert(offsetof(InfHeader, user_flags) == 307);
static_assert(offsetof(InfHeader, keywords) == 309);
static_assert(offsetof(InfHeader, filters) == 519);
static_assert(offsetof(InfHeader, macros) == 729);
static_assert(offsetof(InfHeader, netmail_flags) == 969);
static_assert(offsetof(InfHeader, credits) == 971);
static_assert(offsetof(InfHeader, can_forward) == 975);
static_assert(offsetof(InfHeader, header_size) == 976);
static_assert(offsetof(InfHeader, area_size) == 978);
static_assert(offsetof(InfHeader, mix_size) == 980);
static_assert(offsetof(InfHeader, fti_size) == 982);
static_assert(offsetof(InfHeader, uses_upl) == 984);
static_assert(offsetof(InfHeader, from_to_length) == 985);
static_assert(offsetof(InfHeader, subject_length) == 986);
static_assert(offsetof(InfHeader, packet_id) == 987);
static_assert(offsetof(InfHeader, file_list_type) == 996);
static_assert(offsetof(InfHeader, auto_macro) == 997);
static_assert(offsetof(InfHeader, max_packet_size) == 1000);
static_assert(offsetof(InfHeader, reserved) == 1002);

// One area as it lies in the INF. The three texts take 6 + 21 + 50 = 77 bytes, so the flags start
// at an odd offset.
struct InfArea {
    char number[6];
    char echo_tag[21];
    char title[50];
    Le16 flags;
    uint8_t network_type;
};
static_assert(sizeof(InfArea) == 80);
static_assert(offsetof(InfArea, echo_tag) == 6);
static_assert(offsetof(InfArea, title) == 27);
static_assert(offsetof(InfArea, flags) == 77);
static_assert(offsetof(InfArea, network_type) == 79);

// Area flags.
constexpr uint16_t kBwAreaScanned = 0x0001;
// When set, pack_bw_replies signs with the alias if the companion has one, else with the login
// name.
constexpr uint16_t kBwAreaAlias = 0x0002;
constexpr uint16_t kBwAreaAnyName = 0x0004;
constexpr uint16_t kBwAreaEcho = 0x0008;
// Makes a reply netmail in pack_bw_replies; the network type then decides between an Internet
// address and zone, net, node and point.
constexpr uint16_t kBwAreaNetmail = 0x0010;
constexpr uint16_t kBwAreaPost = 0x0020;
constexpr uint16_t kBwAreaNoPrivate = 0x0040;
// A reply to such an area is marked private whatever the Reply file says.
constexpr uint16_t kBwAreaNoPublic = 0x0080;
constexpr uint8_t kBwNetworkFido = 0;
constexpr uint8_t kBwNetworkInternet = 1;

// The area number has the same six bytes as in InfArea. 6 + 2 + 2 + 4 gives 14 bytes, the default
// mix_size of BwInfo.
struct MixRecord {
    char area_number[6];
    Le16 messages;
    Le16 personal;
    Le32 fti_offset;
};
static_assert(sizeof(MixRecord) == 14);
static_assert(offsetof(MixRecord, messages) == 6);
static_assert(offsetof(MixRecord, personal) == 8);
static_assert(offsetof(MixRecord, fti_offset) == 10);

// The From, To and Subject fields are one byte longer than the default limits in BwInfo, 35 and
// 71, which leaves room for the NUL.
struct FtiRecord {
    char from[36];
    char to[36];
    char subject[72];
    char date[20];
    Le16 number;
    Le16 reply_to;
    Le16 reply_at;
    Le32 text_offset;
    Le32 text_length;
    Le16 flags;
    Le16 origin_zone, origin_net, origin_node;
};
static_assert(sizeof(FtiRecord) == 186);
static_assert(offsetof(FtiRecord, to) == 36);
static_assert(offsetof(FtiRecord, subject) == 72);
static_assert(offsetof(FtiRecord, date) == 144);
static_assert(offsetof(FtiRecord, number) == 164);
static_assert(offsetof(FtiRecord, reply_to) == 166);
static_assert(offsetof(FtiRecord, reply_at) == 168);
static_assert(offsetof(FtiRecord, text_offset) == 170);
static_assert(offsetof(FtiRecord, text_length) == 174);
static_assert(offsetof(FtiRecord, flags) == 178);
static_assert(offsetof(FtiRecord, origin_zone) == 180);
static_assert(offsetof(FtiRecord, origin_node) == 184);

constexpr uint16_t kBwMessagePrivate = 0x0001;

// Filled by upl_header_bytes and read back by take_earlier_replies. header_size and record_size
// tell where the first record starts and how far apart the records lie.
struct UplHeader {
    char registration[10];
    char version_text[20];  // each byte + 10
    uint8_t major, minor;
    char reader_name[80];
    Le16 header_size;
    Le16 record_size;
    char login_name[44];
    char alias_name[44];
    char tear_line_name[16];
    uint8_t compression_type, flags, not_registered;
    uint8_t reserved[33];
};
static_assert(sizeof(UplHeader) == 256);
static_assert(offsetof(UplHeader, version_text) == 10);
static_assert(offsetof(UplHeader, major) == 30);
static_assert(offsetof(UplHeader, reader_name) == 32);
static_assert(offsetof(UplHeader, header_size) == 112);
static_assert(offsetof(UplHeader, record_size) == 114);
static_assert(offsetof(UplHeader, login_name) == 116);
static_assert(offsetof(UplHeader, alias_name) == 160);
static_assert(offsetof(UplHeader, tear_line_name) == 204);
static_assert(offsetof(UplHeader, compression_type) == 220);
static_assert(offsetof(UplHeader, reserved) == 223);

// One reply; its text is a separate file of the packet, named in text_file. With the sizes written
// here the second record starts at 256 + 320 = 576.
struct UplRecord {
    char from[36];
    char to[36];
    char subject[72];
    Le16 zone, net, node, point;
    Le16 attributes;
    Le16 netmail_attributes;
    Le32 unix_date;
    Le32 reply_to;
    char text_file[13];
    char echo_tag[21];
    Le16 area_flags;
    char attached_file[13];
    uint8_t reader_use[6];
    uint8_t network_type;
    char internet_address[100];
};
static_assert(sizeof(UplRecord) == 320);
static_assert(offsetof(UplRecord, to) == 36);
static_assert(offsetof(UplRecord, subject) == 72);
static_assert(offsetof(UplRecord, zone) == 144);
static_assert(offsetof(UplRecord, point) == 150);
static_assert(offsetof(UplRecord, attributes) == 152);
static_assert(offsetof(UplRecord, netmail_attributes) == 154);
static_assert(offsetof(UplRecord, unix_date) == 156);
static_assert(offsetof(UplRecord, reply_to) == 160);
static_assert(offsetof(UplRecord, text_file) == 164);
static_assert(offsetof(UplRecord, echo_tag) == 177);
static_assert(offsetof(UplRecord, area_flags) == 198);
static_assert(offsetof(UplRecord, attached_file) == 200);
static_assert(offsetof(UplRecord, reader_use) == 213);
static_assert(offsetof(UplRecord, network_type) == 219);
static_assert(offsetof(UplRecord, internet_address) == 220);

// Reply attributes.
constexpr uint16_t kUplPrivate = 0x0002;
// The same value as kBwAreaNetmail, but the two sets differ: 0x0002 means alias for an area and
// private for a reply, so flags can't be copied across.
constexpr uint16_t kUplNetmail = 0x0010;
constexpr uint16_t kUplIsReply = 0x0020;

}  // namespace tavrin
