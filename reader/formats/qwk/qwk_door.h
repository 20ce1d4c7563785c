// DOOR.ID of a QWK packet: whether the board's mail door takes messages
// that join or drop conferences, and to whom they go.
#pragma once
#include <string>

namespace tavrin {

struct QwkDoor {
    bool present = false;       // the packet had a DOOR.ID
    std::string control_name;   // CONTROLNAME, the To of a join or drop message
    bool add = false, drop = false;  // CONTROLTYPE = ADD, = DROP
};

// What can be read of it; odd lines are passed over. A missing file leaves
// `present` false.
QwkDoor read_qwk_door(const std::string& dos_path);
// How a board is asked: the door's own way, or (without DOOR.ID) the
// Synchronet one, a message to "SBBS". False when it takes no such message.
bool qwk_control_target(const QwkDoor& door, bool join, std::string& to);

}  // namespace tavrin
