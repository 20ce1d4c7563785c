// From, To and Subject of several stored messages, pooled together: the
// memory system then fetches their places in the pool side by side instead
// of one after another, which is most of the time of a large build. Three
// groups take turns: while one is filled, the places in the pool of the
// one before it have come and its texts are asked for, and the one before
// that, whose texts have come, is pooled.
#pragma once
#include <cstdint>
#include <vector>

#include "reader/mail/message_index.h"
#include "reader/mail/message_labels.h"
#include "reader/mail/string_pool.h"

namespace tavrin {

class TextBatch {
public:
    TextBatch() : pool_(string_pool()), generation_(pool_generation()) {}
    // Where the next block's texts go; valid until commit or the next call.
    BlockTexts& next(bool pool_texts) {
        BlockTexts& texts = entries_[current_ * kSize + count_[current_]].texts;
        texts.reset(pool_texts);
        return texts;
    }
    // The block just read (and settled by apply_block) is the record at
    // `position` of area `area`; its texts are filled in by resolve.
    // Resolves when the batch is full.
    void commit(MessageIndex& index, int32_t area, int32_t position);
    // A block whose record has its pooled texts already (a lane pooled
    // them): only the texts new to the pool, of `lengths` (kNoCharge: none),
    // wait here, to be charged to the budget where one pool would have
    // pooled them.
    static constexpr uint32_t kNoCharge = UINT32_MAX;
    void commit_charges(MessageIndex& index, const uint32_t (&lengths)[BlockTexts::kPooled]);
    // Pools every waiting text and puts it into its record.
    void resolve(MessageIndex& index);
    // Where the pooled text of each numbered text is kept (BlockTexts::id),
    // for the texts of the chunk `*chunk` names.
    void use_ids(std::vector<const char*>* ids, const int64_t* chunk) {
        ids_ = ids;
        ids_chunk_ = chunk;
    }
    // The waiting records have gone (the lists were dropped).
    void discard() {
        for (int& c : count_) c = 0;
    }

private:
    static constexpr int kSize = 16;
    static constexpr int kGroups = 3;
    struct Entry {
        bool charges_only;
        uint32_t charges[BlockTexts::kPooled];
        int32_t area;
        int32_t position;
        int64_t chunk;  // whose numbered texts it has
        PooledCandidate found[BlockTexts::kPooled];  // by prefetch_texts, or from recent_
        bool sure[BlockTexts::kPooled];              // found is the pooled text itself
        BlockTexts texts;
    };
    // Texts pooled lately, by their hash: most From and To lines name one of
    // a few hundred people, found here without a look into the pool. One
    // table serves every batch; an entry counts only for the batch (and the
    // pool) of its epoch, so a new batch needs no clearing of it.
    struct Recent {
        uint64_t epoch = 0;
        uint32_t hash = 0;
        uint32_t length = 0;
        const char* text = nullptr;
    };
    static constexpr uint32_t kRecent = 4096;
    static Recent* recent_table();
    static uint64_t new_epoch();
    void prefetch_texts(int group);
    void committed(MessageIndex& index);
    void resolve_group(MessageIndex& index, int group);
    int previous() const { return (current_ + kGroups - 1) % kGroups; }

    const StringPool& pool_;
    Entry entries_[kGroups * kSize];
    Recent* recent_ = recent_table();
    std::vector<const char*>* ids_ = nullptr;
    const int64_t* ids_chunk_ = nullptr;
    uint64_t epoch_ = new_epoch();
    uint32_t generation_ = 0;  // of the pool the recent texts are in
    int count_[kGroups] = {};
    int current_ = 0;  // the group being filled
};

}  // namespace tavrin
