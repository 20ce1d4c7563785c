/*
 * Plain text is drawn from texts with colour codes by feeding their bytes to a CodeReader, whose
 * steps come back through a lambda that keeps characters and turns cursor-right into blanks.
 * line_view also keeps attributes, codes_out gives a bare string, and ShownText::build records
 * where its bytes came from so that raw_offset can map a position back. The scanners look for
 * bytes that start a code, so that text without codes skips the reader. After the last byte the
 * reader must be flushed, or a half-read pipe or @X code would lose its characters.
 */
#include "reader/mail/colour_codes.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tavrin {

namespace {

constexpr int kTabWidth = 8;

}  // namespace

// Appends to `text` without clearing it, and tab stops count from its start, so a line's text
// should begin empty.
void line_view(const char* p, size_t n, CodeReader& reader, std::string& text, std::string* attrs) {
    auto put = [&](uint8_t ch, uint8_t attr) {
        text += char(ch);
        if (attrs) *attrs += char(attr);
    };
    auto out = [&](const CodeStep& s) {
        if (s.op == CodeOp::Text) {
            if (s.ch == '\t') {
                // At column 5 this gives 3 blanks; at column 8 it gives a full 8.
                size_t k = kTabWidth - text.size() % kTabWidth;
                for (size_t i = 0; i < k; ++i) put(' ', s.attr);
            } else {
                put(s.ch ? s.ch : ' ', s.attr);
            }
        } else if (s.op == CodeOp::Right) {
            // A Right step carries no attribute, so the blanks take the reader's current colour,
            // with reverse applied.
            uint8_t a = shown_attr(reader.colour());
            // One code can ask for 9999 columns and a line can hold many, so these blanks stop
            // once the text has 4096 characters.
            for (int i = 0; i < s.n && text.size() < 4096; ++i) put(' ', a);
        }
    };
    for (size_t i = 0; i < n; ++i) reader.feed(uint8_t(p[i]), out);
    reader.flush(out);
}

std::string codes_out(const char* p, size_t n) {
    std::string text;
    if (!may_hold_codes(p, n)) return std::string(p, n);
    CodeReader reader;
    auto out = [&](const CodeStep& s) {
        if (s.op == CodeOp::Text) {
            text += char(s.ch);
        } else if (s.op == CodeOp::Right) {
            text.append(size_t(s.n < 256 ? s.n : 256), ' ');
        }
    };
    for (size_t i = 0; i < n; ++i) reader.feed(uint8_t(p[i]), out);
    reader.flush(out);
    return text;
}

bool may_hold_codes(const char* p, size_t n) {
    for (size_t i = 0; i < n; ++i) {
        char c = p[i];
        if (c == 0x1B || c == 0x01 || c == '|' || c == '@') return true;
    }
    return false;
}

bool holds_codes(const char* p, size_t n) {
    const uint8_t* u = reinterpret_cast<const uint8_t*>(p);
    size_t i = 0;
#if defined(__SSE2__)
    // Sixteen bytes and the ones after them at a time.
    const __m128i esc = _mm_set1_epi8(0x1B), ctl = _mm_set1_epi8(0x01), bar = _mm_set1_epi8('|'),
                  at = _mm_set1_epi8('@'), x = _mm_set1_epi8('X'), zero = _mm_set1_epi8('0'),
                  nine = _mm_set1_epi8(9);
    // `w` is loaded one byte further on, so a round reads 17 bytes; the last 16 or fewer are left
    // to the loop below.
    for (; i + 17 <= n; i += 16) {
        __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(u + i));
        __m128i w = _mm_loadu_si128(reinterpret_cast<const __m128i*>(u + i + 1));
        __m128i d = _mm_sub_epi8(w, zero);
        // True where d <= 9 unsigned: '5' gives 5 and passes, while '/' wraps to 255 and fails.
        __m128i digit = _mm_cmpeq_epi8(_mm_min_epu8(d, nine), d);
        __m128i hit = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, esc), _mm_cmpeq_epi8(v, ctl)),
                                   _mm_or_si128(_mm_and_si128(_mm_cmpeq_epi8(v, bar), digit),
                                                _mm_and_si128(_mm_cmpeq_epi8(v, at), _mm_cmpeq_epi8(w, x))));
        if (_mm_movemask_epi8(hit)) return true;
    }
#endif
    for (; i < n; ++i) {
        uint8_t c = u[i], d = i + 1 < n ? u[i + 1] : 0;
        if (c == 0x1B || c == 0x01 || (c == '|' && d >= '0' && d <= '9') || (c == '@' && d == 'X')) return true;
    }
    return false;
}

