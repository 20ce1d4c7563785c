#include "reader/formats/qwk/qwk_format.h"

#include "reader/formats/qwk/qwk_unpack.h"
#include "reader/formats/qwk/rep_packet.h"

namespace tavrin {

const PacketFormat& qwk_format() {
    static const PacketFormat format{.packet_pattern = "*.qw?",
                                     .is_packet_name = is_qwk_packet_name,
                                     .unpack = unpack_qwk_packet,
                                     .mail_packet_id = qwk_packet_id,
                                     .pack = pack_rep_packet,
                                     .reply_rules = nullptr,
                                     .reply_address = nullptr,
                                     .board_name = nullptr};
    return format;
}

}  // namespace tavrin
