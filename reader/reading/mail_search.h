// Searching the stored text of messages in their files, a large read at a
// time, for "/" in the viewer and the area list.
#pragma once
#include <cstdint>

#include "platform/dos.h"
#include "reader/mail/message_index.h"
#include "reader/reading/text_finder.h"

namespace tavrin {

// Where the text is first found at or after `begin` and before `limit`
// (-1: the end of the file), or -1. The file's position is left alone.
int64_t find_in_file(dos::File& file, int64_t begin, int64_t limit, const TextFinder& finder);
// Where the message block that starts at `offset` ends: the start of its
// Message separator, or the end of the file.
int64_t message_block_end(dos::File& file, int64_t offset);

struct TextHit {
    int32_t message = -1;  // index in the area's list; -1: not found
    int64_t offset = 0;    // of the hit, relative to the message's first line
};
// The first message of the area's list from `first` on whose text holds the
// text. An own message whose file cannot be opened is reported and passed over.
TextHit find_in_area(AreaRecord& area, int32_t first, const TextFinder& finder);

struct PacketHit {
    bool searched = true;  // false: an area's messages could not be loaded (reported)
    int32_t area = -1;     // -1: not found
    TextHit hit;
};
// The first message, in the order of the areas from `start_area` on (going
// round) and of each area's list, whose text holds the text. With every
// area's list in memory the Mail file is read once, whatever the order of
// the areas in it; in Low-memory mode area by area.
PacketHit find_in_packet_text(MessageIndex& index, int32_t start_area, const TextFinder& finder);

}  // namespace tavrin