// The result points into `text` or `room`, so it lasts only as long as that one stays unchanged.
const char* field_shown(const char* text, std::string& room) {
    if (!text) return text;
    size_t n = std::strlen(text);
    if (!holds_codes(text, n)) return text;
    room = codes_out(text, n);
    return room.c_str();
}

namespace {

// Where the next byte that may start a code is, from p on (n at the end).
size_t next_code_start(const char* p, size_t i, size_t n) {
#if defined(__SSE2__)
    const __m128i esc = _mm_set1_epi8(0x1B), ctl = _mm_set1_epi8(0x01), bar = _mm_set1_epi8('|'),
                  at = _mm_set1_epi8('@');
    for (; i + 16 <= n; i += 16) {
        __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
        __m128i hit = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, esc), _mm_cmpeq_epi8(v, ctl)),
                                   _mm_or_si128(_mm_cmpeq_epi8(v, bar), _mm_cmpeq_epi8(v, at)));
        if (int mask = _mm_movemask_epi8(hit)) return i + size_t(__builtin_ctz(unsigned(mask)));
    }
#endif
    for (; i < n; ++i) {
        char c = p[i];
        if (c == 0x1B || c == 0x01 || c == '|' || c == '@') return i;
    }
    return n;
}

}  // namespace

void ShownText::room(size_t n) {
    if (n <= capacity_) return;
    size_t more = std::max(n, 2 * capacity_);
    std::unique_ptr<char[]> grown(new char[more]);
    if (size_) std::memcpy(grown.get(), buf_.get(), size_);
    buf_ = std::move(grown);
    capacity_ = more;
}

void ShownText::build(const char* p, size_t n) {
    size_ = 0;
    room(n + 256);  // codes only take away, but "cursor right" adds blanks
    runs.clear();
    size_t& out_n = size_;
    CodeReader reader;
    size_t at = 0;
    auto add = [&](char c, size_t raw) {
        // A run goes on while raw and shown advance together. In "ab|04cd" the 'c' is shown at 2
        // but comes from 5, so run {2, 5} starts.
        if (runs.empty() || raw - runs.back().raw != out_n - runs.back().shown) runs.push_back({out_n, raw});
        room(out_n + 1);
        buf_[out_n++] = c;
    };
    auto out = [&](const CodeStep& s) {
        if (s.op == CodeOp::Text) {
            add(char(s.ch), at - s.back);
        } else if (s.op == CodeOp::Right) {
            for (int i = 0; i < s.n && i < 256; ++i) add(' ', at);
        }
    };
    for (size_t i = 0; i < n;) {
        if (reader.idle()) {
            // A run of bytes that start no code goes across as it is.
            size_t j = next_code_start(p, i, n);
            if (j > i) {
                if (runs.empty() || i - runs.back().raw != out_n - runs.back().shown) runs.push_back({out_n, i});
                room(out_n + (j - i));
                std::memcpy(buf_.get() + out_n, p + i, j - i);
                out_n += j - i;
                i = j;
                if (i >= n) break;
            }
            // Among codes taken whole, only Ctrl-A A shows a character, and that is counted from
            // its second byte.
            at = i + 1;
            if (size_t k = reader.feed_code(reinterpret_cast<const uint8_t*>(p) + i, n - i, out)) {
                i += k;
                // While kEnded is set the reader drops all text, so it is cleared before the next
                // byte.
                if (reader.colour().flags & CodeColour::kEnded) reader.restart(CodeColour{});
                continue;
            }
        }
        at = i;
        reader.feed(uint8_t(p[i]), out);
        // A block holds many messages: an end of a text (Ctrl-A Z) hides no other.
        if (reader.colour().flags & CodeColour::kEnded) reader.restart(CodeColour{});
        ++i;
    }
    // Held characters count back from the last byte: a final "|1" in 10 bytes maps to 8 and 9.
    at = n ? n - 1 : 0;
    reader.flush(out);
}

// The last run starting at or before `shown` holds it: with runs {0, 0} and {2, 5}, 3 gives 5 + 1
// = 6.
size_t ShownText::raw_offset(size_t shown) const {
    auto it = std::upper_bound(runs.begin(), runs.end(), shown, [](size_t v, const Run& r) { return v < r.shown; });
    if (it == runs.begin()) return shown;
    --it;
    return it->raw + (shown - it->shown);
}

}  // namespace tavrin
