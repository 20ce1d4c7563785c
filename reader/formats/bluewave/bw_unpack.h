// "Unpack mail" for Blue Wave packets: the packet is unpacked in a work
// directory of its own and converted into a Mail file with its companion.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace tavrin {

// "<id>.SU0" to "<id>.SA9": a day of the week and a digit, in any letter case.
bool is_bw_packet_name(const std::string& name);
// The new Mail file's name in `result`; false after a message, with the
// packet and every file of the directory as they were.
bool unpack_bw_packet(const std::string& packet, int64_t packet_size, char* result, size_t result_size);

}  // namespace tavrin
