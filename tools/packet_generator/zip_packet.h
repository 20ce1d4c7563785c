// Packs a Mail file into a FASTMAIL packet with Info-ZIP's zip.
#pragma once
#include <string>
#include <vector>

namespace tavgen {

// Runs "zip -q -j packet mail_file" (never through a shell); false after a
// message on standard error when zip cannot be run or fails.
bool zip_packet(const std::string& packet, const std::string& mail_file);
// "zip -q -j packet files..." for a packet of several files.
bool zip_files(const std::string& packet, const std::vector<std::string>& files);

}  // namespace tavgen
