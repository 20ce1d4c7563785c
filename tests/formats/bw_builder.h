// Builds the four files of small Blue Wave packets for tests: INF, MIX, FTI
// and DAT, with every record size as a board may give it.
#pragma once
#include <cstring>
#include <string>
#include <vector>

#include "reader/formats/bluewave/bw_records.h"

namespace testing_support {

// Turns a plain description of a packet into the bytes of its four files. A test fills a
// BwTestPacket with areas and messages, and build_bw_packet lays out the header and area records,
// then goes through the messages once, adding to the MIX, FTI and DAT together. Offsets are simply
// the lengths the FTI and DAT strings have reached, so a record has to take its offset before its
// own bytes are added. The result stays in memory as strings, which a test may cut or patch before
// writing them.
struct BwTestArea {
    std::string number, tag, title;
    uint16_t flags = tavrin::kBwAreaPost | tavrin::kBwAreaEcho;
    uint8_t network = 0;
};

struct BwTestMessage {
    std::string area;  // its number
    std::string from = "Second User", to = "First User", subject = "Meeting";
    std::string date = "14 Mar 90  09:30:00";
    uint16_t number = 17;
    std::string text = " Text of the message.\r";  // with its first blank
    uint16_t flags = 0;
    uint16_t zone = 0, net = 0, node = 0;
};

struct BwTestPacket {
    std::string id = "VERT";
    std::string login = "First User", alias = "Firstie", board = "Vertrauen";
    uint16_t zone = 1, net = 234, node = 5, point = 0;
    uint8_t from_to_length = 0, subject_length = 0;
    std::vector<std::string> display_files;  // the header's five, in order; 13 bytes fill one
    std::vector<BwTestArea> areas;
    std::vector<BwTestMessage> messages;  // area by area, as the MIX will list them
    // The sizes the INF gives (0: the field left 0) and the bytes each record
    // really has beyond the listed size.
    uint16_t header_size = 0, area_size = 0, mix_size = 0, fti_size = 0;
    size_t header_extra = 0, area_extra = 0, mix_extra = 0, fti_extra = 0;
};

struct BwTestFiles {
    std::string inf, mix, fti, dat;
};

// The record must be zeroed first: only the bytes of the text are copied, and a text of N bytes or
// more fills the field with no NUL after it.
template <size_t N>
void put_field(char (&field)[N], const std::string& s) {
    std::memcpy(field, s.data(), std::min(N, s.size()));
}

// The filler is 'x' and not NUL, so that a reader that takes it for part of a record shows it in
// its output.
inline std::string bytes_of(const void* p, size_t n, size_t extra) {
    return std::string(static_cast<const char*>(p), n) + std::string(extra, 'x');
}

inline BwTestFiles build_bw_packet(const BwTestPacket& p) {
    using namespace tavrin;
    BwTestFiles f;
    InfHeader h;
    std::memset(&h, 0, sizeof h);
    h.version = 3;
    for (size_t i = 0; i < p.display_files.size() && i < 5; ++i) put_field(h.display_files[i], p.display_files[i]);
    put_field(h.login_name, p.login);
    put_field(h.alias_name, p.alias);
    put_field(h.board_name, p.board);
    put_field(h.packet_id, p.id);
    put_le16(h.zone, p.zone);
    put_le16(h.net, p.net);
    put_le16(h.node, p.node);
    put_le16(h.point, p.point);
    put_le16(h.header_size, p.header_size);
    put_le16(h.area_size, p.area_size);
    put_le16(h.mix_size, p.mix_size);
    put_le16(h.fti_size, p.fti_size);
    h.uses_upl = 1;
    h.from_to_length = p.from_to_length;
    h.subject_length = p.subject_length;
    f.inf = bytes_of(&h, sizeof h, p.header_extra);
    for (const BwTestArea& a : p.areas) {
        InfArea r;
        std::memset(&r, 0, sizeof r);
        put_field(r.number, a.number);
        put_field(r.echo_tag, a.tag);
        put_field(r.title, a.title);
        put_le16(r.flags, a.flags);
        r.network_type = a.network;
        f.inf += bytes_of(&r, sizeof r, p.area_extra);
    }
    size_t i = 0;
    // Each turn makes one MIX record for a run of messages with the same area. Areas 5, 5, 7, 9, 1
    // give four records with counts 2, 1, 1, 1; an area that comes back later gets a second
    // record.
    while (i < p.messages.size()) {
        MixRecord m;
        std::memset(&m, 0, sizeof m);
        put_field(m.area_number, p.messages[i].area);
        put_le32(m.fti_offset, uint32_t(f.fti.size()));
        uint16_t count = 0;
        // The area is compared with what the field holds, read up to six bytes since a full field
        // has no NUL.
        for (; i < p.messages.size() && p.messages[i].area == std::string(m.area_number, strnlen(m.area_number, 6));
             ++i, ++count) {
            const BwTestMessage& t = p.messages[i];
            FtiRecord r;
            std::memset(&r, 0, sizeof r);
            put_field(r.from, t.from);
            put_field(r.to, t.to);
            put_field(r.subject, t.subject);
            put_field(r.date, t.date);
            put_le16(r.number, t.number);
            // The default text has 22 bytes, so a second such message gets offset 22.
            put_le32(r.text_offset, uint32_t(f.dat.size()));
            put_le32(r.text_length, uint32_t(t.text.size()));
            put_le16(r.flags, t.flags);
            put_le16(r.origin_zone, t.zone);
            put_le16(r.origin_net, t.net);
            put_le16(r.origin_node, t.node);
            f.dat += t.text;
            f.fti += bytes_of(&r, sizeof r, p.fti_extra);
        }
        put_le16(m.messages, count);
        f.mix += bytes_of(&m, sizeof m, p.mix_extra);
    }
    return f;
}

}  // namespace testing_support
