#include "reader/formats/qwk/qwk_format.h"

#include "reader/formats/qwk/qwk_unpack.h"
#include "reader/formats/qwk/rep_packet.h"

namespace tavrin {

const PacketFormat& qwk_format() {
    static const PacketFormat format{"*.qw?", is_qwk_packet_name, unpack_qwk_packet, qwk_packet_id, pack_rep_packet};
    return format;
}

}  // namespace tavrin
