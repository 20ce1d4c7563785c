#include "reader/mail/mail_scanner.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "reader/mail/mail_format.h"
#include "reader/mail/message_labels.h"

namespace tavrin {

namespace {

// Looks past a line (its 36th byte, a chunk of 64) stay inside the buffer.
constexpr size_t kSlack = 2 * kChunk;
static_assert(kSlack <= ReadAhead::kTail);
static_assert(kPieceMax <= ReadAhead::kRoom);

}  // namespace

// The scanner's position, in locals while a block is read, so that stores
// into the Scratch message do not make the compiler fetch it again.
struct MailScanner::Cursor {
    const char* buf;
    size_t pos, end, nul;
    const LineMap::Mark* marks;  // the part's, from index `mark`: none before it is at or after pos
    size_t mark;
    size_t begin;   // where the part's own bytes begin (what was carried over is before)
    uint32_t line;  // the part's line feeds before pos
    bool mapped;    // pos is just after one of them, so the marks tell what follows
};

struct MailScanner::Piece {
    size_t start;
    size_t raw;  // bytes before trimming (its line feed included), up to a zero byte
};

namespace {

// The length after read_line_trimmed's trimming.
inline int trimmed(const char* p, size_t n) {
    if (n > 0 && p[n - 1] == '\n') --n;
    if (n > 0 && p[n - 1] == '\r') --n;
    while (n > 0 && p[n - 1] == ' ') --n;
    return int(n);
}

// The first line feed in [from, limit), or limit; the looks may go a few
// bytes past limit, which the buffer allows.
inline size_t line_feed(const char* buf, size_t from, size_t limit) {
#if defined(__SSE2__)
    const __m128i lf = _mm_set1_epi8('\n');
    for (size_t at = from; at < limit; at += 32) {
        __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(buf + at));
        __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(buf + at + 16));
        uint32_t bits = uint32_t(_mm_movemask_epi8(_mm_cmpeq_epi8(low, lf))) |
                        uint32_t(_mm_movemask_epi8(_mm_cmpeq_epi8(high, lf))) << 16;
        if (bits) return std::min(at + size_t(__builtin_ctz(bits)), limit);
    }
    return limit;
#else
    const void* p = std::memchr(buf + from, '\n', limit - from);
    return p ? size_t(static_cast<const char*>(p) - buf) : limit;
#endif
}

// A first byte that trimming cannot take away: the line is text, and not
// the separator. Most lines are told so without being trimmed.
inline bool plain_text(const char* p, size_t raw) { return raw > 0 && uint8_t(p[0]) > ' '; }

}  // namespace

MailScanner::MailScanner(dos::File& file, int64_t start, ReadAhead::Shape shape)
    : file_(file), ahead_(file, start, this, shape), base_(start) {}

void MailScanner::prepare(const ReadAhead::Part& part) {
    size_t begin = ReadAhead::kRoom + part.skip;
    maps_[part.slot].build(part.data - ReadAhead::kRoom, begin, begin + part.length);
}

void MailScanner::find_nul(Cursor& c) {
    const void* z = std::memchr(c.buf + c.pos, 0, c.end - c.pos);
    c.nul = z ? size_t(static_cast<const char*>(z) - c.buf) : c.end;
}

void MailScanner::refill(Cursor& c) {
    // What is left of a line goes in front of the next part.
    size_t rest = c.end - c.pos;
    ReadAhead::Part part = ahead_.next();
    char* buf = part.data - ReadAhead::kRoom;
    size_t begin = ReadAhead::kRoom + part.skip;
    if (rest) std::memcpy(buf + begin - rest, c.buf + c.pos, rest);
    const LineMap& map = maps_[part.slot];
    buf_ = buf;
    c.buf = buf;
    c.pos = begin - rest;
    c.end = begin + part.length;
    // What was carried over is read piece by piece, the part's first line with it.
    c.marks = map.marks;
    c.mark = 0;
    c.begin = begin;
    c.line = 0;
    c.mapped = false;
    base_ = part.offset - int64_t(begin);
    // A read error counts as the end of the file.
    at_end_ = part.last;
    const void* z = rest ? std::memchr(buf + c.pos, 0, rest) : nullptr;
    c.nul = z ? size_t(static_cast<const char*>(z) - buf) : map.first_nul;
}

// The next piece, as fgets of at most 199 characters and the trimming of
// read_line_trimmed give it; false at the end of the file.
inline bool MailScanner::next(Cursor& c, Piece& piece) {
    if (c.end - c.pos < kPieceMax && !at_end_) refill(c);
    if (c.pos == c.end) return false;
    size_t limit = c.end - c.pos < kPieceMax ? c.end : c.pos + kPieceMax;
    // A marked line's line feed is known (when the marks have caught up with it).
    size_t lf;
    if (c.mapped && c.marks[c.mark].start == c.pos)
        lf = std::min<size_t>(c.marks[c.mark++].end, limit);
    else
        lf = line_feed(c.buf, c.pos, limit);
    size_t stop = limit;
    c.mapped = false;
    if (lf < limit) {
        stop = lf + 1;
        if (lf >= c.begin) {
            ++c.line;
            c.mapped = true;
        }
    }
    piece.start = c.pos;
    c.pos = stop;
    size_t n = stop - piece.start;
    if (stop > c.nul) {
        // The Line buffer holds a C string: a zero byte ends the line there.
        n = c.nul - piece.start;
        find_nul(c);
    }
    piece.raw = n;
    return true;
}

