// "Unpack mail" for QWK packets: the packet is unpacked in a work directory
// of its own and converted into a Mail file with its companion file.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace tavrin {

// "*.qwk" and "*.qw0" to "*.qw9", in any letter case.
bool is_qwk_packet_name(const std::string& name);
// The new Mail file's name in `result`; false after a message, with the
// packet and every file of the directory as they were.
bool unpack_qwk_packet(const std::string& packet, int64_t packet_size, char* result, size_t result_size);

}  // namespace tavrin
