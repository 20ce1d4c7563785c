// From, To and Subject of several stored messages, pooled together: the
// memory system then fetches their places in the pool side by side instead
// of one after another, which is most of the time of a large build. Two
// groups take turns: while one group's texts are on their way from memory,
// the group before it is pooled.
#pragma once
#include <cstdint>

#include "reader/mail/message_index.h"
#include "reader/mail/message_labels.h"

namespace tavrin {

class TextBatch {
public:
    // Where the next block's texts go; valid until commit or the next call.
    BlockTexts& next(bool pool_texts) {
        BlockTexts& texts = entries_[current_ * kSize + count_[current_]].texts;
        texts.reset(pool_texts);
        return texts;
    }
    // The block just read is the record at `position` of area `area`; its
    // texts are filled in by resolve. Resolves when the batch is full.
    void commit(MessageIndex& index, int32_t area, int32_t position);
    // Pools every waiting text and puts it into its record.
    void resolve(MessageIndex& index);
    // The waiting records have gone (the lists were dropped).
    void discard() { count_[0] = count_[1] = 0; }

private:
    static constexpr int kSize = 16;
    struct Entry {
        int32_t area;
        int32_t position;
        BlockTexts texts;
    };
    void prefetch_texts(int group) const;
    void resolve_group(MessageIndex& index, int group);

    Entry entries_[2 * kSize];
    int count_[2] = {};
    int current_ = 0;  // the group being filled; the other waits for its texts
};

}  // namespace tavrin
