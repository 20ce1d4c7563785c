#include "reader/mail/text_batch.h"

#include "reader/mail/string_pool.h"

namespace tavrin {

void TextBatch::commit(MessageIndex& index, int32_t area, int32_t position) {
    Entry& e = entries_[current_ * kSize + count_[current_]];
    e.area = area;
    e.position = position;
    e.texts.find_hashes();
    // Where the texts would be found is asked for now; by the time the
    // group is full it has come, and the texts themselves are asked for.
    for (int f = 0; f < BlockTexts::kPooled; ++f) {
        if (e.texts.seen[f]) prefetch_pooled(e.texts.hash[f]);
    }
    if (++count_[current_] < kSize) return;
    // Their places in the pool were asked for as they were committed; now
    // the texts. The other group's have had a group's time to arrive.
    prefetch_texts(current_);
    current_ ^= 1;
    resolve_group(index, current_);
}

void TextBatch::resolve(MessageIndex& index) {
    // The older group first: texts go into the pool in file order.
    prefetch_texts(current_);
    resolve_group(index, current_ ^ 1);
    int waiting = count_[current_];
    resolve_group(index, current_);
    // The block being read (not yet committed) sits in the slot after the
    // waiting ones; it must stay the next slot to be committed.
    Entry* group = entries_ + current_ * kSize;
    if (waiting > 0 && waiting < kSize) group[0].texts = group[waiting].texts;
}

void TextBatch::prefetch_texts(int group) const {
    for (int i = 0; i < count_[group]; ++i) {
        const BlockTexts& t = entries_[group * kSize + i].texts;
        for (int f = 0; f < BlockTexts::kPooled; ++f) {
            if (t.seen[f]) prefetch_pooled_text(t.hash[f]);
        }
    }
}

void TextBatch::resolve_group(MessageIndex& index, int group) {
    for (int i = 0; i < count_[group]; ++i) {
        const Entry& e = entries_[group * kSize + i];
        MessageRecord& record = index.areas[e.area].messages[e.position];
        record.from = pooled_text(e.texts, BlockTexts::kFrom);
        record.to = pooled_text(e.texts, BlockTexts::kTo);
        record.subject = pooled_text(e.texts, BlockTexts::kSubject);
    }
    count_[group] = 0;
}

}  // namespace tavrin
