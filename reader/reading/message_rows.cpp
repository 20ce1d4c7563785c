// Wrapping at the last blank before the window's edge, else at the edge;
// the blanks at a break are dropped, so a row that goes on a line never
// starts with one.
#include "reader/reading/message_rows.h"

#include <cstring>

#include "platform/window_kit.h"
#include "reader/mail/control_lines.h"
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

bool read_row(RowSource& src, RowStart at, char* row, RowStart& next, bool positioned, uint8_t* attrs) {
    if (src.view != CodeView::Raw) return read_coded_row(src, at, row, attrs, next, positioned);
    if (row) row[0] = '\0';
    if (!src.file) return false;
    next.part = at.part;
    next.colour = at.colour;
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

// ------------------------------------------------------------ coded rows
// A code takes no column: a row ends at the window's width of characters
// that show, however many bytes of codes it holds, and the colours at its
// start come with its start, so a row can be read on its own again.

namespace {

constexpr size_t kCodedChunk = 512;

// What a byte is to a row: the start of a code, a tab, a character that shows.
constexpr uint8_t kStartsCode = 1, kTab = 2, kShows = 4;
struct CodeStarts {
    uint8_t at[256] = {};
    CodeStarts() {
        for (int c = 0; c < 256; ++c) at[c] = kShows;
        at[0] = at[uint8_t(' ')] = 0;
        at[uint8_t('\t')] = kTab;
        at[0x1B] = at[0x01] = at[uint8_t('|')] = at[uint8_t('@')] = kStartsCode | kShows;
    }
};
const CodeStarts kCodeStarts;
inline bool starts_code(uint8_t c) { return kCodeStarts.at[c] & kStartsCode; }

// The cells of the row being read, with where each came from.
struct RowCells {
    struct From {
        uint32_t offset;  // of the code or character, relative to the message
        uint8_t attr, flags;  // the colours then (plain bytes: the table is not cleared for each row)
        From() = default;
        From(uint32_t o, CodeColour c) : offset(o), attr(c.attr), flags(c.flags) {}
        CodeColour colour() const { return CodeColour{attr, flags}; }
    };
    int width = 80;
    uint8_t background = 0;  // trailing blanks of this background are not kept
    bool skip_blanks = false;
    bool full = false;  // the row's end was found inside the line
    bool text = false;  // a cell other than a blank
    int count = 0;
    int first_text = -1;
    int cut = 0;
    From resume{0, CodeColour{}};
    char ch[kMaxRowWidth + 1];
    uint8_t attr[kMaxRowWidth + 1];
    From from[kMaxRowWidth + 1];

    void add(uint8_t c, uint8_t a, From f) {
        if (full) return;
        bool blank = c == ' ';
        if (skip_blanks) {
            if (blank) return;
            skip_blanks = false;
        }
        if (count == width) {
            full = true;
            cut = width;
            resume = f;
            if (blank) return;
            for (int j = count - 1; j > first_text && first_text >= 0; --j) {
                if (ch[j] == ' ') {
                    cut = j;
                    resume = from[j];
                    break;
                }
            }
            return;
        }
        if (!blank) {
            text = true;
            if (first_text < 0) first_text = count;
        }
        ch[count] = char(c);
        attr[count] = a;
        from[count] = f;
        ++count;
    }
    void add_text(uint8_t c, uint8_t a, From f) {
        if (c == '\t') {
            int k = kTabWidth - count % kTabWidth;
            for (int i = 0; i < k && !full; ++i) add(' ', a, f);
        } else {
            add(c ? c : ' ', a, f);
        }
    }
    void put(char* row, uint8_t* attrs) const {
        int n = full ? cut : count;
        while (n > 0 && ch[n - 1] == ' ' && (attr[n - 1] & 0x70) == background) --n;
        if (row) {
            std::memcpy(row, ch, size_t(n));
            row[n] = '\0';
        }
        if (attrs) {
            std::memcpy(attrs, attr, size_t(n));
            attrs[n] = 0;
        }
    }
};

// A piece of the line at `chunk_at` (the file stands there): its bytes of
// text and whether the line ends in it; `after`: the file position after
// the piece and its line end.
bool read_piece(dos::File& f, int64_t chunk_at, char* piece, size_t& m, bool& ended, int64_t& after) {
    if (!f.gets(piece, int(kCodedChunk)) || f.error()) return false;
    after = f.tell();
    if (after <= chunk_at) return false;
    size_t n = size_t(after - chunk_at);
    ended = piece[n - 1] == '\n';
    m = ended ? n - 1 : n;
    if (ended && m > 0 && piece[m - 1] == '\r') --m;
    if (!ended) {
        bool after_cr = piece[m - 1] == '\r';
        ended = f.eof() || line_ends_here(f, after_cr, after);
        if (ended && after_cr) --m;
    }
    return true;
}

}  // namespace

bool read_coded_row(RowSource& src, RowStart at, char* row, uint8_t* attrs, RowStart& next, bool positioned) {
    if (row) row[0] = '\0';
    if (attrs) attrs[0] = 0;
    if (!src.file) return false;
    dos::File& f = *src.file;
    if (src.line_reads) ++*src.line_reads;
    const uint8_t base = src.base_attr;
    const CodeColour fresh{base, 0};
    RowStart cur = at;
    bool seek_needed = !positioned;
    bool force_full = false, continue_line = false;
    char piece[kCodedChunk];
    for (;;) {
        int64_t row_at = src.start_offset + cur.offset;
        if (seek_needed && !f.seek(row_at)) return false;
        seek_needed = false;
        int64_t chunk_at = row_at;
        size_t m = 0;
        bool ended = false;
        int64_t after = 0;
        if (!read_piece(f, chunk_at, piece, m, ended, after)) return false;

        bool line_start = !cur.continued;
        bool control = false;
        if (line_start) {
            if (src.ends_at_separator && separator_line(piece, int(m))) return false;
            control = cur.part != TextPart::Header && is_control_line(piece, m, cur.part == TextPart::Top);
            if (control && !src.show_control) {
                // Hidden: to the line's end, and on with the next line.
                while (!ended) {
                    chunk_at = after;
                    if (!read_piece(f, chunk_at, piece, m, ended, after)) return false;
                }
                int64_t rel = after - src.start_offset;
                if (rel <= int64_t(cur.offset) || rel > int64_t(UINT32_MAX)) return false;
                cur.offset = uint32_t(rel);
                continue;
            }
        }

        RowCells cells;
        cells.width = src.width;
        cells.background = uint8_t(base & 0x70);
        cells.skip_blanks = cur.continued;
        const bool header = cur.part == TextPart::Header;
        CodeReader reader(base, header ? fresh : cur.colour);
        const bool coloured = src.view == CodeView::Colours && !header;
        uint32_t code_start = 0;  // where the code being read began
        uint32_t at_byte = 0;     // the byte last fed
        // A row that is not drawn and whose line ends in this piece, shorter
        // than the width: only the colours and the line's end are wanted.
        bool count_only = !row && !attrs && ended && m <= size_t(src.width) && !control && !force_full;
        force_full = false;
        // Feeds the piece's bytes; stops when the row is full.
        for (;;) {
            uint32_t piece_rel = uint32_t(chunk_at - src.start_offset);
            if (control) {
                for (size_t i = 0; i < m && !cells.full; ++i)
                    cells.add_text(uint8_t(piece[i]), src.control_attr, {piece_rel + uint32_t(i), reader.colour()});
            } else if (count_only) {
                int cols = cells.skip_blanks ? -1 : 0;  // -1: still in the blanks a continued row drops
                auto shows = [&](uint8_t c) {
                    if (c != ' ' && c != 0 && c != '\t') {
                        cells.text = true;
                        if (cols < 0) cols = 0;
                    }
                    if (cols >= 0) cols = c == '\t' ? (cols / kTabWidth + 1) * kTabWidth : cols + 1;
                };
                auto out = [&](const CodeStep& s) {
                    if (s.op == CodeOp::Text) {
                        shows(s.ch);
                    } else if (s.op == CodeOp::Right && cols >= 0) {
                        cols += s.n;
                    }
                };
                for (size_t i = 0; i < m && cols <= src.width;) {
                    if (reader.idle()) {
                        // A run of bytes that start no code: whether it holds a tab or text, in one look.
                        size_t j = i;
                        uint8_t seen = 0;
                        for (uint8_t k; j < m && !((k = kCodeStarts.at[uint8_t(piece[j])]) & kStartsCode); ++j) seen |= k;
                        if (reader.colour().flags & CodeColour::kEnded) {
                            // nothing more shows
                        } else if (cols >= 0 && !(seen & kTab)) {
                            cells.text |= (seen & kShows) != 0;
                            cols += int(j - i);
                        } else {
                            for (size_t k = i; k < j; ++k) shows(uint8_t(piece[k]));
                        }
                        i = j;
                        if (i >= m) break;
                        if (size_t k = reader.feed_code(reinterpret_cast<const uint8_t*>(piece) + i, m - i, out)) {
                            i += k;
                            continue;
                        }
                    }
                    reader.feed(uint8_t(piece[i]), out);
                    ++i;
                }
                reader.flush(out);
                if (cols > src.width) {
                    // Codes that move right or tabs made it wider: read it whole.
                    force_full = true;
                    seek_needed = true;
                    continue_line = true;
                }
            } else {
                auto out = [&](const CodeStep& s) {
                    if (s.op == CodeOp::Text) {
                        uint8_t a = coloured ? s.attr : base;
                        cells.add_text(s.ch, a, {at_byte - s.back, reader.colour()});
                    } else if (s.op == CodeOp::Right) {
                        uint8_t a = coloured ? shown_attr(reader.colour()) : base;
                        for (int k = 0; k < s.n && !cells.full; ++k) cells.add(' ', a, {code_start, reader.colour()});
                    }
                };
                for (size_t i = 0; i < m && !cells.full;) {
                    if (reader.idle()) {
                        if (reader.colour().flags & CodeColour::kEnded) break;  // nothing more shows
                        // Bytes that start no code go straight into cells.
                        CodeColour now = reader.colour();
                        uint8_t a = coloured ? shown_attr(now) : base;
                        while (i < m && !cells.full && !starts_code(uint8_t(piece[i]))) {
                            cells.add_text(uint8_t(piece[i]), a, {piece_rel + uint32_t(i), now});
                            ++i;
                        }
                        if (i >= m || cells.full) break;
                        code_start = piece_rel + uint32_t(i);
                        // A whole code in one go; a character it shows came from its last byte.
                        at_byte = piece_rel + uint32_t(i) + 1;
                        if (size_t k = reader.feed_code(reinterpret_cast<const uint8_t*>(piece) + i, m - i, out)) {
                            i += k;
                            continue;
                        }
                    }
                    at_byte = piece_rel + uint32_t(i);
                    reader.feed(uint8_t(piece[i]), out);
                    ++i;
                }
                if (ended && !cells.full) reader.flush(out);
            }
            if (continue_line || cells.full || ended) break;
            chunk_at = after;
            if (!read_piece(f, chunk_at, piece, m, ended, after)) {
                ended = true;  // the file ended inside the line
                after = chunk_at;
                break;
            }
        }
        if (continue_line) {
            continue_line = false;
            continue;
        }

        if (cells.full) {
            cells.put(row, attrs);
            next = RowStart{cells.resume.offset, true, cur.part, cells.resume.colour()};
            f.seek(src.start_offset + next.offset);
            return true;
        }
        int64_t rel = after - src.start_offset;
        if (rel <= int64_t(cur.offset) || rel > int64_t(UINT32_MAX)) return false;
        // Where the next line stands, and the colours it starts with.
        RowStart line_end{uint32_t(rel), false, cur.part, header ? cur.colour : reader.colour()};
        line_end.part = part_after(cur.part, control, !cells.text && line_start);
        if (cur.part == TextPart::Header && line_end.part == TextPart::Top)
            line_end.colour = fresh;  // the colour starts afresh where the text begins
        if (!cells.text && cur.continued) {
            // Only blanks were left of the line: the row is the next line's.
            cur = line_end;
            continue;
        }
        if (!cells.text && line_start && !control && cur.offset >= src.blank_rows_until && !text_follows(src, after))
            return false;
        cells.put(row, attrs);
        next = line_end;
        return true;
    }
}

}  // namespace tavrin
