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
//
// On a machine with processors to spare, lanes (pool_lanes.h) pool each
// chunk's distinct texts before the builder takes it; a chunk is handed to
// them only while what the chunks handed out can charge the budget surely
// fits, so that one pool would have had memory for every text of them. The
// builder then charges the budget for each new text where one pool would
// have pooled it. Once a chunk cannot be handed out, the builder pools the
// rest itself.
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
#include "reader/mail/pool_lanes.h"

namespace tavrin {

class ChunkTexts;

// A block of a chunk as a worker leaves it, settled (see BlockTexts::settle).
struct ChunkBlock {
    enum Flag : uint8_t { kStarted = 1, kFound = 2, kToUser = 4, kNumbered = 8 };
    int64_t end;  // where reading goes on after it
    uint32_t offset;
    uint32_t line_count;
    uint32_t number;                     // with kNumbered, as its date
    uint32_t text[BlockTexts::kPooled];  // From, To, Subject among the chunk's texts; 0: no such line
    uint32_t area;                       // its Area line among the chunk's area names; 0: none
    uint16_t date;
    uint8_t flags;
};
static_assert(sizeof(ChunkBlock) == 40);

// Where a text of a chunk is among its bytes; its number is its place in
// the table, so repeats share it, the first of each numbered first.
struct ChunkText {
    uint32_t at;
    uint32_t length;
    uint32_t hash;    // pool_lookup_hash and pool_bucket, for From, To and Subject
    uint32_t bucket;
};

// A chunk's blocks, for a builder that takes them all at once.
struct ChunkView {
    const ChunkBlock* blocks;
    size_t count;
    const ChunkText* texts;  // [0] is no text
    size_t text_count;       // with [0]
    const ChunkText* areas;  // [0] is no name
    size_t area_count;
    const char* bytes;
};

// Its own cache lines: the workers read its settings while the builder
// writes its side, and a shared line would make each wait for the other.
class alignas(64) BlockStream {
public:
    // Reads `file` (untranslated) from `start`; the blocks are settled for
    // `user_name` (see BlockTexts::settle), which must stay as it is.
    // Chunks of `chunk_bytes` read by at most `workers` threads; 0 for
    // either: as the file's length and the machine's processors give.
    // With chunks read by workers, `lanes` threads pool the chunks' texts
    // while the builder takes the blocks (0: none, the builder pools them;
    // -1: as the machine's processors give).
    BlockStream(dos::File& file, int64_t start, const char* user_name, size_t chunk_bytes = 0, int workers = 0,
                int lanes = -1);
    ~BlockStream();
    BlockStream(const BlockStream&) = delete;
    BlockStream& operator=(const BlockStream&) = delete;

