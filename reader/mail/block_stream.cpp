#include "reader/mail/block_stream.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "platform/memory_budget.h"
#include "platform/worker_thread.h"
#include "reader/mail/mail_state.h"
#include "reader/mail/short_bytes.h"
#include "reader/mail/string_pool.h"

namespace tavrin {
namespace {

// Smaller chunks cost more than they give.
constexpr int64_t kLeastChunk = 512 * 1024;
constexpr int64_t kMostChunk = 8 * 1024 * 1024;
// Chunks scanned ahead of the builder, for each worker.
constexpr int kAheadPerWorker = 2;
constexpr int64_t kNoLine = INT64_MAX;
constexpr size_t kChunkPart = 64 * 1024;
static_assert(kChunkPart % ReadAhead::kPage == 0 && kChunkPart <= ReadAhead::kPart);
// Lanes for the processors there are: pooling takes about a third of what
// scanning takes. Even two processors gain by them: a lane pools a text
// with less work than the builder's own pooling does.
int lanes_for(int processors) {
    if (processors < 2) return 0;
    return processors < 6 ? 2 : std::min(processors / 3, 6);
}
// Beyond what the chunks handed to the lanes can charge: the pool's newest
// block, and the texts of the blocks waiting in the builder's batch.
constexpr uint64_t kChargeSlack = 2 * 1024 * 1024;
// The most each text pooled can take of the lookup table, with the one it
// replaces while it grows.
constexpr uint64_t kTableChargePerText = 6 * sizeof(PoolSlot);

}  // namespace

// The distinct From, To and Subject texts of the chunk being packed, by
// where the first of each sits among its packed bytes: the builder then
// takes a repeat by its number instead of looking for it in the pool.
class ChunkTexts {
public:
    const TextHint& hint() const { return hint_; }
    void clear() {
        // A stamp used before would make old slots look taken.
        if (++stamp_ == kStamps) {
            std::fill(slots_.begin(), slots_.end(), Slot{});
            stamp_ = 1;
        }
        count_ = 0;
    }
    uint32_t count() const { return count_; }
    // Fetches the bytes of the text its slot for `hash` holds, if any, into
    // the cache: by the time the text is numbered they are there to compare.
    void fetch_text(const char* bytes, uint32_t hash) const {
        if (slots_.empty()) return;
        const Slot& s = slots_[hash & (slots_.size() - 1)];
        if (s.stamp_length >> 8 == stamp_ && s.hash == hash) __builtin_prefetch(bytes + s.at);
    }
    // The number of the `length` bytes at `text`, among texts kept in
    // `bytes`; a new one, to be kept at `at`, when none before were the same.
    uint32_t id_of(const char* bytes, const char* text, size_t at, uint32_t length, uint32_t hash) {
        if (2 * (size_t(count_) + 1) > slots_.size()) grow();
        size_t mask = slots_.size() - 1;
        for (size_t i = hash & mask;; i = (i + 1) & mask) {
            Slot& s = slots_[i];
            if (s.stamp_length >> 8 != stamp_) {
                s = {stamp_ << 8 | length, hash, ++count_, uint32_t(at)};
                return count_;
            }
            if (s.hash == hash && (s.stamp_length & 0xFF) == length && same_short(bytes + s.at, text, length))
                return s.id;
        }
    }

private:
    // Small, so that more of the table stays in the processor's cache.
    struct Slot {
        uint32_t stamp_length;  // the chunk's stamp, then the length (a piece is shorter than 256)
        uint32_t hash, id, at;
    };
    static_assert(kLineBufferSize <= 256);
    static constexpr uint32_t kStamps = 1u << 24;
    void grow() {
        std::vector<Slot> old = std::move(slots_);
        slots_.assign(std::max<size_t>(1024, 2 * old.size()), Slot{});
        size_t mask = slots_.size() - 1;
        hint_ = {reinterpret_cast<const char*>(slots_.data()), uint32_t(mask), uint32_t(sizeof(Slot))};
        for (const Slot& s : old) {
            if (s.stamp_length >> 8 != stamp_) continue;
            size_t i = s.hash & mask;
            while (slots_[i].stamp_length >> 8 == stamp_) i = (i + 1) & mask;
            slots_[i] = s;
        }
    }
    std::vector<Slot> slots_;
    TextHint hint_;
    uint32_t stamp_ = 1;  // slots of other stamps are free
    uint32_t count_ = 0;
};

// A chunk's distinct texts and its distinct area names, numbered apart;
// and the block read ahead of the one whose texts are being numbered.
struct BlockStream::Numbering {
    ChunkTexts texts;
    ChunkTexts areas;
    std::unique_ptr<BlockTexts> ahead;
};

namespace {

// The most a block adds to its chunk's bytes.
constexpr size_t kLargest = (BlockTexts::kPooled + 1) * kLineBufferSize;

// Keeps `length` bytes of `text` among the chunk's bytes unless the same
// are there already; their number in `table`. The pool's bucket of each
// From, To or Subject is worked out once for the chunk.
uint32_t keep_text(std::vector<ChunkText>& table, ChunkTexts& numbered, char* bytes, size_t& used, const char* text,
                   uint32_t length, uint32_t hash, bool pooled) {
    uint32_t id = numbered.id_of(bytes, text, used, length, hash);
    if (id == table.size()) {
        copy_short(bytes + used, text, length);
        table.push_back({uint32_t(used), length, hash, pooled ? pool_bucket(text, length) : 0});
        used += length;
    }
    return id;
}

}  // namespace

BlockStream::BlockStream(dos::File& file, int64_t start, const char* user_name, size_t chunk_bytes, int workers,
                         int lanes)
    : file_(file), user_name_(user_name), start_(start), end_(start) {
    int64_t size = file.size();
    int64_t length = std::max<int64_t>(size - start, 0);
    // A file no larger than the least chunk is one chunk for any machine.
    bool small = chunk_bytes == 0 && length <= kLeastChunk;
    int processors = small ? 1 : platform::usable_processors();
    if (workers <= 0) workers = processors;
    if (chunk_bytes) {
        int64_t chunk = int64_t(std::min<size_t>(chunk_bytes, INT64_MAX / 4));
        chunk_bytes_ = chunk;
        chunk_count_ = length <= chunk ? 1 : (length + chunk - 1) / chunk;
    } else if (length <= kLeastChunk) {
        chunk_count_ = 1;
    } else {
        // The builder takes the chunks faster than a worker scans one: the
        // first is small, so that it starts soon, and each later one a third
        // of all before it larger, so that it is scanned by the time the
        // builder comes to it; larger chunks repeat fewer texts of others.
        // Towards the end they shrink again, so that the last ones are
        // scanned by all the workers at once, not one of them alone while
        // the builder waits.
        int64_t at = 0;
        const int64_t share = 2 * int64_t(std::max(processors, 1));
        while (at < length) {
            begins_.push_back(start_ + at);
            at += std::max(std::min({kLeastChunk + at / 3, kMostChunk, (length - at) / share}), kLeastChunk);
        }
        begins_.push_back(start_ + length);
        chunk_count_ = int64_t(begins_.size()) - 1;
    }
    // One chunk, or no one to share the work with: one pass, here.
    bool alone = chunk_count_ == 1 || (chunk_bytes == 0 && processors == 1);
    if (!alone) {
        int64_t count = std::min<int64_t>(workers, chunk_count_);
        chunks_.resize(size_t(count * kAheadPerWorker + 1));
        // Before the workers, which hand their chunks to them.
        if (lanes < 0) lanes = lanes_for(processors);
        if (lanes > 0) {
            lanes_limit_ = platform::budget_limit();
            note_budget();
            lanes_ = PoolLanes::start(lanes, chunks_.size());
        }
        for (int64_t i = 0; i < count; ++i) {
            std::thread worker;
            if (!platform::start_worker(worker, [this] { work(); }, "tavrin-scan")) break;
            workers_.push_back(std::move(worker));
        }
    }
    if (workers_.empty()) {
        stop_lanes();
        ReadAhead::Shape shape;
        shape.size = size;
        serial_ = std::make_unique<MailScanner>(file, start, shape);
    }
}

BlockStream::~BlockStream() { stop(); }

int64_t BlockStream::chunk_begin(int64_t k) const {
    return begins_.empty() ? start_ + k * chunk_bytes_ : begins_[size_t(k)];
}

// Where chunk k's lines begin: after the first line feed at or after its
// first byte. (With none before the next chunk, that is where the next
// chunk's lines begin too, and chunk k has none.) kNoLine past the last
// chunk or the last line feed.
int64_t BlockStream::line_start(int64_t k) const {
    if (k >= chunk_count_) return kNoLine;
    char look[4096];
    for (int64_t at = chunk_begin(k);;) {
        size_t got = file_.read_at(look, sizeof look, at);
        if (got == 0) return kNoLine;
        if (const void* lf = std::memchr(look, '\n', got)) return at + (static_cast<const char*>(lf) - look) + 1;
        at += int64_t(got);
    }
}

void BlockStream::work() {
    auto texts = std::make_unique<BlockTexts>();
    Numbering numbering;
    for (;;) {
        int64_t k;
        {
            std::unique_lock lock(mutex_);
            int64_t window = int64_t(chunks_.size());
            room_.wait(lock, [&] {
                return stopping_ || next_chunk_ >= chunk_count_ || next_chunk_ < taking_ + window;
            });
            if (stopping_ || next_chunk_ >= chunk_count_) return;
            k = next_chunk_++;
        }
        Chunk& chunk = chunks_[size_t(k) % chunks_.size()];
        scan_chunk(k, chunk, *texts, numbering);
        std::lock_guard lock(mutex_);
        chunk.ready = true;
        if (k == taking_) ready_.notify_one();
        hand_to_lanes();
    }
}

void BlockStream::scan_chunk(int64_t k, Chunk& chunk, BlockTexts& texts, Numbering& numbering) {
    chunk.blocks.clear();
    chunk.texts.assign(1, ChunkText{});
    chunk.areas.assign(1, ChunkText{});
    chunk.used = 0;
    chunk.first_separator = chunk.last_separator = -1;
    chunk.pooled_texts = SIZE_MAX;
    chunk.ends = false;
    numbering.texts.clear();
    numbering.areas.clear();
    int64_t begin = k == 0 ? start_ : line_start(k);
    int64_t until = line_start(k + 1);
    if (begin >= until) return;
    ReadAhead::Shape shape;
    shape.thread = false;
    // The last part read goes past the chunk's end, and is mostly the next chunk's.
    shape.part = kChunkPart;
    MailScanner scanner(file_, begin, shape);
    // The first chunk begins with a block; any other after its first separator.
    if (k > 0 && !scanner.pass_separator(until)) return;
    chunk.first_separator = scanner.separator_start();
    // A block's texts are numbered once the next block is read: the places
    // in the table that its hints fetched have come into the cache by then.
    if (!numbering.ahead) numbering.ahead = std::make_unique<BlockTexts>();
    BlockTexts* reading = &texts;
    BlockTexts* waiting = numbering.ahead.get();
    reading->hint = waiting->hint = &numbering.texts.hint();
    ChunkBlock pending{};
    bool have_pending = false;
    uint32_t last_area = 0;
    auto keep = [&](const BlockTexts& t, ChunkBlock& b) {
        if (chunk.bytes.size() - chunk.used < kLargest) {
            // Most blocks repeat the texts of others: their bytes are a small part of the chunk.
            size_t scanned = size_t(chunk_begin(std::min(k + 1, chunk_count_)) - chunk_begin(k));
            KeptBuffer larger(std::max({2 * chunk.bytes.size(), 64 * kLargest, scanned / 16}));
            if (chunk.used) std::memcpy(larger.data(), chunk.bytes.data(), chunk.used);
            chunk.bytes = std::move(larger);
        }
        char* bytes = chunk.bytes.data();
        for (int f = 0; f < BlockTexts::kPooled; ++f) {
            if (t.seen[f])
                b.text[f] = keep_text(chunk.texts, numbering.texts, bytes, chunk.used, t.text[f], t.length[f],
                                      t.hash[f], true);
        }
        if (t.seen[BlockTexts::kArea]) {
            const char* name = t.text[BlockTexts::kArea];
            uint32_t length = t.length[BlockTexts::kArea];
            // Most blocks are of the area of the block before.
            const ChunkText& last = chunk.areas[last_area];
            if (last_area && last.length == length && same_short(bytes + last.at, name, length)) {
                b.area = last_area;
            } else {
                b.area = keep_text(chunk.areas, numbering.areas, bytes, chunk.used, name, length,
                                   pool_lookup_hash(name, length), false);
                last_area = b.area;
            }
        }
        chunk.blocks.push_back(b);
    };
    for (;;) {
        reading->reset(true);
        bool found = scanner.read_block(*reading);
        if (reading->started) reading->settle(user_name_);
        ChunkBlock b{};
        b.end = scanner.position();
        b.offset = reading->offset;
        b.line_count = reading->line_count;
        b.flags = uint8_t((reading->started ? ChunkBlock::kStarted : 0) | (found ? ChunkBlock::kFound : 0) |
                          (reading->to_user ? ChunkBlock::kToUser : 0));
        if (reading->seen[BlockTexts::kMsgNo]) {
            b.flags |= ChunkBlock::kNumbered;
            b.number = reading->number;
            b.date = reading->date;
        }
        // Its slots were fetched while it was read: now the bytes they point to.
        for (int f = 0; f < BlockTexts::kPooled; ++f) {
            if (reading->seen[f]) numbering.texts.fetch_text(chunk.bytes.data(), reading->hash[f]);
        }
        if (have_pending) keep(*waiting, pending);
        pending = b;
        have_pending = true;
        std::swap(reading, waiting);
        // A block without a label ends the index: nothing after it counts,
        // nor are its texts pooled.
        if (!found) {
            chunk.ends = true;
            chunk.pooled_texts = chunk.texts.size();
            break;
        }
        if (stopping_) break;
        // The next chunk goes on after a separator that begins in it.
        if (scanner.separator_start() >= until) {
            chunk.last_separator = scanner.separator_start();
            break;
        }
    }
    keep(*waiting, pending);
}

// Makes the chunk being taken one with blocks left, waiting for it; false
// when no blocks follow.
bool BlockStream::current_chunk() {
    if (ended_) return false;
    Chunk* chunk = &chunks_[size_t(taking_) % chunks_.size()];
    while (!have_chunk_ || at_ == chunk->blocks.size()) {
        std::unique_lock lock(mutex_);
        if (have_chunk_) {
            // The next chunk with blocks must go on from where this one's ended.
            if (!chunk->blocks.empty()) expected_separator_ = chunk->last_separator;
            if (taking_ < lanes_next_) {
                lanes_charges_ -= chunk->most_charged;
                lanes_texts_ -= chunk->handed_texts;
                note_budget();
            } else {
                // Passed before the lanes had it: it had no blocks, or the lanes have stopped.
                lanes_next_ = taking_ + 1;
            }
            // Taken apart: its place may hold a later chunk.
            chunk->ready = false;
            have_chunk_ = false;
            at_ = 0;
            ++taking_;
            room_.notify_one();
            // Every chunk taken and none ended with the end of the file: it was cut short meanwhile.
            if (taking_ >= chunk_count_) {
                ended_ = true;
                return false;
            }
            chunk = &chunks_[size_t(taking_) % chunks_.size()];
        }
        if (!chunk->ready && next_chunk_ == taking_ && !stopping_) {
            // No worker has begun it (they are starting, or have no
            // processor yet): the builder would only wait, so it scans it.
            int64_t k = next_chunk_++;
            lock.unlock();
            if (!own_texts_) {
                own_texts_ = std::make_unique<BlockTexts>();
                own_numbering_ = std::make_unique<Numbering>();
            }
            scan_chunk(k, *chunk, *own_texts_, *own_numbering_);
            lock.lock();
            chunk->ready = true;
        }
        ready_.wait(lock, [&] { return chunk->ready; });
        have_chunk_ = true;
        // Not where the chunk before left off: the file was changed while
        // it was read (cut short, and the later chunks read before). What
        // was taken is what one pass would have taken by then.
        if (!chunk->blocks.empty() && taking_ > 0 && chunk->first_separator != expected_separator_) {
            ended_ = true;
            return false;
        }
    }
    if (ids_chunk_ != taking_) {
        ids_chunk_ = taking_;
        take_texts(*chunk);
        ids_generation_ = pool_generation();
    } else if (ids_generation_ != pool_generation()) {
        // The pool was freed, and the texts known with it.
        std::fill(ids_.begin(), ids_.end(), nullptr);
        lane_chunk_ = false;
        ids_generation_ = pool_generation();
    }
    return true;
}

namespace {

// The most the blocks of a chunk can charge the budget when they are taken:
// a record each, an area for each name (its record, name and the first
// records of its list) and the pool's nodes for the texts.
uint64_t most_charged_by(size_t blocks, size_t areas, size_t texts, size_t bytes) {
    return uint64_t(blocks) * sizeof(MessageRecord) + uint64_t(areas + 1) * 2048 +
           uint64_t(texts) * (sizeof(PoolNode) + 32) + bytes;
}

}  // namespace

// The chunks scanned after the last handed out, in order, while what they
// can charge the budget (with all handed out and not yet taken apart) is
// sure to fit: one pool would then have had memory for all their texts,
// and the lanes pool them ahead of the builder. Called with the mutex held.
void BlockStream::hand_to_lanes() {
    if (!lanes_ || !lanes_on_) return;
    const int64_t window = int64_t(chunks_.size());
    const uint64_t limit = lanes_limit_;
    const uint64_t in_use = lanes_in_use_;
    const uint64_t pooled = lanes_pooled_;
    while (!lanes_ended_ && lanes_next_ < chunk_count_ && lanes_next_ < taking_ + window) {
        Chunk& c = chunks_[size_t(lanes_next_ % window)];
        if (!c.ready) break;
        // One that does not go on from the one before is not taken.
        if (!c.blocks.empty() && lanes_next_ > 0 && c.first_separator != lanes_expected_) {
            lanes_ended_ = true;
            break;
        }
        size_t texts = std::min(c.pooled_texts, c.texts.size());
        uint64_t most = most_charged_by(c.blocks.size(), c.areas.size(), texts, c.used);
        uint64_t table = kTableChargePerText * (pooled + lanes_texts_ + texts + 1);
        if (in_use > limit || limit - in_use < kChargeSlack + table + lanes_charges_ + most) break;
        c.most_charged = most;
        c.handed_texts = texts;
        lanes_charges_ += most;
        lanes_texts_ += texts;
        if (!c.blocks.empty()) lanes_expected_ = c.last_separator;
        if (c.ends) lanes_ended_ = true;
        c.pooled.assign(c.texts.size(), nullptr);
        c.added.assign(c.texts.size(), 0);
        // Jobs only for texts: a chunk the builder passes has none waiting.
        c.job = -1;
        if (texts > 1) {
            c.job = lanes_->handed_out();
            // As many more texts in the rest of the file as in this chunk, byte for byte.
            int64_t bytes = std::max<int64_t>(chunk_begin(std::min(lanes_next_ + 1, chunk_count_)) - chunk_begin(lanes_next_), 1);
            double rest = double(chunk_begin(chunk_count_) - chunk_begin(lanes_next_)) / double(bytes);
            size_t expected = size_t(std::min(double(texts) * rest, 1e9)) + size_t(pooled + lanes_texts_);
            lanes_->hand_out({c.texts.data(), texts, c.bytes.data(), c.pooled.data(), c.added.data(), expected});
        }
        ++lanes_next_;
    }
}

// What the budget has charged, as the builder's thread sees it: with what
// the chunks handed out can charge, the most it will have charged until
// they are taken apart (beside the slack). Called with the mutex held.
void BlockStream::note_budget() {
    lanes_in_use_ = platform::budget_in_use();
    lanes_pooled_ = string_pool().charges.count;
}

// The current chunk's texts known so far: all, pooled by the lanes, when
// they could have it; none otherwise, and from then on the builder pools.
void BlockStream::take_texts(Chunk& chunk) {
    lane_chunk_ = false;
    if (lanes_ && !lanes_->stopped()) {
        bool handed;
        int64_t job;
        {
            std::lock_guard lock(mutex_);
            note_budget();
            hand_to_lanes();
            handed = taking_ < lanes_next_;
            job = chunk.job;
        }
        if (handed && (job < 0 || lanes_->wait(job))) {
            lane_chunk_ = true;
        } else {
            stop_lanes();
        }
    }
    if (lane_chunk_) {
        ids_.swap(chunk.pooled);
        added_.swap(chunk.added);
    } else {
        ids_.assign(chunk.texts.size(), nullptr);
    }
}

void BlockStream::stop_lanes() {
    if (!lanes_) return;
    {
        std::lock_guard lock(mutex_);
        lanes_on_ = false;
    }
    lanes_->stop();
}

const ChunkView* BlockStream::whole_chunk() {
    if (serial_) return nullptr;
    // Blocks of it taken one at a time: the rest go the same way.
    if (have_chunk_ && at_ > 0 && at_ < chunks_[size_t(taking_) % chunks_.size()].blocks.size()) return nullptr;
    if (!current_chunk()) return nullptr;
    const Chunk& chunk = chunks_[size_t(taking_) % chunks_.size()];
    view_ = {chunk.blocks.data(), chunk.blocks.size(), chunk.texts.data(), chunk.texts.size(),
             chunk.areas.data(),  chunk.areas.size(),  chunk.bytes.data()};
    return &view_;
}

void BlockStream::took(size_t count) {
    const ChunkBlock& last = view_.blocks[count - 1];
    at_ = count;
    end_ = last.end;
    ended_ = !(last.flags & ChunkBlock::kFound) || count < view_.count;
}

bool BlockStream::read_block(BlockTexts& texts) {
    if (ended_) return false;
    if (serial_) {
        bool found = serial_->read_block(texts);
        end_ = serial_->position();
        ended_ = !found;
        return found;
    }
    if (!current_chunk()) return false;
    const Chunk& chunk = chunks_[size_t(taking_) % chunks_.size()];
    const ChunkBlock& b = chunk.blocks[at_++];
    const char* bytes = chunk.bytes.data();
    texts.started = b.flags & ChunkBlock::kStarted;
    texts.offset = b.offset;
    texts.line_count = b.line_count;
    texts.settled = true;
    texts.to_user = b.flags & ChunkBlock::kToUser;
    texts.number = b.number;
    texts.date = b.date;
    texts.seen[BlockTexts::kMsgNo] = b.flags & ChunkBlock::kNumbered;
    texts.length[BlockTexts::kMsgNo] = 0;
    for (int f = 0; f < BlockTexts::kPooled; ++f) {
        // Without pooling, From and Subject are not wanted (To is, for its flag).
        texts.seen[f] = b.text[f] && (texts.pool_texts || f == BlockTexts::kTo);
        if (!texts.seen[f]) continue;
        const ChunkText& t = chunk.texts[b.text[f]];
        texts.length[f] = t.length;
        texts.hash[f] = t.hash;
        texts.bucket[f] = t.bucket;
        texts.id[f] = b.text[f];
        texts.known[f] = ids_[b.text[f]];
        // Added by a lane: charged with the first block that has it.
        if (lane_chunk_ && added_[b.text[f]]) {
            added_[b.text[f]] = 0;
            texts.fresh[f] = true;
        }
        // A text pooled already is not needed again.
        if (!texts.known[f]) std::memcpy(texts.text[f], bytes + t.at, t.length);
    }
    texts.seen[BlockTexts::kArea] = b.area != 0;
    if (b.area) {
        const ChunkText& t = chunk.areas[b.area];
        texts.length[BlockTexts::kArea] = t.length;
        std::memcpy(texts.text[BlockTexts::kArea], bytes + t.at, t.length);
    }
    end_ = b.end;
    ended_ = !(b.flags & ChunkBlock::kFound);
    return !ended_;
}

void BlockStream::stop() {
    // The lanes read what the workers left.
    stop_lanes();
    if (workers_.empty()) return;
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    room_.notify_all();
    for (std::thread& worker : workers_) worker.join();
    workers_.clear();
}

void BlockStream::hand_back() {
    stop();
    // The scanners may have read beyond the blocks taken. (The one pass
    // ends where its last block does: one seek puts the file there.)
    if (serial_) {
        serial_->hand_back();
        if (serial_->position() == end_) return;
    }
    file_.seek(end_);
}

}  // namespace tavrin
