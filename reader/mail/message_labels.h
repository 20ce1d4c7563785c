// What the two message-block readers (through the Line buffer, and the
// index builder's scanner) share: the separator test and the label lines.
#pragma once
#include <cstdint>

#include "reader/mail/mail_format.h"

namespace tavrin {

// From, To and Subject of the block being read, pooled once the block has
// ended: the memory system can fetch their places in the pool while the
// rest of the block is read, and a later label line replaces an earlier one.
struct BlockTexts {
    enum Field { kFrom, kTo, kSubject, kFields };
    bool pool_texts = true;
    bool started = false;  // a block was begun: the Scratch message was reset
    bool seen[kFields] = {};
    uint32_t length[kFields] = {};
    uint32_t hash[kFields] = {};
    char text[kFields][kLineBufferSize];

    void reset(bool pool) {
        pool_texts = pool;
        started = false;
        seen[kFrom] = seen[kTo] = seen[kSubject] = false;
    }
};

// Whether a trimmed line of `length` characters is the Message separator.
bool separator_line(const char* text, int length);
// Takes the value of a trimmed header line (not necessarily zero-ended)
// into the Scratch message, the Current area name or `texts`; false when the
// line matches no label.
bool take_label(const char* text, int length, BlockTexts& texts);
// The pooled text of a field: "<none>" when the block had no such line, ""
// when the pool had no memory for it.
const char* pooled_text(const BlockTexts& texts, BlockTexts::Field field);
// Gives the Scratch message its From, To and Subject at the end of a block
// (nothing when no block was begun).
void finish_block(const BlockTexts& texts);

}  // namespace tavrin
