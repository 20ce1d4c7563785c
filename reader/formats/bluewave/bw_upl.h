// "Pack replies" for a Mail file made from a Blue Wave packet: "<id>.NEW"
// holding "<id>.UPL" (a header and one record per reply) and one text file
// per reply.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/dos.h"
#include "platform/file_time.h"
#include "reader/formats/bluewave/bw_packet.h"

namespace tavrin {

// What one record of "<id>.UPL" says.
struct UplReply {
    std::string from, to, subject;
    BwAddress destination;
    uint16_t attributes = 0;
    uint32_t unix_date = 0;
    uint32_t reply_to = 0;
    std::string text_file;
    std::string echo_tag;
    uint16_t area_flags = 0;
    uint8_t network_type = 0;
    std::string internet_address;
};

std::string upl_header_bytes(const std::string& login_name, const std::string& alias_name);
std::string upl_record_bytes(const UplReply& r);
// Seconds since 1970 of a local date and time taken as it is written.
uint32_t upl_date(const dos::FileTime& t);
// True when the Mail file's first line is "FASTMAIL BW <id>", with the id
// as written (not yet checked); the file's position is left anywhere.
bool bw_packet_id(dos::File& mail_file, std::string& id);
// Packs `files` (the Reply files of the open Mail file, in packing order)
// for the board `id`; after a successful archiver run the packed ones are
// deleted and forgotten, `files` then naming them. Reports its failures.
bool pack_bw_replies(const std::string& id, std::vector<std::string>& files);

}  // namespace tavrin
