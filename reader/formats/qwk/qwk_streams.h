// The two ends of a QWK conversion, each on a thread of its own beside the
// converting one: MESSAGES.DAT read ahead, and the Mail file written behind.
#pragma once
#include <algorithm>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/dos.h"
#include "platform/worker_thread.h"

namespace tavrin {

// A message's text up to this size is converted where it was read; a longer
// one in parts, so memory never follows a record count.
constexpr size_t kWhole = 1u << 20;
constexpr size_t kInputBlock = 4u << 20;
constexpr size_t kOutputFlush = 4u << 20;
// A buffer of the Mail file: what is flushed, and room for one more text.
constexpr size_t kOutputRoom = kOutputFlush + 8 * kWhole;

// MESSAGES.DAT is read ahead on a thread of its own, into two buffers by
// turns; without a thread, when asked. Each buffer has room before its data
// for what is left of the one before. A file smaller than a buffer is read
// at once into one its size, with no thread.
class MessagesReader {
public:
    explicit MessagesReader(dos::File& f) : f_(f) {
        int64_t left = f.size() - f.tell();
        small_ = left >= 0 && uint64_t(left) < kInputBlock;
        if (small_) first_block_ = size_t(left) + 1;
        if (!small_) threaded_ = platform::start_worker(thread_, [this] { loop(); }, "tavrin-qwk-in");
        ask(0);
        if (!small_) ask(1);
    }
    // The whole file fits one buffer: no conversion beside this one is worth its threads.
    bool small() const { return small_; }
    ~MessagesReader() {
        if (!threaded_) return;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stop_ = true;
        }
        changed_.notify_all();
        thread_.join();
    }
    // Up to `wanted` (at most kWhole) bytes in one piece; fewer only at the
    // end of the file.
    const char* take(size_t wanted, size_t& got) {
        if (filled_ - pos_ < wanted && !at_end_) next_buffer();
        got = std::min(wanted, filled_ - pos_);
        const char* p = data_ + pos_;
        pos_ += got;
        offset_ += got;
        return p;
    }
    uint64_t offset() const { return offset_; }  // of the next byte

private:
    struct Buffer {
        std::unique_ptr<char[]> bytes;
        size_t room = 0, block = 0;  // before the data, and of the data
        size_t length = 0;
        bool last = false;   // the file ends in it
        bool ready = false;
    };

    void fill(Buffer& b) {
        // Only the first part of a small file needs no room before it.
        size_t room = first_block_ ? 0 : kWhole, block = first_block_ ? first_block_ : kInputBlock;
        first_block_ = 0;
        if (b.room < room || b.block < block) {
            b.bytes.reset(new char[room + block]);
            b.room = room;
            b.block = block;
        }
        b.length = 0;
        while (b.length < b.block) {
            size_t n = f_.read(b.bytes.get() + b.room + b.length, b.block - b.length);
            if (n == 0) break;
            b.length += n;
        }
        b.last = b.length < b.block;
    }
    void ask(int i) {
        if (!threaded_) {
            fill(buffers_[i]);
            buffers_[i].ready = true;
            return;
        }
        std::lock_guard<std::mutex> lock(mutex_);
        buffers_[i].ready = false;
        asked_[asked_count_++] = i;
        changed_.notify_all();
    }
    void loop() {
        std::unique_lock<std::mutex> lock(mutex_);
        for (;;) {
            changed_.wait(lock, [&] { return stop_ || asked_count_ > 0; });
            if (stop_) return;
            int i = asked_[0];
            asked_[0] = asked_[1];
            --asked_count_;
            lock.unlock();
            fill(buffers_[i]);
            lock.lock();
            buffers_[i].ready = true;
            changed_.notify_all();
        }
    }
    void next_buffer() {
        int i = started_ ? 1 - current_ : 0;
        Buffer& b = buffers_[i];
        // A small file that grew meanwhile goes on in a buffer of the usual size.
        if (!threaded_ && !b.ready) ask(i);
        if (threaded_) {
            std::unique_lock<std::mutex> lock(mutex_);
            changed_.wait(lock, [&] { return b.ready; });
        }
        // What is left here goes just before the next buffer's data.
        size_t left = filled_ - pos_;
        char* start = b.bytes.get() + b.room - left;
        if (left) std::memmove(start, data_ + pos_, left);
        bool had_one = started_;
        int old = current_;
        data_ = start;
        pos_ = 0;
        filled_ = left + b.length;
        at_end_ = b.last;
        current_ = i;
        started_ = true;
        if (had_one && !at_end_) ask(old);
    }

