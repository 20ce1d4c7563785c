// State of the replies subsystem.
#pragma once
#include <cstdint>
#include <optional>
#include <random>
#include <string>

#include "platform/dos.h"

namespace tavrin {

// To and Subject of the reply form: as long as a QWK board's header lines
// carry; a format that carries less is cut when the reply is packed.
constexpr int kHeaderFieldLength = 128;

struct ReplyState {
    char reply_name[16] = {};
    dos::FilePtr quote_file;        // "tavquote.tmp" while quotes are collected
    char addressee[kHeaderFieldLength + 1] = {};
    char subject[kHeaderFieldLength + 1] = {};
    char privacy[2] = {'N', 0};
    char address[101] = {};          // of a netmail or e-mail reply
    // Taglines: the one the last signed reply took, the one chosen for the next.
    std::string last_tagline;
    std::string next_tagline;
    // Seeded when a tagline is first picked: a fresh state then costs no
    // read of the system's randomness.
    std::optional<std::mt19937> tagline_random;
};

}  // namespace tavrin
