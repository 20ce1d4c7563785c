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
    // The welcome, news and goodbye files named after the conferences; ""
    // where the line is missing, blank, or no name a packet's file can have.
    std::string welcome_file, news_file, goodbye_file;
};

// False after "CONTROL.DAT of PACKET is damaged": a short file, a count past
// its end, a number that is not a number, a date that is no date, or an id
// that cannot name a file.
bool read_qwk_control(const std::string& dos_path, const std::string& packet, QwkControl& control);

// A welcome, news or goodbye line of CONTROL.DAT as a file name, or "": a
// name with a directory part, "..", or no DOS 8.3 shape is outside input
// the reader never follows.
std::string qwk_display_file_name(const std::string& line);

// A field value as a header line holds it: control characters blanked,
// blanks trimmed, at most `max` characters.
std::string qwk_field_value(const char* text, size_t length, size_t max);

}  // namespace tavrin
