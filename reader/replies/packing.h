// "Pack replies": the FASTRPLY packet.
#pragma once

namespace tavrin {

void pack_replies();

}  // namespace tavrin
