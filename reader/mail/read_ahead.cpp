#include "reader/mail/read_ahead.h"

#include "platform/worker_thread.h"

namespace tavrin {

ReadAhead::ReadAhead(dos::File& file, int64_t start, Preparer* preparer, Shape shape)
    : file_(file), preparer_(preparer), shape_(shape), next_offset_(start) {
    // A file shorter than a part is read into buffers its size (a page more
    // for where it starts in its first page, and one for the read that
    // finds the end).
    int64_t size = shape.size >= 0 ? shape.size : file.size();
    size_ = size;
    if (size >= 0 && size >= start) {
        uint64_t wanted = (uint64_t(size - start) + 2 * kPage + kPage - 1) / kPage * kPage;
        if (wanted < shape_.part) shape_.part = size_t(wanted);
    }
    for (int i = 0; i < kSlots; ++i) slots_[i].part.slot = i;
}

ReadAhead::~ReadAhead() { stop(); }

// Reads one part at `offset`: the first up to the next page boundary of
// the file and beyond, each later one a whole number of pages, so that every
// byte sits at the same place in a page of memory as in the file (the
// kernel copies such reads fastest).
void ReadAhead::fill(Slot& slot, int64_t offset) {
    Part& part = slot.part;
    // A small file needs one buffer: each is made when first read into.
    if (!slot.storage.data()) {
        slot.storage = KeptBuffer(kPage + kRoom + shape_.part + kTail);
        char* raw = slot.storage.data();
        part.data = raw + (kPage - reinterpret_cast<uintptr_t>(raw) % kPage) + kRoom;
    }
    part.skip = size_t(offset) % kPage;
    part.offset = offset;
    part.length = 0;
    size_t want = shape_.part - part.skip;
    while (part.length < want) {
        size_t asked = want - part.length;
        size_t got = file_.read_at(part.data + part.skip + part.length, asked, offset + int64_t(part.length));
        if (got == 0) break;
        part.length += got;
        // Short and as far as the file reached: its end, with no read more to find it.
        if (got < asked && size_ >= 0 && offset + int64_t(part.length) >= size_) break;
    }
    part.last = part.length < want;
    if (preparer_) preparer_->prepare(part);
}

void ReadAhead::run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        Slot& slot = slots_[read_ % kSlots];
        changed_.wait(lock, [&] { return stopping_ || !slot.full; });
        if (stopping_) return;
        int64_t offset = next_offset_;
        lock.unlock();
        fill(slot, offset);
        lock.lock();
        next_offset_ = offset + int64_t(slot.part.length);
        slot.full = true;
        ++read_;
        changed_.notify_all();
        if (slot.part.last) return;
    }
}

ReadAhead::Part ReadAhead::next() {
    if (at_end_) return Part{slots_[0].part.data, 0, 0, end_offset_, true, -1};
    // Read when asked, two buffers take turns: the part before stays valid.
    Slot& slot = slots_[taken_ % (thread_.joinable() || shape_.thread ? kSlots : 2)];
    if (thread_.joinable()) {
        std::unique_lock lock(mutex_);
        // Two parts back is no longer needed: the thread may read into it.
        if (taken_ >= 2) {
            slots_[(taken_ - 2) % kSlots].full = false;
            changed_.notify_all();
        }
        changed_.wait(lock, [&] { return slot.full; });
    } else {
        fill(slot, next_offset_);
        next_offset_ += int64_t(slot.part.length);
        ++read_;
        // A file longer than one part is read ahead from here on.
        if (taken_ == 0 && !slot.part.last && shape_.thread) {
            for (int i = 1; i < kSlots; ++i) slots_[i].full = false;
            slot.full = true;
            // Without a thread reading goes on when asked.
            platform::start_worker(thread_, [this] { run(); }, "tavrin-read");
        }
    }
    ++taken_;
    at_end_ = slot.part.last;
    end_offset_ = slot.part.offset + int64_t(slot.part.length);
    return slot.part;
}

void ReadAhead::stop() {
    if (!thread_.joinable()) return;
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    thread_.join();
}

}  // namespace tavrin