    dos::File& f_;
    Buffer buffers_[2];
    int current_ = 0;
    bool started_ = false;
    const char* data_ = nullptr;
    size_t filled_ = 0, pos_ = 0;
    uint64_t offset_ = 0;
    bool at_end_ = false;
    bool small_ = false;
    size_t first_block_ = 0;  // of the first part of a small file, until it is read

    std::thread thread_;
    bool threaded_ = false;
    std::mutex mutex_;
    std::condition_variable changed_;
    int asked_[2] = {};
    int asked_count_ = 0;
    bool stop_ = false;
};

struct OutBuffer {
    explicit OutBuffer(size_t size = kOutputRoom) : bytes(new char[size]), capacity(size) {}
    // Keeps what it holds; not cleared first, as every byte written out is
    // written here before.
    void grow(size_t size) {
        std::unique_ptr<char[]> larger(new char[size]);
        std::memcpy(larger.get(), bytes.get(), used);
        bytes = std::move(larger);
        capacity = size;
    }
    std::unique_ptr<char[]> bytes;
    size_t capacity;
    size_t used = 0;
};

// The Mail file is written on a thread of its own while the next part is
// converted; without a thread, at once.
class MailWriteBehind {
public:
    // `alone`: written at once, with no thread (a small packet's Mail file).
    explicit MailWriteBehind(dos::File& f, bool alone = false) : f_(f), pending_(alone ? 0 : kOutputRoom) {
        if (!alone) threaded_ = platform::start_worker(thread_, [this] { loop(); }, "tavrin-qwk-out");
    }
    ~MailWriteBehind() { finish(); }
    // Takes the buffer's bytes and gives back an empty buffer to fill.
    void hand(OutBuffer& buffer) {
        handed_ += buffer.used;
        if (!threaded_) {
            failed_ |= f_.write(buffer.bytes.get(), buffer.used) != buffer.used;
            buffer.used = 0;
            return;
        }
        std::unique_lock<std::mutex> lock(mutex_);
        changed_.wait(lock, [&] { return !full_; });
        std::swap(pending_, buffer);
        full_ = true;
        changed_.notify_all();
        buffer.used = 0;
    }
    // Bytes handed over so far: where the next one will be in the file.
    uint64_t handed() const { return handed_; }
    // False when a write failed.
    bool finish() {
        if (threaded_) {
            {
                std::lock_guard<std::mutex> lock(mutex_);
                stop_ = true;
            }
            changed_.notify_all();
            thread_.join();
            threaded_ = false;
        }
        return !failed_;
    }

private:
    void loop() {
        std::unique_lock<std::mutex> lock(mutex_);
        for (;;) {
            changed_.wait(lock, [&] { return full_ || stop_; });
            if (!full_) return;
            lock.unlock();
            bool ok = f_.write(pending_.bytes.get(), pending_.used) == pending_.used;
            lock.lock();
            failed_ |= !ok;
            pending_.used = 0;
            full_ = false;
            changed_.notify_all();
        }
    }
    dos::File& f_;
    std::thread thread_;
    bool threaded_ = false;
    std::mutex mutex_;
    std::condition_variable changed_;
    OutBuffer pending_;
    uint64_t handed_ = 0;
    bool full_ = false, stop_ = false, failed_ = false;
};

}  // namespace tavrin
