// Threads that pool the distinct texts of a build's chunks beside the
// builder, each the texts of its own lane's buckets, chunk after chunk in
// file order: every bucket then takes its texts in the order one pass
// would give them, so the pool is the same.
#pragma once
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace tavrin {

struct ChunkText;

class PoolLanes {
public:
    // The texts [1, count) of a chunk, kept in `bytes`; the lanes put the
    // pooled text of each into `pooled` ("" without memory) and 1 into
    // `added` where the pool did not have it yet. With a guess of how many
    // texts the pool will hold, the lanes make room for their share at once.
    struct Job {
        const ChunkText* texts;
        size_t count;
        const char* bytes;
        const char** pooled;
        uint8_t* added;
        size_t expected = 0;  // texts the pool may come to hold, by a guess
    };
    // `lanes` threads over the reader's pool, which must be empty; at most
    // `window` jobs handed out and not yet waited for. nullptr when the
    // pool is not empty or no thread could be had.
    static std::unique_ptr<PoolLanes> start(int lanes, size_t window);
    ~PoolLanes();
    PoolLanes(const PoolLanes&) = delete;
    PoolLanes& operator=(const PoolLanes&) = delete;

    // Job number handed_out(), the next in file order.
    void hand_out(const Job& job);
    int64_t handed_out() const { return handed_; }
    // Waits until job `k` is done by every lane; false when the lanes were
    // stopped before it was.
    bool wait(int64_t k);
    // Lets the job at work finish and ends the threads; no job is done after.
    void stop();
    bool stopped() const { return stopped_.load(std::memory_order_acquire); }

private:
    explicit PoolLanes(size_t window) : jobs_(window) {}
    void work(int lane);

    std::vector<Job> jobs_;  // job k at k % size
    std::vector<std::thread> threads_;
    std::mutex mutex_;
    std::condition_variable handed_cv_;  // lanes wait for a job
    std::condition_variable done_cv_;    // the builder waits for one to be done
    std::vector<int64_t> next_;          // each lane's next job
    int64_t handed_ = 0;
    int64_t waiting_for_ = -1;           // the job the builder waits for
    bool stopping_ = false;
    std::atomic<bool> stopped_{false};
};

}  // namespace tavrin
