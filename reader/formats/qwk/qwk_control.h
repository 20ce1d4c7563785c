// CONTROL.DAT of a QWK packet: the board's id, the packet's date, the user
// and the list of conferences.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "reader/formats/qwk/qwk_companion.h"

namespace tavrin {

// The board's name is kept to this many characters (it titles the area list).
constexpr size_t kBoardNameMax = 60;

struct QwkControl {
    std::string board_name;  // its first line
    std::string id;
    int month = 0, day = 0, year = 0;  // four-digit year
    int hour = 0, minute = 0, second = 0;
    std::string user;
    uint32_t message_count = 0;  // as CONTROL.DAT says; not to be trusted
    std::vector<QwkConference> conferences;  // in the file's order
};

// False after "CONTROL.DAT of PACKET is damaged": a short file, a count past
// its end, a number that is not a number, a date that is no date, or an id
// that cannot name a file.
bool read_qwk_control(const std::string& dos_path, const std::string& packet, QwkControl& control);

// A field value as a header line holds it: control characters blanked,
// blanks trimmed, at most `max` characters.
std::string qwk_field_value(const char* text, size_t length, size_t max);

}  // namespace tavrin
