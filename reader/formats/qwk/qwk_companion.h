// The companion file beside a Mail file made from a QWK packet: what packing
// a REP needs and the Mail file cannot hold (the QWK id, the board's
// conferences, each message's full board number).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "reader/formats/qwk/qwk_door.h"

namespace tavrin {

struct QwkConference {
    uint16_t number;
    std::string name;
};

// After the sections every version has, the file may go on with lines
// "Key value" for what later versions keep; a reader skips the keys it does
// not know, so the file stays readable both ways.
struct QwkCompanion {
    std::string id;
    std::vector<QwkConference> conferences;
    std::vector<uint32_t> numbers;  // each message's full board number, in the Mail file's order
    // The damaged packet the Mail file was made from, kept beside it: not to
    // be unpacked again unasked. Empty for a whole packet.
    std::string damaged_packet;
    int64_t damaged_size = 0;
    // CONTROL.DAT's name of the board, for a board the host list does not name.
    std::string board_name;
    // What the packet's DOOR.ID said of join and drop messages.
    QwkDoor door;
    // Where the blocks of the messages sent as private start in the Mail
    // file, in rising order.
    std::vector<uint64_t> private_blocks;
    bool is_private(uint64_t block_offset) const;
};

// "19900315.qvm" -> "19900315.qcm", keeping the letter case and any directory.
std::string qwk_companion_name(const std::string& mail_file_name);
// Written through a temporary file and a rename; on failure shows "Error
// writing to file", leaves no temporary file and returns false.
bool write_qwk_companion(const std::string& dos_path, const QwkCompanion& c);
// False, without a message, when the file is missing or damaged; `c` is then
// left as it was.
bool read_qwk_companion(const std::string& dos_path, QwkCompanion& c);
// A QWK id that can name a file in the current directory: 1-8 letters,
// digits or DOS name marks, first a letter.
bool valid_qwk_id(const std::string& id);

}  // namespace tavrin
