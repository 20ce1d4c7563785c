#include "reader/mail/text_batch.h"

#include <cstring>

#include "reader/mail/mail_format.h"
#include "reader/mail/mail_state.h"
#include "reader/mail/string_pool.h"

namespace tavrin {

TextBatch::Recent* TextBatch::recent_table() {
    // Only the builder's thread pools texts.
    static Recent* table = new Recent[kRecent]();
    return table;
}

uint64_t TextBatch::new_epoch() {
    static uint64_t epoch = 0;
    return ++epoch;
}

void TextBatch::commit(MessageIndex& index, int32_t area, int32_t position) {
    Entry& e = entries_[current_ * kSize + count_[current_]];
    e.charges_only = false;
    e.area = area;
    e.position = position;
    e.chunk = ids_chunk_ ? *ids_chunk_ : -1;
    if (generation_ != pool_.generation) {
        // The pool was freed: so were the recent texts.
        epoch_ = new_epoch();
        generation_ = pool_.generation;
    }
    for (int f = 0; f < BlockTexts::kPooled; ++f) {
        // Found only once asked for (a candidate of an earlier use may be freed).
        e.found[f] = {};
        e.sure[f] = false;
        if (!e.texts.seen[f]) continue;
        if (e.texts.known[f]) {
            e.found[f] = {e.texts.known[f], 0};
            e.sure[f] = true;
            continue;
        }
        uint32_t hash = e.texts.hash[f];
        uint32_t length = e.texts.length[f];
        const Recent& r = recent_[hash % kRecent];
        // A numbered text is a chunk's first of it: its repeats there are
        // known already, and few first ones are recent.
        if (!e.texts.id[f] && r.epoch == epoch_ && r.hash == hash && r.length == length &&
            std::memcmp(r.text, e.texts.text[f], length) == 0) {
            e.found[f] = {r.text, length};
            e.sure[f] = true;
        } else {
            // Where the text would be found is asked for now; by the time
            // the group is full it has come, and the text itself is asked for.
            prefetch_pooled(pool_, hash, e.texts.bucket[f]);
        }
    }
    committed(index);
}

void TextBatch::commit_charges(MessageIndex& index, const uint32_t (&lengths)[BlockTexts::kPooled]) {
    Entry& e = entries_[current_ * kSize + count_[current_]];
    e.charges_only = true;
    for (int f = 0; f < BlockTexts::kPooled; ++f) e.charges[f] = lengths[f];
    committed(index);
}

void TextBatch::committed(MessageIndex& index) {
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
        if (e.charges_only) continue;
        for (int f = 0; f < BlockTexts::kPooled; ++f) {
            if (e.texts.seen[f] && !e.sure[f]) e.found[f] = prefetch_pooled_text(pool_, e.texts.hash[f], e.texts.bucket[f]);
        }
    }
}

void TextBatch::resolve_group(MessageIndex& index, int group) {
    for (int i = 0; i < count_[group]; ++i) {
        const Entry& e = entries_[group * kSize + i];
        if (e.charges_only) {
            for (uint32_t length : e.charges) {
                if (length != kNoCharge) charge_pooled_text(length);
            }
            continue;
        }
        // Numbers of a chunk taken apart since are no longer the ones kept.
        std::vector<const char*>* ids = ids_ && e.chunk == *ids_chunk_ ? ids_ : nullptr;
        MessageRecord& record = index.areas[e.area].messages[e.position];
        const char** field[BlockTexts::kPooled] = {&record.from, &record.to, &record.subject};
        for (int f = 0; f < BlockTexts::kPooled; ++f) {
            if (e.sure[f]) {
                *field[f] = e.found[f].text;
                // Pooled by a lane: charged where one pool would have pooled it.
                if (e.texts.fresh[f] && !charge_pooled_text(e.texts.length[f])) *field[f] = no_memory_text();
                if (ids && e.texts.id[f] && !e.texts.known[f]) (*ids)[e.texts.id[f]] = e.found[f].text;
                continue;
            }
            // A repeat of a text of its chunk that waited here beside the
            // first of it: that one has been pooled by now.
            if (ids && e.texts.id[f]) {
                if (const char* pooled = (*ids)[e.texts.id[f]]) {
                    *field[f] = pooled;
                    continue;
                }
            }
            const char* text = pooled_text(e.texts, BlockTexts::Field(f), e.found[f]);
            *field[f] = text;
            if (e.texts.seen[f] && *text) {
                if (e.texts.id[f]) {
                    if (ids) (*ids)[e.texts.id[f]] = text;
                    continue;
                }
                uint32_t hash = e.texts.hash[f];
                recent_[hash % kRecent] = {epoch_, hash, e.texts.length[f], text};
            }
        }
    }
    count_[group] = 0;
}

}  // namespace tavrin