// Passes over the line at the cursor and the ones after it while the map
// has no mark for them, and returns their count. Most of a block goes this
// way; the marks say at once how far.
inline uint32_t MailScanner::skip_plain(Cursor& c) {
    if (!c.mapped) return 0;
    while (c.marks[c.mark].start < c.pos) ++c.mark;
    const LineMap::Mark& m = c.marks[c.mark];
    if (m.start == c.pos) return 0;
    uint32_t lines = m.line - c.line;
    c.pos = m.start;
    c.line = m.line;
    return lines;
}

namespace {

// How many of the `lines` whole lines ending at `end` (none split, no zero
// byte) are blank at their end, counted back from the last.
uint32_t trailing_blank(const char* buf, size_t begin, size_t end, uint32_t lines) {
    uint32_t blank = 0;
    while (blank < lines) {
        size_t j = end - 1;  // its line feed
        if (j > begin && buf[j - 1] == '\r') --j;
        while (j > begin && buf[j - 1] == ' ') --j;
        if (j > begin && buf[j - 1] != '\n') break;
        ++blank;
        end = j;
    }
    return blank;
}

}  // namespace

bool MailScanner::pass_separator(int64_t until) {
    Cursor c{buf_, pos_, end_, nul_, marks_, mark_, begin_, line_, mapped_};
    Piece piece;
    auto done = [&](bool result) {
        pos_ = c.pos;
        end_ = c.end;
        nul_ = c.nul;
        marks_ = c.marks;
        mark_ = c.mark;
        begin_ = c.begin;
        line_ = c.line;
        mapped_ = c.mapped;
        return result;
    };
    separator_at_ = -1;
    while (next(c, piece)) {
        int64_t at = base_ + int64_t(piece.start);
        if (at >= until) return done(false);
        const char* p = c.buf + piece.start;
        if (!plain_text(p, piece.raw)) {
            int length = trimmed(p, piece.raw);
            if ((length >= 45) & (p[35] == '*') && separator_line(p, length)) {
                separator_at_ = at;
                return done(true);
            }
        }
        skip_plain(c);
    }
    return done(false);
}

bool MailScanner::read_block(BlockTexts& texts) {
    Cursor c{buf_, pos_, end_, nul_, marks_, mark_, begin_, line_, mapped_};
    Piece piece;
    auto done = [&](bool result) {
        pos_ = c.pos;
        end_ = c.end;
        nul_ = c.nul;
        marks_ = c.marks;
        mark_ = c.mark;
        begin_ = c.begin;
        line_ = c.line;
        mapped_ = c.mapped;
        return result;
    };
    separator_at_ = -1;

    do {
        if (!next(c, piece)) return done(false);
    } while (!plain_text(c.buf + piece.start, piece.raw) && trimmed(c.buf + piece.start, piece.raw) == 0);

    int64_t at = base_ + int64_t(piece.start);
    if (at > kLastMessageOffset) return done(false);
    texts.offset = uint32_t(at);
    texts.started = true;
    uint32_t line_count = 0;
    uint32_t pending_blank = 0;  // blank lines count only once a text line follows them
    bool result = false;
    // Lines passed over unlooked-at: only their blank ones at the end need
    // telling apart, from the back.
    auto skip = [&] {
        size_t from = c.pos;
        uint32_t lines = skip_plain(c);
        if (lines == 0) return;
        uint32_t blank = trailing_blank(c.buf, from, c.pos, lines);
        if (blank < lines) {
            line_count += pending_blank + (lines - blank);
            pending_blank = blank;
        } else {
            pending_blank += lines;
        }
    };
    do {
        // The buffer reaches past every line far enough for these looks.
        const char* p = c.buf + piece.start;
        if (plain_text(p, piece.raw)) {
            line_count += pending_blank + 1;
            pending_blank = 0;
            // Only "Subject: " begins with a letter.
            if ((piece.raw > 8) & (p[7] == ':') && take_label(p, trimmed(p, piece.raw), texts)) result = true;
            skip();
            continue;
        }
        int length = trimmed(p, piece.raw);
        if ((length >= 45) & (p[35] == '*') && separator_line(p, length)) {
            separator_at_ = base_ + int64_t(piece.start);
            break;
        }
        uint32_t text = length != 0;
        line_count += (pending_blank + 1) & (0u - text);
        pending_blank = (pending_blank + 1) & (text - 1);
        if ((length > 8) & (p[7] == ':') && take_label(p, length, texts)) result = true;
        skip();
    } while (next(c, piece));
    texts.line_count = line_count;
    return done(result);
}

void MailScanner::hand_back() {
    ahead_.stop();
    file_.seek(position());
}

}  // namespace tavrin
