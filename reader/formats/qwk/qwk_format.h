// QWK packets in ("*.qwk", "*.qw0" to "*.qw9") and REP packets out.
#pragma once
#include "reader/formats/packet_format.h"

namespace tavrin {

const PacketFormat& qwk_format();

}  // namespace tavrin
