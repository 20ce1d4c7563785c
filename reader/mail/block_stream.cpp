#include "reader/mail/block_stream.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "platform/worker_thread.h"
#include "reader/mail/string_pool.h"

namespace tavrin {

namespace {

// A block as it travels, settled: this, then the values seen but the
// Msg No line's (its number and date are here), one after another.
struct Packed {
    int64_t end;
    uint32_t offset;
    uint32_t line_count;
    uint32_t hash[BlockTexts::kPooled];
    uint32_t id[BlockTexts::kPooled];  // among the chunk's distinct texts, from 1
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

// A chunk each worker can take four times over keeps them all busy to the
// end; smaller ones cost more than they give.
constexpr int64_t kLeastChunk = 512 * 1024;
constexpr int64_t kMostChunk = 8 * 1024 * 1024;
// Chunks scanned ahead of the builder, for each worker.
constexpr int kAheadPerWorker = 2;
constexpr int64_t kNoLine = INT64_MAX;

}  // namespace

// The distinct From, To and Subject texts of the chunk being packed, by
// where the first of each sits among its packed bytes: the builder then
// takes a repeat by its number instead of looking for it in the pool.
class ChunkTexts {
public:
    void clear() {
        ++stamp_;
        count_ = 0;
    }
    uint32_t count() const { return count_; }
    // The number of the `length` bytes at `at`, a new one when none before were the same.
    uint32_t id_of(const unsigned char* bytes, size_t at, uint32_t length, uint32_t hash) {
        if (2 * (size_t(count_) + 1) > slots_.size()) grow();
        size_t mask = slots_.size() - 1;
        for (size_t i = hash & mask;; i = (i + 1) & mask) {
            Slot& s = slots_[i];
            if (s.stamp != stamp_) {
                s = {stamp_, hash, length, ++count_, at};
                return count_;
            }
            if (s.hash == hash && s.length == length && std::memcmp(bytes + s.at, bytes + at, length) == 0) return s.id;
        }
    }

private:
    struct Slot {
        uint32_t stamp, hash, length, id;
        size_t at;
    };
    void grow() {
        std::vector<Slot> old = std::move(slots_);
        slots_.assign(std::max<size_t>(1024, 2 * old.size()), Slot{});
        size_t mask = slots_.size() - 1;
        for (const Slot& s : old) {
            if (s.stamp != stamp_) continue;
            size_t i = s.hash & mask;
            while (slots_[i].stamp == stamp_) i = (i + 1) & mask;
            slots_[i] = s;
        }
    }
    std::vector<Slot> slots_;
    uint32_t stamp_ = 1;  // slots of other stamps are free
    uint32_t count_ = 0;
};

namespace {

// Packs the block at `at` of `bytes`, its texts numbered by `texts`.
size_t pack(unsigned char* bytes, size_t at, const BlockTexts& t, bool found, int64_t end, ChunkTexts& texts) {
    Packed p{end, t.offset, t.line_count, {t.hash[0], t.hash[1], t.hash[2]}, {}, t.number, t.date,
             uint8_t(t.started), uint8_t(found), uint8_t(t.to_user), {}};
    size_t n = at + sizeof p;
    for (int f = 0; f < BlockTexts::kFields; ++f) {
        p.length[f] = t.seen[f] ? uint8_t(f == BlockTexts::kMsgNo ? 0 : t.length[f]) : kUnseen;
        if (!t.seen[f] || f == BlockTexts::kMsgNo) continue;
        std::memcpy(bytes + n, t.text[f], t.length[f]);
        if (f < BlockTexts::kPooled) p.id[f] = texts.id_of(bytes, n, t.length[f], t.hash[f]);
        n += t.length[f];
    }
    std::memcpy(bytes + at, &p, sizeof p);
    return n - at;
}

}  // namespace

BlockStream::BlockStream(dos::File& file, int64_t start, const char* user_name, size_t chunk_bytes, int workers)
    : file_(file), user_name_(user_name), start_(start), end_(start) {
    int64_t size = file.size();
    int64_t length = std::max<int64_t>(size - start, 0);
    // A file no larger than the least chunk is one chunk for any machine.
    bool small = chunk_bytes == 0 && length <= kLeastChunk;
    int processors = small ? 1 : platform::usable_processors();
    if (workers <= 0) workers = processors;
    int64_t chunk = chunk_bytes ? int64_t(std::min<size_t>(chunk_bytes, INT64_MAX / 4))
                                : std::clamp<int64_t>(length / (4 * int64_t(workers)), kLeastChunk, kMostChunk);
    chunk_bytes_ = chunk;
    chunk_count_ = length <= chunk ? 1 : (length + chunk - 1) / chunk;
    // One chunk, or no one to share the work with: one pass, here.
    bool alone = chunk_count_ == 1 || (chunk_bytes == 0 && processors == 1);
    if (!alone) {
        int64_t count = std::min<int64_t>(workers, chunk_count_);
        chunks_.resize(size_t(count * kAheadPerWorker + 1));
        for (int64_t i = 0; i < count; ++i) {
            std::thread worker;
            if (!platform::start_worker(worker, [this] { work(); }, "tavrin-scan")) break;
            workers_.push_back(std::move(worker));
        }
    }
    if (workers_.empty()) {
        ReadAhead::Shape shape;
        shape.size = size;
        serial_ = std::make_unique<MailScanner>(file, start, shape);
    }
}

BlockStream::~BlockStream() { stop(); }

int64_t BlockStream::chunk_begin(int64_t k) const { return start_ + k * chunk_bytes_; }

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
    ChunkTexts numbered;
    for (;;) {
        int64_t k;
        {
            std::unique_lock lock(mutex_);
            int64_t window = int64_t(chunks_.size());
            changed_.wait(lock, [&] {
                return stopping_ || next_chunk_ >= chunk_count_ || next_chunk_ < taking_ + window;
            });
            if (stopping_ || next_chunk_ >= chunk_count_) return;
            k = next_chunk_++;
        }
        Chunk& chunk = chunks_[size_t(k) % chunks_.size()];
        numbered.clear();
        scan_chunk(k, chunk, *texts, numbered);
        chunk.ids = numbered.count();
        std::lock_guard lock(mutex_);
        chunk.ready = true;
        changed_.notify_all();
    }
}

void BlockStream::scan_chunk(int64_t k, Chunk& chunk, BlockTexts& texts, ChunkTexts& numbered) {
    chunk.used = 0;
    chunk.first_separator = chunk.last_separator = -1;
    int64_t begin = k == 0 ? start_ : line_start(k);
    int64_t until = line_start(k + 1);
    if (begin >= until) return;
    ReadAhead::Shape shape;
    shape.thread = false;
    MailScanner scanner(file_, begin, shape);
    // The first chunk begins with a block; any other after its first separator.
    if (k > 0 && !scanner.pass_separator(until)) return;
    chunk.first_separator = scanner.separator_start();
    for (;;) {
        if (chunk.bytes.size() - chunk.used < kLargest) {
            // A block's texts are about a quarter of it, and bodies are left out.
            KeptBuffer larger(std::max({2 * chunk.bytes.size(), 64 * kLargest, size_t(chunk_bytes_ / 4)}));
            if (chunk.used) std::memcpy(larger.data(), chunk.bytes.data(), chunk.used);
            chunk.bytes = std::move(larger);
        }
        texts.reset(true);
        bool found = scanner.read_block(texts);
        if (texts.started) texts.settle(user_name_);
        chunk.used += pack(reinterpret_cast<unsigned char*>(chunk.bytes.data()), chunk.used, texts, found,
                           scanner.position(), numbered);
        // A block without a label ends the index: nothing after it counts.
        if (!found || stopping_) return;
        // The next chunk goes on after a separator that begins in it.
        if (scanner.separator_start() >= until) {
            chunk.last_separator = scanner.separator_start();
            return;
        }
    }
}

bool BlockStream::read_block(BlockTexts& texts) {
    if (ended_) return false;
    if (serial_) {
        bool found = serial_->read_block(texts);
        end_ = serial_->position();
        ended_ = !found;
        return found;
    }
    Chunk* chunk = &chunks_[size_t(taking_) % chunks_.size()];
    while (!have_chunk_ || at_ == chunk->used) {
        std::unique_lock lock(mutex_);
        if (have_chunk_) {
            // The next chunk with blocks must go on from where this one's ended.
            if (chunk->used) expected_separator_ = chunk->last_separator;
            // Taken apart: its place may hold a later chunk.
            chunk->ready = false;
            have_chunk_ = false;
            at_ = 0;
            ++taking_;
            changed_.notify_all();
            // Every chunk taken and none ended with the end of the file: it was cut short meanwhile.
            if (taking_ >= chunk_count_) {
                ended_ = true;
                return false;
            }
            chunk = &chunks_[size_t(taking_) % chunks_.size()];
        }
        changed_.wait(lock, [&] { return chunk->ready; });
        have_chunk_ = true;
        // Not where the chunk before left off: the file was changed while
        // it was read (cut short, and the later chunks read before). What
        // was taken is what one pass would have taken by then.
        if (chunk->used && taking_ > 0 && chunk->first_separator != expected_separator_) {
            ended_ = true;
            return false;
        }
        // Its texts' numbers follow the chunks' before it.
        id_base_ = uint32_t(ids_.size() - 1);
        ids_.resize(ids_.size() + chunk->ids);
    }
    if (ids_generation_ != pool_generation()) {
        // The pool was freed, and the texts known with it.
        std::fill(ids_.begin(), ids_.end(), nullptr);
        ids_generation_ = pool_generation();
    }
    const unsigned char* in = reinterpret_cast<const unsigned char*>(chunk->bytes.data()) + at_;
    // Written by another processor: asked for a few blocks ahead.
    __builtin_prefetch(in + 1024);
    __builtin_prefetch(in + 1088);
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
            if (f < BlockTexts::kPooled) {
                uint32_t id = id_base_ + p.id[f];
                texts.id[f] = id;
                texts.known[f] = ids_[id];
            }
            // A text pooled already is not needed again.
            if (f >= BlockTexts::kPooled || !texts.known[f]) std::memcpy(texts.text[f], in + n, length);
        }
        n += length;
    }
    at_ += n;
    end_ = p.end;
    ended_ = !p.found;
    return p.found;
}

void BlockStream::stop() {
    if (workers_.empty()) return;
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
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
