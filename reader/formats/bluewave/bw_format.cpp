#include "reader/formats/bluewave/bw_format.h"

#include "reader/formats/bluewave/bw_companion.h"
#include "reader/formats/bluewave/bw_records.h"
#include "reader/formats/bluewave/bw_unpack.h"
#include "reader/formats/bluewave/bw_upl.h"
#include "reader/formats/packet_work.h"

namespace tavrin {

namespace {

AreaReplyRules bw_reply_rules(const std::string& mail_file_name, const std::string& area_name) {
    AreaReplyRules rules;
    BwCompanion c;
    if (!read_bw_companion(companion_file_name(mail_file_name), c, false)) return rules;
    const BwCompanionArea* area = c.area_named(area_name);
    // An area the board did not list is told about when packing.
    if (!area) return rules;
    rules.may_post = (area->flags & kBwAreaPost) != 0;
    if (!(area->flags & kBwAreaNetmail)) return rules;
    if (area->network_type == kBwNetworkInternet) {
        rules.address = AreaReplyRules::Address::Email;
        rules.address_valid = [](const std::string& text) { return text.find('@') != std::string::npos; };
    } else {
        rules.address = AreaReplyRules::Address::Fidonet;
        rules.address_valid = [](const std::string& text) {
            BwAddress a;
            return parse_bw_address(text, a);
        };
    }
    return rules;
}

std::string bw_reply_address(const std::string& mail_file_name, uint64_t message_offset) {
    BwCompanion c;
    if (!read_bw_companion(companion_file_name(mail_file_name), c)) return "";
    const BwCompanionMessage* m = c.message_at(message_offset);
    return m && (m->origin.zone || m->origin.net || m->origin.node) ? format_bw_address(m->origin) : "";
}

bool bw_message_private(const std::string& mail_file_name, uint64_t message_offset) {
    BwCompanion c;
    if (!read_bw_companion(companion_file_name(mail_file_name), c)) return false;
    const BwCompanionMessage* m = c.message_at(message_offset);
    return m && (m->flags & kBwMessagePrivate);
}

// Board numbers of Blue Wave have five digits: the Mail file's own Msg No
// lines hold them whole, and the companion need not be read for them.
void bw_board_numbers(dos::File&, std::vector<uint32_t>&) {}

std::string bw_board_name(const std::string& mail_file_name) {
    BwCompanion c;
    return read_bw_companion(companion_file_name(mail_file_name), c, false) ? c.board_name : "";
}

}  // namespace

const PacketFormat& bw_format() {
    // Blue Wave names have no extension pattern of their own: every name is asked.
    static const PacketFormat format{.packet_pattern = "*.*",
                                     .is_packet_name = is_bw_packet_name,
                                     .unpack = unpack_bw_packet,
                                     .mail_packet_id = bw_packet_id,
                                     .pack = pack_bw_replies,
                                     .board_numbers = bw_board_numbers,
                                     .reply_rules = bw_reply_rules,
                                     .reply_address = bw_reply_address,
                                     .board_name = bw_board_name,
                                     .replies_back = nullptr,
                                     .message_private = bw_message_private,
                                     // Joining and dropping: "<ID>.OLC" when Blue Wave takes it.
                                     .offered_areas = nullptr,
                                     .conference_marks = nullptr,
                                     .mark_conference = nullptr};
    return format;
}

}  // namespace tavrin
