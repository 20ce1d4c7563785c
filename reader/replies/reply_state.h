// State of the replies subsystem.
#pragma once
#include <cstdint>
#include <random>
#include <string>

#include "platform/dos.h"

namespace tavrin {

struct ReplyState {
    char reply_name[16] = {};
    dos::FilePtr quote_file;        // "tavquote.tmp" while quotes are collected
    char addressee[31] = {};
    char subject[31] = {};
    char privacy[2] = {'N', 0};
    char address[101] = {};          // of a netmail or e-mail reply
    // Taglines: the one the last signed reply took, the one chosen for the next.
    std::string last_tagline;
    std::string next_tagline;
    std::mt19937 tagline_random{std::random_device{}()};
};

}  // namespace tavrin
