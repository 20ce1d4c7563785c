// What the two message-block readers (through the Line buffer, and the
// index builder's scanner) share: the separator test and the label lines.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "reader/mail/mail_format.h"
#include "reader/mail/message_index.h"
#include "reader/mail/string_pool.h"

namespace tavrin {

// Where the lookup hash of each From, To or Subject text leads in a table
// the texts are looked up in later: the place is fetched into the
// processor's cache as soon as the text's line is read, while the rest of
// the block is read. Kept up to date by the table's owner as it grows.
struct TextHint {
    const char* slots = nullptr;  // none: nothing to fetch
    uint32_t mask = 0;            // the slot of a hash is hash & mask
    uint32_t slot_size = 0;

    void fetch(uint32_t hash) const {
        if (slots) __builtin_prefetch(slots + size_t(hash & mask) * slot_size);
    }
};

// What the label lines of the block being read say, put into the Scratch
// message and the Current area name once the block has ended (a later label
// line replaces an earlier one), and From, To and Subject pooled then: the
// memory system can fetch their places in the pool meanwhile.
struct BlockTexts {
    enum Field { kFrom, kTo, kSubject, kArea, kMsgNo, kFields };
    static constexpr int kPooled = 3;  // From, To and Subject
    bool pool_texts = true;
    const TextHint* hint = nullptr;  // kept by reset
    bool started = false;  // a block was begun
    uint32_t offset = 0;   // of its first line
    uint32_t line_count = 0;
    bool seen[kFields] = {};
    uint32_t length[kFields] = {};
    uint32_t hash[kPooled] = {};
    bool hashed[kPooled] = {};  // hash is that of the text (worked out for the hint)
    // pool_bucket, when the reader worked it out (most texts are pooled already).
    static constexpr uint32_t kNoBucket = UINT32_MAX;
    uint32_t bucket[kPooled] = {kNoBucket, kNoBucket, kNoBucket};
    // A text's number among the distinct texts of a build's chunks (0:
    // none), and the pooled text when one of that number is pooled already:
    // a repeat is then taken without a look into the pool.
    uint32_t id[kPooled] = {};
    const char* known[kPooled] = {};
    // The known text went into the pool with this block, and its memory is
    // still to be charged to the budget.
    bool fresh[kPooled] = {};
    // Worked out from the values by settle, once the block has ended.
    bool settled = false;
    bool to_user = false;
    uint32_t number = 0;
    uint16_t date = 0;
    // Last: the fields before it share a few cache lines, and most texts
    // are never copied here (they are pooled already).
    char text[kFields][kLineBufferSize];  // the values after the labels

    void reset(bool pool) {
        pool_texts = pool;
        started = false;
        settled = false;
        for (bool& s : seen) s = false;
        for (int f = 0; f < kPooled; ++f) {
            id[f] = 0;
            known[f] = nullptr;
            fresh[f] = false;
            bucket[f] = kNoBucket;
            hashed[f] = false;
        }
    }
    // The lookup hashes of the texts to be pooled, the number and date, and
    // whether the block is to `user_name` (a User name's kNameMax + 1 bytes).
    // Needs nothing else, so a reading thread of its own can do it.
    void settle(const char* user_name);
};

// Where a block's labels go: the reader's own Scratch message and Current
// area name, as reader_target gives them.
struct BlockTarget {
    MessageRecord* record;
    char* area_name;        // room for kNameMax characters
    const char* user_name;  // as the User name: kNameMax + 1 bytes
};
constexpr size_t kNameMax = 100;  // Current area name and User name hold 100 characters
BlockTarget reader_target();

// Whether a trimmed line of `length` characters is the Message separator.
bool separator_line(const char* text, int length);
// Keeps the value of a trimmed header line (not necessarily zero-ended) in
// `texts`; false when the line matches no label.
bool take_label(const char* text, int length, BlockTexts& texts);
// Puts an ended block into `target` (settling it first if need be): its
// offset, line count and flags, the number and date, the Current area name;
// From, To and Subject "<none>" (the pool's texts come later). Nothing when
// no block was begun.
void apply_block(BlockTexts& texts, const BlockTarget& target);
// Puts the value of an Area line into `area_name` (room for kNameMax
// characters); false when it held that name already.
bool take_area_name(char* area_name, const char* value, size_t length);
// The pooled text of a field: "<none>" when the block had no such line, ""
// when the pool had no memory for it.
// `candidate`, if any, as prefetch_pooled_text gave it.
const char* pooled_text(const BlockTexts& texts, BlockTexts::Field field, PooledCandidate candidate = {});
// apply_block into the reader's own, and the Scratch message's From, To and
// Subject from the pool ("<none>" when texts are not pooled).
void finish_block(BlockTexts& texts);

}  // namespace tavrin
