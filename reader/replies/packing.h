// "Pack replies": the FASTRPLY packet.
#pragma once
#include <string>
#include <vector>

namespace tavrin {

void pack_replies();
// Conferences marked in the area list to be joined or dropped at the next Pack.
bool conference_marks_waiting();
// Deletes the packed Reply files and clears every reply count and mark.
void forget_packed_replies(const std::vector<std::string>& files);

}  // namespace tavrin
