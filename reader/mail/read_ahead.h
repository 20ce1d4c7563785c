// Reads a file ahead of its reader, in large parts, on a thread of its own:
// the copies out of the disk cache then cost the index build no time.
// Without a thread (a small file, one asked not to have one, or none to be
// had) it reads when asked.
#pragma once
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/dos.h"
#include "reader/mail/kept_buffers.h"

namespace tavrin {

class ReadAhead {
public:
    static constexpr size_t kPage = 4096;
    static constexpr size_t kPart = 256 * 1024;
    // Free bytes before each part (for what its reader carries over from the
    // part before) and after it (for looks past the end).
    static constexpr size_t kRoom = kPage;
    static constexpr size_t kTail = 128;

    struct Part {
        char* data;       // page-aligned; kRoom bytes before it and kTail after it are free
        size_t skip;      // bytes at the start of data that hold nothing (the first part only)
        size_t length;    // bytes read, after skip
        int64_t offset;   // file offset of data[skip]
        bool last;        // nothing follows (end of file or a read error)
        int slot;         // which of the kSlots buffers holds it
    };
    static constexpr int kSlots = 4;

    // Work on each part as soon as it is read, on the reading thread; it
    // may write into the part's buffer (its room and tail too).
    class Preparer {
    public:
        virtual void prepare(const Part& part) = 0;

    protected:
        ~Preparer() = default;
    };

    struct Shape {
        size_t part = kPart;    // bytes of a part, a multiple of kPage, at most kPart (less for a short file)
        bool thread = true;     // false: read when asked, whatever the length
        int64_t size = -1;      // the file's length when the caller has just asked it, else -1
    };
    ReadAhead(dos::File& file, int64_t start, Preparer* preparer = nullptr) : ReadAhead(file, start, preparer, Shape{}) {}
    ReadAhead(dos::File& file, int64_t start, Preparer* preparer, Shape shape);
    ~ReadAhead();
    ReadAhead(const ReadAhead&) = delete;
    ReadAhead& operator=(const ReadAhead&) = delete;

    // The next part in file order. The part returned before it stays valid
    // until the following call; older ones are reused.
    Part next();
    // Ends reading ahead (the file's position may then be moved).
    void stop();

private:
    struct Slot {
        KeptBuffer storage;
        Part part{};
        bool full = false;
    };
    void fill(Slot& slot, int64_t offset);
    void run();

    dos::File& file_;
    Preparer* preparer_;
    Shape shape_;
    Slot slots_[kSlots];
    int64_t next_offset_;    // where the next part to be read begins
    int taken_ = 0;          // parts handed out
    bool at_end_ = false;    // the reader's side: the last part was handed out
    int64_t end_offset_ = 0; // the reader's side: where the latest part handed out ends
    int64_t size_ = -1;      // the file's length at the start
    std::mutex mutex_;
    std::condition_variable changed_;
    std::thread thread_;
    int read_ = 0;           // parts read (the thread's count once it runs)
    bool stopping_ = false;
};

}  // namespace tavrin
