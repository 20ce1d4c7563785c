// "Pack replies": the FASTRPLY packet.
#pragma once
#include <string>
#include <vector>

namespace tavrin {

void pack_replies();
// Deletes the packed Reply files and clears every reply count and mark.
void forget_packed_replies(const std::vector<std::string>& files);

}  // namespace tavrin
