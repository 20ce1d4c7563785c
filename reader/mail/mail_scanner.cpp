#include "reader/mail/mail_scanner.h"

#include <cstring>

#include "reader/mail/mail_format.h"
#include "reader/mail/message_labels.h"
#include "reader/shell/reader.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tavrin {

namespace {

// Large reads keep the build near the speed of the disk cache; the buffer is
// not index memory (it lives only while a file is scanned).
constexpr size_t kBufferSize = 256 * 1024;
constexpr size_t kPieceMax = kLineBufferSize - 1;  // what fgets into the Line buffer takes
constexpr size_t kChunk = 64;

// Bits of the line feeds among the 64 bytes at p, none at or past `valid`.
inline uint64_t line_feeds(const char* p, size_t valid) {
    uint64_t bits = 0;
#if defined(__SSE2__)
    const __m128i lf = _mm_set1_epi8('\n');
    for (int i = 0; i < 4; ++i) {
        __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * i));
        bits |= uint64_t(uint32_t(_mm_movemask_epi8(_mm_cmpeq_epi8(v, lf)))) << (16 * i);
    }
#else
    for (size_t i = 0; i < kChunk; ++i) bits |= uint64_t(p[i] == '\n') << i;
#endif
    if (valid < kChunk) bits &= (uint64_t(1) << valid) - 1;
    return bits;
}

// Writes the offsets of the line feeds in buf[0, end) to out, then a mark
// past the end. Eight are written per chunk whatever it holds, so that the
// loop does not branch on the data; out has room for kChunk more.
void find_line_feeds(const char* buf, size_t end, uint32_t* out) {
    size_t n = 0;
    for (size_t at = 0; at < end; at += kChunk) {
        uint64_t bits = line_feeds(buf + at, end - at);
        size_t count = size_t(__builtin_popcountll(bits));
        uint32_t* o = out + n;
        for (int i = 0; i < 8; ++i) {
            // The top bit keeps the count of trailing zeros defined once bits runs out.
            o[i] = uint32_t(at) + uint32_t(__builtin_ctzll(bits | (uint64_t(1) << 63)));
            bits &= bits - 1;
        }
        for (size_t i = 8; i < count; ++i) {
            o[i] = uint32_t(at) + uint32_t(__builtin_ctzll(bits));
            bits &= bits - 1;
        }
        n += count;
    }
    out[n] = uint32_t(-1);
}

}  // namespace

MailScanner::MailScanner(dos::File& file, int64_t start)
    // Zeroed, so that the look-ahead past the data reads defined bytes.
    : file_(file),
      buf_(new char[kBufferSize + kChunk]()),
      feeds_(new uint32_t[kBufferSize + kChunk + 1]),
      base_(start) {
    feeds_[0] = uint32_t(-1);
}

void MailScanner::find_nul() {
    const void* z = std::memchr(buf_.get() + pos_, 0, end_ - pos_);
    nul_ = z ? size_t(static_cast<const char*>(z) - buf_.get()) : end_;
}

void MailScanner::refill() {
    char* buf = buf_.get();
    size_t rest = end_ - pos_;
    std::memmove(buf, buf + pos_, rest);
    base_ += int64_t(pos_);
    pos_ = 0;
    end_ = rest;
    while (end_ < kBufferSize && !at_end_) {
        size_t got = file_.read(buf + end_, kBufferSize - end_);
        // A read error counts as the end of the file.
        if (got == 0) at_end_ = true;
        end_ += got;
    }
    std::memset(buf + end_, 0, kChunk);
    find_line_feeds(buf, end_, feeds_.get());
    next_feed_ = 0;
    find_nul();
}

bool MailScanner::read_block(bool pool_texts) {
    // The position lives in locals for the loop; the members are brought up
    // to date around refills and at the end.
    const char* const buf = buf_.get();
    const uint32_t* feeds = feeds_.get();
    size_t pos = pos_, feed = next_feed_;
    size_t start = 0;
    int length = 0;

    // The next piece, as fgets of at most 199 characters and the trimming
    // of read_line_trimmed give it.
    auto next = [&]() -> bool {
        if (end_ - pos < kPieceMax && !at_end_) {
            pos_ = pos;
            refill();
            pos = pos_;
            feed = next_feed_;
        }
        if (pos == end_) return false;
        size_t limit = end_ - pos < kPieceMax ? end_ : pos + kPieceMax;
        size_t lf = feeds[feed];
        size_t stop = limit;
        if (lf < limit) {
            stop = lf + 1;
            ++feed;
        }
        start = pos;
        pos = stop;
        size_t n = stop - start;
        if (stop > nul_) {
            // The Line buffer holds a C string: a zero byte ends the line there.
            n = nul_ - start;
            pos_ = pos;
            find_nul();
        }
        const char* p = buf + start;
        if (n > 0 && p[n - 1] == '\n') --n;
        if (n > 0 && p[n - 1] == '\r') --n;
        while (n > 0 && p[n - 1] == ' ') --n;
        length = int(n);
        return true;
    };
    auto done = [&](bool result) {
        pos_ = pos;
        next_feed_ = feed;
        return result;
    };

    do {
        if (!next()) return done(false);
    } while (length == 0);

    MessageRecord& scratch = reader().mail.scratch;
    scratch.offset = base_ + int64_t(start);
    scratch.flags = 0;
    scratch.from = scratch.to = scratch.subject = none_text();
    uint32_t line_count = 0;
    uint32_t pending_blank = 0;  // blank lines count only once a text line follows them
    bool result = false;
    do {
        // The buffer reaches at least 64 bytes past any line, so these looks are safe.
        const char* p = buf + start;
        if ((length >= 45) & (p[35] == '*') && separator_line(p, length)) break;
        uint32_t text = length != 0;
        line_count += (pending_blank + 1) & (0u - text);
        pending_blank = (pending_blank + 1) & (text - 1);
        if ((length > 8) & (p[7] == ':') && take_label(p, length, pool_texts)) result = true;
    } while (next());
    scratch.line_count = line_count;
    return done(result);
}

void MailScanner::hand_back() { file_.seek(position()); }

}  // namespace tavrin
