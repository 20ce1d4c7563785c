// Conferences to join or drop, marked in the area list and kept beside the
// Mail file ("NAME.qjX") until Pack turns them into messages to the board.
#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/dos.h"
#include "reader/formats/qwk/qwk_companion.h"
#include "reader/formats/qwk/rep_packet.h"

namespace tavrin {

struct ConferenceMark {
    uint16_t conference;
    bool join;  // else drop
};

// "19900315.qvm" -> "19900315.qjm", keeping the letter case and any directory.
std::string conference_marks_name(const std::string& mail_file_name);
// Marks of a missing or damaged file: none. Lines "+ N" or "- N".
std::vector<ConferenceMark> read_conference_marks(const std::string& dos_path);
// No marks: no file. "Error writing to file" and false on failure.
bool write_conference_marks(const std::string& dos_path, const std::vector<ConferenceMark>& marks);

// The PacketFormat hooks for a Mail file made from a QWK packet.
void qwk_offered_areas(dos::File& mail_file, std::vector<std::string>& names);
void qwk_conference_marks(dos::File& mail_file, std::vector<std::pair<std::string, int>>& marks);
bool qwk_mark_conference(dos::File& mail_file, const std::string& area_name, int mark);

// For Pack: the control messages the marks ask for, as the board's DOOR.ID
// says (marks for a conference no longer listed are passed over with a
// word), and the report of them ("2 conferences to join, 1 to drop").
std::vector<RepMessage> control_messages(const QwkCompanion& c, const std::vector<ConferenceMark>& marks,
                                         const std::string& from, std::string& report);

}  // namespace tavrin
