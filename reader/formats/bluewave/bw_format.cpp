#include "reader/formats/bluewave/bw_format.h"

#include "reader/formats/bluewave/bw_unpack.h"
#include "reader/formats/bluewave/bw_upl.h"

namespace tavrin {

const PacketFormat& bw_format() {
    static const PacketFormat format{"*.*", is_bw_packet_name, unpack_bw_packet, bw_packet_id, pack_bw_replies};
    return format;
}

}  // namespace tavrin
