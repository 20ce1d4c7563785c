// The companion file beside a Mail file made from a Blue Wave packet: what
// replies and packing need and the Mail file cannot hold (the packet id,
// the user's names, each area's echo tag, flags and network type, each
// message's board number, origin address and flags).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "reader/formats/bluewave/bw_packet.h"

namespace tavrin {

struct BwCompanionArea {
    std::string number;
    std::string echo_tag;
    std::string name;  // as the Mail file's Area lines write it
    uint16_t flags = 0;
    uint8_t network_type = 0;
};

struct BwCompanionMessage {
    uint64_t offset = 0;  // of its block in the Mail file
    uint32_t number = 0;
    BwAddress origin;
    uint16_t flags = 0;
};

struct BwCompanion {
    std::string id, board_name, login_name, alias_name;
    BwAddress address;
    size_t from_to_max = 35, subject_max = 71;
    std::vector<BwCompanionArea> areas;
    std::vector<BwCompanionMessage> messages;  // in the Mail file's order

    const BwCompanionArea* area_named(const std::string& name) const;
    // The message whose block starts at `offset`, or none.
    const BwCompanionMessage* message_at(uint64_t offset) const;
};

// Written through a temporary file and a rename; on failure shows "Error
// writing to file" and returns false.
bool write_bw_companion(const std::string& dos_path, const BwCompanion& c);
// False, without a message, when the file is missing, damaged or of
// another format; `c` is then left as it was. Without `messages` the
// message lines are not read.
bool read_bw_companion(const std::string& dos_path, BwCompanion& c, bool messages = true);
// "1:234/5" or "1:234/5.6".
std::string format_bw_address(const BwAddress& a);
// ZONE:NET/NODE[.POINT], each part a number to 65,535.
bool parse_bw_address(const std::string& text, BwAddress& a);

}  // namespace tavrin
