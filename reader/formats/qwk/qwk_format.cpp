/*
 * Gathers the QWK functions into one PacketFormat table, through which the format is used. Most
 * entries point straight at functions of the other QWK and REP sources. The adapters defined here
 * derive the companion's name from the Mail file's name and read it anew on each call, so they
 * share no state.
 */
#include "reader/formats/qwk/qwk_format.h"

#include "reader/formats/qwk/qwk_companion.h"
#include "reader/formats/qwk/qwk_conference_marks.h"
#include "reader/formats/qwk/qwk_unpack.h"
#include "reader/formats/qwk/rep_packet.h"
#include "reader/formats/qwk/rep_take_back.h"

namespace tavrin {

namespace {

void companion_numbers(dos::File& mail_file, std::vector<uint32_t>& numbers) {
    QwkCompanion companion;
    // The vector is replaced only after a successful read; otherwise the caller keeps the numbers
    // it passed in.
    if (read_qwk_companion(qwk_companion_name(mail_file.name()), companion)) numbers = std::move(companion.numbers);
}

std::string companion_board_name(const std::string& mail_file_name) {
    QwkCompanion companion;
    return read_qwk_companion(qwk_companion_name(mail_file_name), companion) ? companion.board_name : "";
}

bool companion_private(const std::string& mail_file_name, uint64_t message_offset) {
    QwkCompanion companion;
    // An unreadable companion gives false, the same answer as for a message that is not private.
    return read_qwk_companion(qwk_companion_name(mail_file_name), companion) && companion.is_private(message_offset);
}

}  // namespace

const PacketFormat& qwk_format() {
    // Built on the first call and shared by later ones. Designated initializers must follow the
    // order in which PacketFormat declares its fields.
    static const PacketFormat format{.packet_pattern = "*.qw?",
                                     .is_packet_name = is_qwk_packet_name,
                                     .unpack = unpack_qwk_packet,
                                     .mail_packet_id = qwk_packet_id,
                                     .pack = pack_rep_packet,
                                     .board_numbers = companion_numbers,
                                     .reply_rules = nullptr,
                                     .reply_address = nullptr,
                                     .board_name = companion_board_name,
                                     .replies_back = take_rep_replies_back,
                                     .message_private = companion_private,
                                     .offered_areas = qwk_offered_areas,
                                     .conference_marks = qwk_conference_marks,
                                     .mark_conference = qwk_mark_conference};
    return format;
}

}  // namespace tavrin
