// Words the generated mail is made of: people, areas, subjects and text.
#pragma once
#include <string>

#include "tools/packet_generator/random.h"

namespace tavgen {

// "First Last", from a few thousand combinations, so that senders repeat.
std::string person_name(Random& r);
// The name of area number i (0-based): a list of real-looking echo names,
// numbered once they run out.
std::string area_name(int i);
// A new thread's subject.
std::string subject(Random& r);
// One word of message text.
const char* text_word(Random& r);
// A tagline or origin line to end a message with, or "".
std::string closing_line(Random& r, const std::string& area);

}  // namespace tavgen
