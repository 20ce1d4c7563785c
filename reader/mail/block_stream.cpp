/*
 * Reads message blocks ahead on a worker thread and hands them to the builder through a ring of
 * batches. The worker fills a batch without the lock, then marks it full under the mutex; the
 * builder unpacks it, again without the lock, and clears the mark when it moves on. Both sides go
 * round the ring in the same order, so blocks arrive in file order. The worker must be joined
 * before the builder's side touches the scanner or file.
 */
#include "reader/mail/block_stream.h"

#include <cstring>

#include "platform/worker_thread.h"

namespace tavrin {

namespace {

// A block as it travels, settled: this, then the values seen but the
// Msg No line's (its number and date are here), one after another.
struct Packed {
    // File position after this block, which lets hand_back() undo the reading ahead.
    int64_t end;
    uint32_t offset;
    uint32_t line_count;
    uint32_t hash[BlockTexts::kPooled];
    uint32_t number;
    uint16_t date;
    uint8_t started;
    uint8_t found;
    uint8_t to_user;
    uint8_t length[BlockTexts::kFields];  // 0xFF: no such line
};
constexpr uint8_t kUnseen = 0xFF;
static_assert(kLineBufferSize - 1 < kUnseen, "a value's length fits a byte");
constexpr size_t kLargest = sizeof(Packed) + BlockTexts::kFields * kLineBufferSize;

size_t pack(unsigned char* out, const BlockTexts& t, bool found, int64_t end) {
    Packed p{end, t.offset, t.line_count, {t.hash[0], t.hash[1], t.hash[2]}, t.number, t.date,
             uint8_t(t.started), uint8_t(found), uint8_t(t.to_user), {}};
    size_t n = sizeof p;
    for (int f = 0; f < BlockTexts::kFields; ++f) {
        // A Msg No line that was seen gets length 0, which keeps it distinct from a missing one at
        // 0xFF.
        p.length[f] = t.seen[f] ? uint8_t(f == BlockTexts::kMsgNo ? 0 : t.length[f]) : kUnseen;
        if (!t.seen[f] || f == BlockTexts::kMsgNo) continue;
        std::memcpy(out + n, t.text[f], t.length[f]);
        n += t.length[f];
    }
    // Copied last, once the lengths are filled in, and by memcpy because records follow each other
    // without padding, at any alignment.
    std::memcpy(out, &p, sizeof p);
    return n;
}

}  // namespace

BlockStream::BlockStream(dos::File& file, int64_t start, const char* user_name)
    : file_(file), scanner_(file, start), user_name_(user_name), end_(start) {
    // Without a thread the blocks are read when asked for.
    platform::start_worker(thread_, [this] { run(); }, "tavrin-scan");
}

BlockStream::~BlockStream() { stop(); }

void BlockStream::run() {
    auto texts = std::make_unique<BlockTexts>();
    for (int i = 0;; i = (i + 1) % kBatches) {
        Batch& batch = batches_[i];
        {
            std::unique_lock lock(mutex_);
            // Waits here once all 16 batches are full, which holds the reading ahead to 1 MiB.
            changed_.wait(lock, [&] { return stopping_ || !batch.full; });
            if (stopping_) return;
        }
        // The batch is this side's until it is handed over; a small file
        // needs only the first.
        if (!batch.bytes) batch.bytes.reset(new unsigned char[kBatchSize]);
        size_t used = 0;
        bool found = true;
        // Stops while the largest possible block still fits, so pack() needs no bounds check. The
        // block that reports the end is packed too, as the builder learns of the end from it.
        while (found && used + kLargest <= kBatchSize) {
            texts->reset(true);
            found = scanner_.read_block(*texts);
            if (texts->started) texts->settle(user_name_);
            used += pack(batch.bytes.get() + used, *texts, found, scanner_.position());
        }
        std::lock_guard lock(mutex_);
        batch.used = used;
        batch.full = true;
        changed_.notify_all();
        if (!found || stopping_) return;
    }
}

bool BlockStream::read_block(BlockTexts& texts) {
    if (ended_) return false;
    // A worker that has finished stays joinable until stop(), so the batches it left are still
    // taken.
    if (!thread_.joinable()) {
        bool found = scanner_.read_block(texts);
        end_ = scanner_.position();
        ended_ = !found;
        return found;
    }
    // The used-up batch is given back before the wait, or a worker held up by a full ring could
    // never go on.
    if (taking_ < 0 || at_ == batches_[taking_].used) {
        std::unique_lock lock(mutex_);
        if (taking_ >= 0) {
            batches_[taking_].full = false;
            changed_.notify_all();
        }
        taking_ = (taking_ + 1) % kBatches;
        at_ = 0;
        changed_.wait(lock, [&] { return batches_[taking_].full; });
    }
    const unsigned char* in = batches_[taking_].bytes.get() + at_;
    Packed p;
    std::memcpy(&p, in, sizeof p);
    size_t n = sizeof p;
    texts.started = p.started;
    texts.offset = p.offset;
    texts.line_count = p.line_count;
    texts.settled = true;
    texts.to_user = p.to_user;
    texts.number = p.number;
    texts.date = p.date;
    for (int f = 0; f < BlockTexts::kPooled; ++f) texts.hash[f] = p.hash[f];
    for (int f = 0; f < BlockTexts::kFields; ++f) {
        bool seen = p.length[f] != kUnseen;
        size_t length = seen ? p.length[f] : 0;
        // Without pooling, From and Subject are not wanted (To is, for its flag).
        texts.seen[f] = seen && (texts.pool_texts || (f != BlockTexts::kFrom && f != BlockTexts::kSubject));
        if (texts.seen[f]) {
            texts.length[f] = uint32_t(length);
            std::memcpy(texts.text[f], in + n, length);
        }
        // Steps over unwanted values too, or the next one would be read from the wrong place.
        n += length;
    }
    at_ += n;
    end_ = p.end;
    ended_ = !p.found;
    return p.found;
}

void BlockStream::stop() {
    if (thread_.joinable()) {
        {
            std::lock_guard lock(mutex_);
            // Set under the mutex, so the worker cannot miss it between testing its condition and
            // going to sleep.
            stopping_ = true;
        }
        changed_.notify_all();
        thread_.join();
    }
}

void BlockStream::hand_back() {
    stop();
    // Only after the join, since the worker uses the same scanner.
    scanner_.hand_back();
    // The scanner may have read beyond the blocks taken.
    file_.seek(end_);
}

}  // namespace tavrin
