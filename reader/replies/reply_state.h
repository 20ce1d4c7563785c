// State of the replies subsystem.
#pragma once
#include "platform/dos.h"

namespace tavrin {

struct ReplyState {
    char reply_name[16] = {};
    dos::FilePtr quote_file;        // "tavquote.tmp" while quotes are collected
    char addressee[31] = {};
    char subject[31] = {};
    char privacy[2] = {'N', 0};
    char address[101] = {};          // of a netmail or e-mail reply
};

}  // namespace tavrin
