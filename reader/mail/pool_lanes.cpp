/*
 * Runs worker threads that put the texts of each job into the shared string pool, every thread
 * taking only the buckets of its own lane. Jobs lie in a ring, and the ring, the lanes' progress
 * and the stop flag are changed under one mutex. The builder hands out a job, waits for its
 * number, and only then may read its results or let its slot be used again.
 */
#include "reader/mail/pool_lanes.h"

#include <algorithm>

#include "platform/worker_thread.h"
#include "reader/mail/block_stream.h"
#include "reader/mail/mail_format.h"
#include "reader/mail/string_pool.h"
#include "reader/shell/reader.h"

namespace tavrin {

std::unique_ptr<PoolLanes> PoolLanes::start(int lanes, size_t window) {
    StringPool& pool = reader().mail.pool;
    if (pooled_text_count() != 0 || pool.charges.count != 0 || pool.at_work || lanes < 1 || window == 0)
        return nullptr;
    lanes = std::min(lanes, kMostPoolLanes);
    std::unique_ptr<PoolLanes> self(new PoolLanes(window));
    // Sized before any thread starts, because the lanes index it and take its size for the number
    // of lanes.
    self->next_.assign(size_t(lanes), 0);
    set_pool_lanes(lanes);
    for (int l = 0; l < lanes; ++l) {
        std::thread thread;
        if (!platform::start_worker(thread, [s = self.get(), l] { s->work(l); }, "tavrin-pool")) {
            // With a lane missing, its buckets would go unserved and no job would ever be done, so
            // a partial start is undone as a whole.
            self->stop();
            set_pool_lanes(1);
            return nullptr;
        }
        self->threads_.push_back(std::move(thread));
    }
    pool.at_work = self.get();
    return self;
}

PoolLanes::~PoolLanes() { stop(); }

void PoolLanes::hand_out(const Job& job) {
    std::lock_guard lock(mutex_);
    if (stopping_) return;
    // With a window of 4, job 5 lands in slot 1, over job 1; the caller must have waited for job 1
    // by then.
    jobs_[size_t(handed_) % jobs_.size()] = job;
    ++handed_;
    handed_cv_.notify_all();
}

bool PoolLanes::wait(int64_t k) {
    std::unique_lock lock(mutex_);
    // The slowest lane decides: with next_ at 3, 5 and 4, job 2 is done and job 3 is not.
    auto done = [&] { return *std::min_element(next_.begin(), next_.end()) > k; };
    waiting_for_ = k;
    done_cv_.wait(lock, [&] { return stopping_ || done(); });
    waiting_for_ = -1;
    // Asked again because a stop also ends the wait; a job finished before the stop still counts
    // as done.
    return done();
}

void PoolLanes::stop() {
    {
        std::lock_guard lock(mutex_);
        if (stopped_.load(std::memory_order_relaxed)) return;
        stopping_ = true;
    }
    handed_cv_.notify_all();
    done_cv_.notify_all();
    // Joined without the mutex held: a lane at work needs it to record its job and could not end
    // otherwise.
    for (std::thread& thread : threads_) thread.join();
    threads_.clear();
    stopped_.store(true, std::memory_order_release);
    StringPool& pool = reader().mail.pool;
    if (pool.at_work == this) pool.at_work = nullptr;
}

void PoolLanes::work(int lane) {
    StringPool& pool = reader().mail.pool;
    const char* no_memory = no_memory_text();
    std::vector<uint32_t> mine;
    for (;;) {
        Job job;
        {
            std::unique_lock lock(mutex_);
            handed_cv_.wait(lock, [&] { return stopping_ || next_[size_t(lane)] < handed_; });
            // Jobs handed out but not yet begun by this lane are left undone.
            if (stopping_) return;
            job = jobs_[size_t(next_[size_t(lane)]) % jobs_.size()];
        }
        mine.clear();
        for (uint32_t id = 1; id < job.count; ++id) {
            // Each text belongs to one lane, so the lanes write to different elements of pooled
            // and added and need no lock there.
            if (pool.lane_of[job.texts[id].bucket] == lane) mine.push_back(id);
        }
        // A table grown to the share guessed at once: grown step by step it
        // would take fresh memory, and its page faults, again and again.
        reserve_lane(pool, lane, mine.size(), job.expected / next_.size() + job.expected / 8);
        // As the builder's batch does: where a text would be found is asked
        // for well ahead, the text found there a little later, so that the
        // memory system fetches many side by side.
        constexpr size_t kAhead = 8;
        const size_t n = mine.size();
        for (size_t i = 0; i < n; ++i) {
            if (i + 2 * kAhead < n) {
                const ChunkText& t = job.texts[mine[i + 2 * kAhead]];
                prefetch_pooled(pool, t.hash, t.bucket);
            }
            if (i + kAhead < n) {
                const ChunkText& t = job.texts[mine[i + kAhead]];
                prefetch_pooled_text(pool, t.hash, t.bucket);
            }
            uint32_t id = mine[i];
            const ChunkText& t = job.texts[id];
            bool added = false;
            const char* text = lane_pool_string(pool, lane, job.bytes + t.at, t.length, t.hash, t.bucket, added);
            job.pooled[id] = text ? text : no_memory;
            job.added[id] = added;
        }
        std::lock_guard lock(mutex_);
        // Counted under the mutex after the results are written, so a wait() that sees the new
        // number also sees them.
        int64_t done = ++next_[size_t(lane)];
        if (waiting_for_ >= 0 && waiting_for_ < done) done_cv_.notify_one();
    }
}

}  // namespace tavrin
