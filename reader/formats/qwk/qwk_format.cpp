#include "reader/formats/qwk/qwk_format.h"

#include "reader/formats/qwk/qwk_companion.h"
#include "reader/formats/qwk/qwk_unpack.h"
#include "reader/formats/qwk/rep_packet.h"

namespace tavrin {

namespace {

void companion_numbers(dos::File& mail_file, std::vector<uint32_t>& numbers) {
    QwkCompanion companion;
    if (read_qwk_companion(qwk_companion_name(mail_file.name()), companion)) numbers = std::move(companion.numbers);
}

}  // namespace

const PacketFormat& qwk_format() {
    static const PacketFormat format{"*.qw?",         is_qwk_packet_name, unpack_qwk_packet, qwk_packet_id,
                                     pack_rep_packet, companion_numbers};
    return format;
}

}  // namespace tavrin
