// Blue Wave packets in ("<id>.SU0" to "<id>.SA9") and "<id>.NEW" reply
// packets out.
#pragma once
#include "reader/formats/packet_format.h"

namespace tavrin {

const PacketFormat& bw_format();

}  // namespace tavrin