    // As MailScanner::read_block; after a false no more blocks follow.
    bool read_block(BlockTexts& texts);
    // The blocks of the next chunk, when they are read by workers and none
    // of that chunk has been taken by read_block; nullptr otherwise, and
    // once no blocks follow. The builder then says how many it took.
    const ChunkView* whole_chunk();
    // The first `count` blocks of the whole chunk were taken (at least one;
    // fewer than all ends the blocks, as does one not found).
    void took(size_t count);
    // Ends reading and puts the file after the last block taken.
    void hand_back();
    // The pooled text of each of the current chunk's texts once it is known
    // (see BlockTexts::id), for the TextBatch that pools them, and the
    // number of that chunk: a text of another chunk has another number.
    std::vector<const char*>* text_ids() { return &ids_; }
    const int64_t* ids_chunk() const { return &ids_chunk_; }
    // When the lanes pooled the current chunk's texts: 1 for each text that
    // was new to the pool, until the builder has charged it; else nullptr.
    uint8_t* added_texts() { return lane_chunk_ ? added_.data() : nullptr; }

private:
    // Each on lines of its own: workers fill neighbouring chunks at once.
    struct alignas(64) Chunk {
        std::vector<ChunkBlock> blocks;
        std::vector<ChunkText> texts;  // from [1]
        std::vector<ChunkText> areas;  // from [1]
        KeptBuffer bytes;              // the texts' bytes
        size_t used = 0;
        // Where the separator begins that its first block follows (not in
        // the first chunk), and the one its last block ends at when the next
        // chunk goes on from there.
        int64_t first_separator = -1;
        int64_t last_separator = -1;
        // The texts numbered before its block that ends the index, if one does.
        size_t pooled_texts = 0;
        bool ends = false;
        bool ready = false;  // scanned, not yet taken apart by the builder
        // Filled by the lanes once handed to them.
        std::vector<const char*> pooled;
        std::vector<uint8_t> added;
        uint64_t most_charged = 0;  // the most its blocks can charge the budget
        size_t handed_texts = 0;
        int64_t job = -1;            // the lanes' job for its texts, if it has one
    };
    struct Numbering;
    void work();
    void scan_chunk(int64_t k, Chunk& chunk, BlockTexts& texts, Numbering& numbering);
    bool current_chunk();
    void hand_to_lanes();
    void note_budget();
    void take_texts(Chunk& chunk);
    void stop_lanes();
    int64_t chunk_begin(int64_t k) const;
    int64_t line_start(int64_t k) const;
    void stop();

    dos::File& file_;
    const char* user_name_;
    int64_t start_;
    int64_t chunk_bytes_ = 0;       // of each, or as begins_ has them
    std::vector<int64_t> begins_;   // chunk k's first byte; the end last
    int64_t chunk_count_ = 0;
    // One chunk: scanned when asked.
    std::unique_ptr<MailScanner> serial_;
    // Chunk k is scanned into chunks_[k % chunks_.size()] once the builder
    // is done with the one before it there.
    std::vector<Chunk> chunks_;
    std::vector<std::thread> workers_;
    std::atomic<bool> stopping_{false};
    alignas(64) std::mutex mutex_;
    // One waiter woken at a time: waking every worker for each chunk taken
    // cost the builder more than the chunk's blocks.
    std::condition_variable room_;   // workers wait for a place for their next chunk
    std::condition_variable ready_;  // the builder waits for the chunk it takes next
    int64_t next_chunk_ = 0;  // the next one a worker takes
    int64_t taking_ = 0;      // the one the builder takes blocks from
    // The builder's side.
    alignas(64) bool have_chunk_ = false;  // the chunk being taken apart is scanned
    int64_t expected_separator_ = -1;
    size_t at_ = 0;            // its blocks taken
    bool ended_ = false;
    int64_t end_;        // where the last block taken ends
    ChunkView view_{};
    // The lanes, and the chunks handed to them: those before lanes_next_,
    // the last of them taken apart last (or `ended`) before any can be.
    std::unique_ptr<PoolLanes> lanes_;
    int64_t lanes_next_ = 0;
    int64_t lanes_expected_ = -1;     // as expected_separator_, for the chunks handed out
    bool lanes_ended_ = false;        // a chunk handed out ends the index
    bool lanes_on_ = true;
    uint64_t lanes_charges_ = 0;      // most_charged of those not taken apart
    uint64_t lanes_texts_ = 0;        // and their texts
    // The budget as the builder left it when it last took a chunk apart,
    // for the workers that hand the chunks they scanned to the lanes.
    uint64_t lanes_limit_ = 0;
    uint64_t lanes_in_use_ = 0;
    uint64_t lanes_pooled_ = 0;
    bool lane_chunk_ = false;         // the current chunk's texts came from the lanes
    std::vector<uint8_t> added_;
    // For a chunk the builder scans itself.
    std::unique_ptr<BlockTexts> own_texts_;
    std::unique_ptr<Numbering> own_numbering_;
    // The current chunk's numbered texts: entry 0 for none.
    std::vector<const char*> ids_;
    int64_t ids_chunk_ = -1;
    uint32_t ids_generation_ = 0;
};

}  // namespace tavrin
