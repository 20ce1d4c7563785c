// The FTI and DAT files of a Blue Wave packet into a Mail file of the
// reader's own format, area by area as the MIX file lists them.
#pragma once
#include <vector>

#include "platform/dos.h"
#include "platform/file_time.h"
#include "reader/formats/bluewave/bw_companion.h"
#include "reader/formats/bluewave/bw_packet.h"

namespace tavrin {

// What a 0x8D byte (an editor's soft line end) becomes.
enum class SoftLineEnds { Break, Join, Show };

struct BwConvertOptions {
    dos::FileTime packet_time{};  // for a date text that cannot be read
    SoftLineEnds soft_line_ends = SoftLineEnds::Break;
};

// The areas' names in the Mail file, in the INF's order: the title (the
// echo tag when it has none), with the area's number after a name used
// before.
std::vector<std::string> bw_area_names(const BwInfo& info);

// Writes the Mail file and fills the companion's areas and messages.
// Damaged input ends in what could be read; false only after "Error
// writing to file".
bool convert_bw_packet(const BwInfo& info, const std::vector<BwMix>& mix, dos::File& fti, dos::File& dat,
                       dos::File& mail, const BwConvertOptions& options, BwCompanion& companion);

}  // namespace tavrin
