// Wrapping at the last blank before the window's edge, else at the edge;
// the blanks at a break are dropped, so a row that goes on a line never
// starts with one.
#include "reader/reading/message_rows.h"

#include <cstring>

#include "platform/window_kit.h"
#include "reader/mail/message_labels.h"

namespace tavrin {

namespace {

constexpr int kTabWidth = 8;
// One read takes a whole row and the byte after it; a separator line fits too.
constexpr int kPieceSize = kMaxRowWidth + 2;

bool is_blank(char c) { return c == ' ' || c == '\t'; }

bool all_spaces(const char* s, size_t n) {
    for (size_t i = 0; i < n; ++i)
        if (s[i] != ' ') return false;
    return true;
}

// After a read that stopped short of the line end: whether the line ends
// right here (its LF, or the LF of the CR that ended the piece). Leaves the
// file after the line end, or where it was.
bool line_ends_here(dos::File& f, bool after_cr, int64_t& pos) {
    int c = f.getc();
    if (c == EOF) return true;
    if (c == '\n') {
        ++pos;
        return true;
    }
    if (!after_cr && c == '\r') {
        int d = f.getc();
        if (d == '\n') {
            pos += 2;
            return true;
        }
    }
    f.seek(pos);
    return false;
}

// A blank line counts as a row only when text follows it before the
// message ends. Leaves the file where it was.
bool text_follows(RowSource& src, int64_t from) {
    dos::File& f = *src.file;
    char piece[kPieceSize];
    bool line_start = true;
    bool found = false;
    int64_t line_at = from;
    for (;;) {
        if (!f.gets(piece, sizeof piece) || f.error()) break;
        size_t n = std::strlen(piece);
        bool ended = n > 0 && piece[n - 1] == '\n';
        size_t m = n;
        while (m > 0 && (piece[m - 1] == '\n' || piece[m - 1] == '\r')) --m;
        if (line_start && src.ends_at_separator && separator_line(piece, int(m))) break;
        if (!all_spaces(piece, m)) {
            found = true;
            int64_t rel = line_at - src.start_offset;
            if (rel > 0 && rel <= int64_t(UINT32_MAX)) src.blank_rows_until = uint32_t(rel);
            break;
        }
        line_start = ended;
        if (ended) line_at = f.tell();
    }
    f.seek(from);
    return found;
}

// The end of the row inside `text` (m bytes) and where the next row starts.
void find_break(const char* text, size_t m, int width, size_t& cut, size_t& resume, bool& fits) {
    size_t i = 0;
    int col = 0;
    if (m <= size_t(width) && !std::memchr(text, '\t', m)) {
        i = m;
    } else {
        for (; i < m; ++i) {
            int w = text[i] == '\t' ? kTabWidth - col % kTabWidth : 1;
            if (col + w > width) break;
            col += w;
        }
    }
    fits = i == m;
    if (fits) {
        cut = resume = m;
        return;
    }
    cut = i;
    if (!is_blank(text[i])) {
        size_t first = 0;
        while (first < i && is_blank(text[first])) ++first;
        for (size_t j = i; j-- > first + 1;) {
            if (is_blank(text[j])) {
                cut = j;
                break;
            }
        }
    }
    if (cut == 0) cut = 1;  // a tab wider than the window: the row still moves on
    resume = cut;
}

}  // namespace

int row_width() {
    int w = kit::screen_cols();
    if (w > kMaxRowWidth) w = kMaxRowWidth;
    if (w < kTabWidth) w = kTabWidth;
    return w;
}

bool read_row(RowSource& src, RowStart at, char* row, RowStart& next, bool positioned) {
    if (row) row[0] = '\0';
    if (!src.file) return false;
    dos::File& f = *src.file;
    int64_t base = src.start_offset + at.offset;
    if (!positioned && !f.seek(base)) return false;
    if (src.line_reads) ++*src.line_reads;

    char piece[kPieceSize];
    int piece_size = src.width + 2 > kPieceSize ? kPieceSize : src.width + 2;
    if (!at.continued && piece_size < 48) piece_size = 48;  // the separator's 45 characters and a line end
    if (!f.gets(piece, piece_size) || f.error()) return false;
    int64_t pos = f.tell();
    if (pos <= base) return false;
    size_t n = size_t(pos - base);
    bool ended = piece[n - 1] == '\n';
    size_t m = ended ? n - 1 : n;
    if (m > 0 && piece[m - 1] == '\r' && ended) --m;
    if (!ended) {
        bool after_cr = piece[m - 1] == '\r';
        ended = f.eof() || line_ends_here(f, after_cr, pos);
        if (ended && after_cr) --m;
    }

    if (!at.continued) {
        if (src.ends_at_separator && separator_line(piece, int(m))) return false;
        if (ended && all_spaces(piece, m) && at.offset >= src.blank_rows_until && !text_follows(src, pos))
            return false;
    }

    size_t cut = 0, resume = 0;
    bool fits = false;
    find_break(piece, m, src.width, cut, resume, fits);
    if (row) {
        size_t len = cut;
        while (len > 0 && is_blank(piece[len - 1]) && (!fits || piece[len - 1] == ' ')) --len;
        for (size_t k = 0; k < len; ++k) row[k] = piece[k] ? piece[k] : ' ';
        row[len] = '\0';
    }

    // Past the blanks at the break; a line that only had blanks left ends here.
    int64_t line_end = pos;
    bool line_done = fits && ended;
    bool moved = false;  // the blanks after the piece were read
    if (!line_done) {
        while (resume < m && is_blank(piece[resume])) ++resume;
        if (resume == m && ended) {
            line_done = true;
        } else if (resume == m) {
            moved = true;
            f.seek(base + int64_t(m));
            int64_t p = base + int64_t(m);
            for (;;) {
                int c = f.getc();
                if (c == ' ' || c == '\t') {
                    ++p;
                    continue;
                }
                if (c == EOF || c == '\n') {
                    line_done = true;
                    line_end = f.tell();
                } else if (c == '\r' && f.getc() == '\n') {
                    line_done = true;
                    line_end = f.tell();
                }
                break;
            }
            resume = size_t(p - base);
        }
    }
    int64_t target = line_done ? line_end : base + int64_t(resume);
    int64_t rel = target - src.start_offset;
    if (rel <= 0 || rel > int64_t(UINT32_MAX)) return false;
    next.offset = uint32_t(rel);
    next.continued = !line_done;
    if (moved || target != pos) f.seek(target);
    return true;
}

}  // namespace tavrin
