#include "reader/mail/text_batch.h"

#include "reader/mail/string_pool.h"

namespace tavrin {

void TextBatch::commit(MessageIndex& index, int32_t area, int32_t position) {
    Entry& e = entries_[count_];
    e.area = area;
    e.position = position;
    if (++count_ == kSize) resolve(index);
}

void TextBatch::resolve(MessageIndex& index) {
    // The places were asked for when the labels were read; now the texts.
    for (int i = 0; i < count_; ++i) {
        const BlockTexts& t = entries_[i].texts;
        for (int f = 0; f < BlockTexts::kFields; ++f) {
            if (t.seen[f]) prefetch_pooled_text(t.hash[f]);
        }
    }
    for (int i = 0; i < count_; ++i) {
        const Entry& e = entries_[i];
        MessageRecord& record = index.areas[e.area].messages[e.position];
        record.from = pooled_text(e.texts, BlockTexts::kFrom);
        record.to = pooled_text(e.texts, BlockTexts::kTo);
        record.subject = pooled_text(e.texts, BlockTexts::kSubject);
    }
    // The block being read (not yet committed) sits in the slot after the
    // waiting ones; it must stay the next slot to be committed.
    if (count_ > 0 && count_ < kSize) entries_[0].texts = entries_[count_].texts;
    count_ = 0;
}

}  // namespace tavrin
