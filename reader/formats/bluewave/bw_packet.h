// The INF and MIX files of a Blue Wave packet: the board, the user, the
// areas, and where each area's messages lie in the FTI file.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace tavrin {

struct BwAddress {
    uint16_t zone = 0, net = 0, node = 0, point = 0;
};

struct BwArea {
    std::string number;    // as the INF writes it, blanks trimmed
    std::string echo_tag;
    std::string title;
    uint16_t flags = 0;
    uint8_t network_type = 0;
};

struct BwInfo {
    int version = 0;
    // The INF's welcome, news, goodbye and two more screens, by place; ""
    // where blank or no name a packet's file can have.
    std::array<std::string, 5> display_files;
    std::string login_name, alias_name, sysop, board_name, packet_id;
    BwAddress address;
    size_t from_to_max = 35, subject_max = 71;
    bool uses_upl = true;
    size_t mix_size = 14, fti_size = 186;  // as the packet has them, never smaller than listed
    std::vector<BwArea> areas;
};

struct BwMix {
    std::string area_number;
    uint16_t messages = 0;
    uint32_t fti_offset = 0;
};

// False when the file is missing or too short for its header; areas are
// read while whole records last.
bool read_bw_info(const std::string& dos_path, BwInfo& info);
// Whole records only; a missing file gives none.
std::vector<BwMix> read_bw_mix(const std::string& dos_path, size_t record_size);
// A packet id that can name a file in the current directory: 1-8 letters,
// digits or DOS name marks.
bool valid_bw_id(const std::string& id);
// A field as a header line holds it: control characters blanked, blanks
// trimmed.
std::string bw_field_text(const char* text, size_t size);
// The same into a string that keeps its memory from one message to the next.
void bw_field_into(std::string& into, const char* text, size_t size);

}  // namespace tavrin
