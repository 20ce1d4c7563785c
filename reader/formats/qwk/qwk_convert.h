// MESSAGES.DAT of a QWK packet into a Mail file of the reader's own format,
// so the index, the lists, the viewer and replies work on it unchanged.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/dos.h"
#include "reader/formats/qwk/qwk_control.h"
#include "reader/formats/qwk/qwk_headers.h"

namespace tavrin {

struct QwkBoardAddress {
    bool known = false;  // a board was chosen with Board
    int16_t net = 0, node = 0;
};

// What a damaged MESSAGES.DAT gave.
struct QwkDamage {
    bool damaged = false;  // cut short, or a record count that is no number
    uint32_t whole = 0;    // messages read whole
    uint32_t found = 0;    // messages found, a cut or unreadable one included
};

// Writes the Mail file: the four header lines, then one message block per
// message not marked deleted, in the order of MESSAGES.DAT. `numbers` gets
// each written message's full board number. Damaged input ends in the
// messages read so far (a message cut by the end of the file is written as
// far as it goes), told in `damage`; false only after "Error writing to file".
// `private_blocks` gets the Mail file offsets of the private messages' blocks.
bool convert_qwk_messages(dos::File& messages, dos::File& mail, const QwkControl& control,
                          const QwkLongHeaders& headers, QwkBoardAddress board, std::vector<uint32_t>& numbers,
                          QwkDamage* damage = nullptr, std::vector<uint64_t>* private_blocks = nullptr);

}  // namespace tavrin
