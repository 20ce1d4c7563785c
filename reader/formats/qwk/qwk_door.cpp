/*
 * Reads the key=value lines of the door file into a QwkDoor, from which qwk_control_target then
 * picks the addressee of a join or drop message.
 */
#include "reader/formats/qwk/qwk_door.h"

#include "platform/ascii_case.h"
#include "platform/dos.h"
#include "reader/formats/qwk/qwk_lines.h"

namespace tavrin {

namespace {

constexpr const char* kSynchronetControl = "SBBS";
// A name the To field holds whole.
constexpr size_t kControlNameMost = 25;

std::string upper(std::string s) {
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    return s;
}

}  // namespace

QwkDoor read_qwk_door(const std::string& dos_path) {
    QwkDoor door;
    dos::FilePtr f = dos::open_file(dos_path, "rb");
    if (!f) return door;
    // Set once the file opens, whatever it holds, so even an empty file rules out the SBBS
    // fallback below.
    door.present = true;
    std::string line;
    for (int n = 0; n < 1000 && read_qwk_line(*f, line); ++n) {
        size_t eq = line.find('=');
        if (eq == std::string::npos) continue;
        std::string key = upper(trimmed(line.substr(0, eq)));
        std::string value = trimmed(line.substr(eq + 1));
        if (key == "CONTROLNAME" && !value.empty()) {
            bool printable = true;
            for (unsigned char c : value) printable = printable && c >= 0x20 && c != 0x7F;
            if (printable) door.control_name = value.substr(0, kControlNameMost);
        } else if (key == "CONTROLTYPE") {
            // CONTROLTYPE may stand on several lines: each sets its own flag and none clears the
            // other, so ADD and DROP can both hold.
            std::string type = upper(value);
            if (type == "ADD") door.add = true;
            if (type == "DROP") door.drop = true;
        }
    }
    return door;
}

bool qwk_control_target(const QwkDoor& door, bool join, std::string& to) {
    if (!door.present) {
        to = kSynchronetControl;
        return true;
    }
    // With a door file present, both a name and the matching type are needed; on false `to` keeps
    // its old content.
    if (door.control_name.empty() || !(join ? door.add : door.drop)) return false;
    to = door.control_name;
    return true;
}

}  // namespace tavrin
