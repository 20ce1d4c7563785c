// The index builder's message blocks. A large file is cut into chunks that
// workers scan side by side, each into the packed form of its blocks; the
// builder takes the chunks in file order, so it sees the blocks one pass
// would give. A file of one chunk is scanned when asked, on the caller's
// thread.
//
// Why the chunks give the same blocks: a piece of a line starts after a
// line feed, so a scanner that starts after a line feed sees the pieces
// one pass sees; and after a separator the reader is between blocks. A
// chunk starts after the first line feed at or after its first byte (or,
// with none before the next chunk, where that one starts); its blocks are
// those after the separators that begin in it, the first read from its
// first separator on, the last read on past its end to the next separator.
#pragma once
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/dos.h"
#include "reader/mail/kept_buffers.h"
#include "reader/mail/mail_scanner.h"
#include "reader/mail/message_labels.h"

namespace tavrin {

class ChunkTexts;

class BlockStream {
public:
    // Reads `file` (untranslated) from `start`; the blocks are settled for
    // `user_name` (see BlockTexts::settle), which must stay as it is.
    // Chunks of `chunk_bytes` read by at most `workers` threads; 0 for
    // either: as the file's length and the machine's processors give.
    BlockStream(dos::File& file, int64_t start, const char* user_name, size_t chunk_bytes = 0, int workers = 0);
    ~BlockStream();
    BlockStream(const BlockStream&) = delete;
    BlockStream& operator=(const BlockStream&) = delete;

    // As MailScanner::read_block; after a false no more blocks follow.
    bool read_block(BlockTexts& texts);
    // Ends reading and puts the file after the last block taken.
    void hand_back();
    // The pooled text of each numbered text once it is known (see
    // BlockTexts::id), for the TextBatch that pools them.
    std::vector<const char*>* text_ids() { return &ids_; }

private:
    struct Chunk {
        KeptBuffer bytes;  // its blocks, packed
        size_t used = 0;
        uint32_t ids = 0;    // distinct texts numbered in it
        // Where the separator begins that its first block follows (not in
        // the first chunk), and the one its last block ends at when the next
        // chunk goes on from there.
        int64_t first_separator = -1;
        int64_t last_separator = -1;
        bool ready = false;  // scanned, not yet taken apart by the builder
    };
    void work();
    void scan_chunk(int64_t k, Chunk& chunk, BlockTexts& texts, ChunkTexts& numbered);
    int64_t chunk_begin(int64_t k) const;
    int64_t line_start(int64_t k) const;
    void stop();

    dos::File& file_;
    const char* user_name_;
    int64_t start_;
    int64_t chunk_bytes_ = 0;
    int64_t chunk_count_ = 0;
    // One chunk: scanned when asked.
    std::unique_ptr<MailScanner> serial_;
    // Chunk k is scanned into chunks_[k % chunks_.size()] once the builder
    // is done with the one before it there.
    std::vector<Chunk> chunks_;
    std::vector<std::thread> workers_;
    std::mutex mutex_;
    std::condition_variable changed_;
    int64_t next_chunk_ = 0;  // the next one a worker takes
    int64_t taking_ = 0;      // the one the builder takes blocks from
    std::atomic<bool> stopping_{false};
    // The builder's side.
    bool have_chunk_ = false;  // the chunk being taken apart is scanned
    int64_t expected_separator_ = -1;
    size_t at_ = 0;            // in it
    bool ended_ = false;
    int64_t end_;        // where the last block taken ends
    // Numbered texts: entry 0 for none, then each chunk's after the ones before.
    std::vector<const char*> ids_{nullptr};
    uint32_t id_base_ = 0;
    uint32_t ids_generation_ = 0;
};

}  // namespace tavrin
