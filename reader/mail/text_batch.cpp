#include "reader/mail/text_batch.h"

#include "reader/mail/string_pool.h"

namespace tavrin {

void TextBatch::commit(MessageIndex& index, int32_t area, int32_t position) {
    Entry& e = entries_[current_ * kSize + count_[current_]];
    e.area = area;
    e.position = position;
    // Found only once asked for (a candidate of an earlier use may be freed).
    for (PooledCandidate& c : e.found) c = {};
    // Where the texts would be found is asked for now; by the time the
    // group is full it has come, and the texts themselves are asked for.
    for (int f = 0; f < BlockTexts::kPooled; ++f) {
        if (e.texts.seen[f]) prefetch_pooled(e.texts.hash[f]);
    }
    if (++count_[current_] < kSize) return;
    // The group before this one has had a group's time for its places in
    // the pool: now its texts are asked for. The one before that has had a
    // group's time for those: it is pooled, and refilled.
    prefetch_texts(previous());
    int oldest = (current_ + 1) % kGroups;
    resolve_group(index, oldest);
    current_ = oldest;
}

void TextBatch::resolve(MessageIndex& index) {
    // Texts go into the pool in file order: the oldest group first.
    int oldest = (current_ + 1) % kGroups;
    prefetch_texts(previous());
    resolve_group(index, oldest);
    prefetch_texts(current_);
    resolve_group(index, previous());
    int waiting = count_[current_];
    resolve_group(index, current_);
    // The block being read (not yet committed) sits in the slot after the
    // waiting ones; it must stay the next slot to be committed.
    Entry* group = entries_ + current_ * kSize;
    if (waiting > 0 && waiting < kSize) group[0].texts = group[waiting].texts;
}

void TextBatch::prefetch_texts(int group) {
    for (int i = 0; i < count_[group]; ++i) {
        Entry& e = entries_[group * kSize + i];
        for (int f = 0; f < BlockTexts::kPooled; ++f) {
            e.found[f] = e.texts.seen[f] ? prefetch_pooled_text(e.texts.hash[f]) : PooledCandidate{};
        }
    }
}

void TextBatch::resolve_group(MessageIndex& index, int group) {
    for (int i = 0; i < count_[group]; ++i) {
        const Entry& e = entries_[group * kSize + i];
        MessageRecord& record = index.areas[e.area].messages[e.position];
        record.from = pooled_text(e.texts, BlockTexts::kFrom, e.found[BlockTexts::kFrom]);
        record.to = pooled_text(e.texts, BlockTexts::kTo, e.found[BlockTexts::kTo]);
        record.subject = pooled_text(e.texts, BlockTexts::kSubject, e.found[BlockTexts::kSubject]);
    }
    count_[group] = 0;
}

}  // namespace tavrin
