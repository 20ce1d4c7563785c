#include "reader/mail/qwk_convert.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdio>
#include <cstring>

#include "platform/ascii_case.h"
#include "reader/mail/message_labels.h"
#include "reader/mail/qwk_streams.h"
#include "reader/shell/message_box.h"

namespace tavrin {

namespace {

constexpr size_t kRecord = 128;

// A message's header record; text fields are blank-padded, not zero-ended.
struct QwkHeaderRecord {
    char status;
    char number[7];
    char date[8];  // MM-DD-YY
    char time[5];
    char to[25];
    char from[25];
    char subject[25];
    char password[12];
    char reply_to[8];
    char records[6];  // the header included
    uint8_t active;   // 0xE2: deleted
    uint8_t conference[2];
    uint8_t logical[2];
    char network_tag;
};
static_assert(sizeof(QwkHeaderRecord) == kRecord);
static_assert(offsetof(QwkHeaderRecord, number) == 1);
static_assert(offsetof(QwkHeaderRecord, date) == 8);
static_assert(offsetof(QwkHeaderRecord, time) == 16);
static_assert(offsetof(QwkHeaderRecord, to) == 21);
static_assert(offsetof(QwkHeaderRecord, from) == 46);
static_assert(offsetof(QwkHeaderRecord, subject) == 71);
static_assert(offsetof(QwkHeaderRecord, password) == 96);
static_assert(offsetof(QwkHeaderRecord, reply_to) == 108);
static_assert(offsetof(QwkHeaderRecord, records) == 116);
static_assert(offsetof(QwkHeaderRecord, active) == 122);
static_assert(offsetof(QwkHeaderRecord, conference) == 123);
static_assert(offsetof(QwkHeaderRecord, logical) == 125);
static_assert(offsetof(QwkHeaderRecord, network_tag) == 127);
constexpr uint8_t kDeleted = 0xE2;

constexpr uint8_t kQwkLineEnd = 0xE3;
// The reader's Line buffer takes 199 characters of a line at a time.
constexpr size_t kPiece = kLineBufferSize - 1;
constexpr size_t kLabelWidth = 9;
constexpr size_t kValueMax = kPiece - kLabelWidth;
constexpr char kSeparator[] = "                                   *---**---*";
constexpr size_t kSeparatorLength = sizeof kSeparator - 1;
constexpr const char* kLabels[] = {"   Area: ", " Msg No: ", "   From: ", "     To: ", "Subject: "};
constexpr int kTopLinesLooked = 16;
// Room for the header lines of one block, and for what a text of n bytes
// may become (a one-byte line end becomes two, and a piece gains a blank).
constexpr size_t kHeadRoom = 4096;
constexpr size_t room_for_text(size_t n) { return 3 * n + kHeadRoom; }
static_assert(room_for_text(2 * kWhole) <= kOutputRoom - kOutputFlush);

// Digits after leading blanks, up to the field's end or the first other
// character; false when there are none.
bool field_number(const char* p, size_t n, uint64_t& value) {
    size_t i = 0;
    while (i < n && p[i] == ' ') ++i;
    size_t start = i;
    uint64_t v = 0;
    for (; i < n && p[i] >= '0' && p[i] <= '9'; ++i) v = v * 10 + uint64_t(p[i] - '0');
    if (i == start) return false;
    value = v;
    return true;
}

// The record count: digits and blanks only, or it is not a number.
bool record_count(const QwkHeaderRecord& h, uint64_t& count) {
    const char* p = h.records;
    size_t n = sizeof h.records;
    size_t i = 0;
    while (i < n && p[i] == ' ') ++i;
    if (!field_number(p, n, count)) return false;
    while (i < n && p[i] >= '0' && p[i] <= '9') ++i;
    for (; i < n; ++i)
        if (p[i] != ' ' && p[i] != 0) return false;
    return true;
}

int date_part(const char* p) {
    uint64_t v = 0;
    return field_number(p, 2, v) ? int(v % 100) : 0;
}

// Whether a piece of a text line would read as a header line or a separator.
bool reads_as_header(const char* p, size_t n) {
    if (n >= 8 && p[7] == ':') {
        for (const char* label : kLabels)
            if (std::memcmp(p, label, 8) == 0) return true;
    }
    return n >= kSeparatorLength && p[0] == ' ' && std::memcmp(p, kSeparator, kSeparatorLength) == 0;
}

// Writes into a buffer made room for beforehand (`room`), so no write
// needs a check of its own.
class MailWriter {
public:
    explicit MailWriter(dos::File& f) : behind_(f) {}
    void room(size_t n) {
        if (out_.used + n > kOutputRoom) behind_.hand(out_);
    }
    void put(const char* p, size_t n) {
        std::memcpy(out_.bytes.get() + out_.used, p, n);
        out_.used += n;
    }
    void put(const std::string& s) { put(s.data(), s.size()); }
    void put(char ch) { out_.bytes[out_.used++] = ch; }
    void end_line() { put("\r\n", 2); }
    void label_line(const char* label, const std::string& value) {
        // An empty value would trim to a line without its label's blank.
        if (value.empty()) return;
        put(label, kLabelWidth);
        put(value);
        end_line();
    }
    // `nul`: the line holds NUL bytes, which would end it early for a
    // reader of zero-ended text.
    void text_line(const char* p, size_t n, bool nul) {
        char* start = out_.bytes.get() + out_.used;
        // Each piece the Line buffer will take must begin as text.
        for (;;) {
            size_t piece = kPiece;
            if (reads_as_header(p, n)) {
                put(' ');
                --piece;
            }
            if (n <= piece) {
                put(p, n);
                break;
            }
            put(p, piece);
            p += piece;
            n -= piece;
        }
        if (nul) std::replace(start, out_.bytes.get() + out_.used, '\0', ' ');
        end_line();
    }
    void flush_if_full() {
        if (out_.used >= kOutputFlush) behind_.hand(out_);
    }
    // False when anything could not be written.
    bool finish() {
        behind_.hand(out_);
        return behind_.finish();
    }

private:
    MailWriteBehind behind_;
    OutBuffer out_;
};

// A byte that may end a line or need a look: a control character below 14
// (NUL, LF and CR among them) or 0xE3; sixteen bytes at a time.
const char* next_stop(const char* p, const char* end) {
#if defined(__GNUC__)
    typedef uint8_t Bytes __attribute__((vector_size(16)));
    for (; end - p >= 16; p += 16) {
        Bytes x;
        std::memcpy(&x, p, 16);
        auto hit = (x < 14) | (x == kQwkLineEnd);
        uint64_t half[2];
        std::memcpy(half, &hit, 16);
        if constexpr (std::endian::native == std::endian::little) {
            if (half[0]) return p + (std::countr_zero(half[0]) >> 3);
            if (half[1]) return p + 8 + (std::countr_zero(half[1]) >> 3);
        } else if (half[0] | half[1]) {
            break;
        }
    }
#endif
    for (; p < end; ++p) {
        uint8_t c = uint8_t(*p);
        if (c < 14 || c == kQwkLineEnd) return p;
    }
    return end;
}

struct Line {
    const char* end;   // of its text
    const char* next;  // where the next line begins
    bool nul;          // NUL bytes in it
};

// The line that starts at p. 0xE3, LF, CR LF and 0xE3 followed by LF or
// CR LF each end a line. False when the data ends before the line does and
// more is to come.
bool find_line(const char* p, const char* end, bool final, Line& line) {
    line.nul = false;
    for (const char* q = p;; ++q) {
        q = next_stop(q, end);
        if (q == end) {
            if (!final) return false;
            line.end = line.next = end;
            return true;
        }
        const char* r = q + 1;
        switch (uint8_t(*q)) {
        case kQwkLineEnd: break;
        case 0: line.nul = true; continue;
        case '\n':
            line.end = q;
            line.next = r;
            return true;
        case '\r':
            // A CR ends a line only before LF.
            if (r == end && !final) return false;
            if (r < end && *r == '\n') {
                line.end = q;
                line.next = r + 1;
                return true;
            }
            continue;
        default: continue;  // another control character is text
        }
        // 0xE3, and a LF or CR LF after it.
        if (!final && (r == end || (*r == '\r' && r + 1 == end))) return false;
        if (r < end && *r == '\n') ++r;
        else if (r + 1 < end && r[0] == '\r' && r[1] == '\n') r += 2;
        line.end = q;
        line.next = r;
        return true;
    }
}

struct Fields {
    std::string to, from, subject;
};

bool starts_with_key(const char* p, size_t n, const char* key, size_t& value_at) {
    size_t k = std::strlen(key);
    if (n < k || !dos::same_ignoring_case(std::string_view(p, k), key)) return false;
    value_at = k;
    return true;
}

// The QWKE lines at the top of a text ("To: ", "From: ", "Subject: ", then a
// blank line) replace the short fields and are not part of the text; the
// bytes they take, or 0.
size_t take_top_lines(const char* begin, const char* end, bool final, Fields& fields) {
    // Only a line that begins with one of the keys can start them.
    if (begin == end || !(*begin == 'T' || *begin == 't' || *begin == 'F' || *begin == 'f' || *begin == 'S' ||
                          *begin == 's'))
        return 0;
    const char* p = begin;
    Fields found;
    int taken = 0;
    for (int i = 0; i < kTopLinesLooked; ++i) {
        Line line;
        if (p == end || !find_line(p, end, final, line)) return 0;
        size_t n = size_t(line.end - p);
        size_t at;
        std::string* into = nullptr;
        if (starts_with_key(p, n, "To:", at)) into = &found.to;
        else if (starts_with_key(p, n, "From:", at)) into = &found.from;
        else if (starts_with_key(p, n, "Subject:", at)) into = &found.subject;
        if (into) {
            *into = qwk_field_value(p + at, n - at, kValueMax);
            ++taken;
        } else {
            bool blank = qwk_field_value(p, n, 1).empty();
            if (!blank || taken == 0) return 0;
            if (!found.to.empty()) fields.to = found.to;
            if (!found.from.empty()) fields.from = found.from;
            if (!found.subject.empty()) fields.subject = found.subject;
            return size_t(line.next - begin);
        }
        p = line.next;
    }
    return 0;
}

// As qwk_field_value, into a string that keeps its room between messages.
void field_into(std::string& into, const char* text, size_t length) {
    size_t b = 0, e = length;
    while (b < e && uint8_t(text[b]) <= ' ') ++b;
    while (e > b && uint8_t(text[e - 1]) <= ' ') --e;
    into.assign(text + b, std::min(e - b, kValueMax));
    for (char& ch : into)
        if (uint8_t(ch) < ' ') ch = ' ';
}

class Converter {
public:
    Converter(dos::File& messages, dos::File& mail, const QwkControl& control, const QwkLongHeaders& headers)
        : in_(messages), out_(mail), control_(control), headers_(headers), conference_of_(65536, -1) {
        for (size_t i = 0; i < control.conferences.size(); ++i) {
            int32_t& slot = conference_of_[control.conferences[i].number];
            if (slot < 0) slot = int32_t(i);
        }
    }
    bool run(QwkBoardAddress board, std::vector<uint32_t>& numbers);

private:
    void write_header(QwkBoardAddress board);
    void message(const QwkHeaderRecord& h, uint64_t header_offset, uint64_t text_bytes);
    void block_head(const QwkHeaderRecord& h);
    size_t write_lines(const char* begin, const char* end, bool final, bool utf8);
    void area_line(uint16_t conference);
    MessagesReader in_;
    MailWriter out_;
    const QwkControl& control_;
    const QwkLongHeaders& headers_;
    std::vector<int32_t> conference_of_;
    Fields fields_;
    std::string held_;  // the part of a long text not yet written
};

void Converter::area_line(uint16_t conference) {
    int32_t i = conference_of_[conference];
    if (i >= 0) out_.label_line(kLabels[0], control_.conferences[size_t(i)].name);
    else out_.label_line(kLabels[0], "Conference " + std::to_string(conference));
}

void Converter::write_header(QwkBoardAddress board) {
    char line[256];
    out_.room(kHeadRoom);
    out_.put("FASTMAIL QWK ");
    out_.put(control_.id);
    out_.end_line();
    std::snprintf(line, sizeof line, "Downloaded %02d/%02d/%04d - %02d:%02d:%02d", control_.month, control_.day,
                  control_.year, control_.hour, control_.minute, control_.second);
    out_.put(line);
    out_.end_line();
    // The node is read at column 9: a three-digit net puts it there.
    if (board.known) std::snprintf(line, sizeof line, "From %03d/%03d", board.net, board.node);
    else std::snprintf(line, sizeof line, "From 0/0");
    out_.put(line);
    out_.end_line();
    out_.put("For ");
    out_.put(control_.user);
    out_.end_line();
}

void Converter::block_head(const QwkHeaderRecord& h) {
    out_.room(kHeadRoom);
    area_line(uint16_t(h.conference[0] | h.conference[1] << 8));
    uint64_t number = 0;
    field_number(h.number, sizeof h.number, number);
    // " Msg No: " and six columns for the number (its last six digits), the
    // blank before the date's column, then MM/DD/YY.
    char line[] = " Msg No:        00/00/00";
    char digits[8];
    int n = 0;
    uint32_t v = uint32_t(number % 1000000);
    do digits[n++] = char('0' + v % 10);
    while ((v /= 10) != 0);
    for (int i = 0; i < n; ++i) line[9 + i] = digits[n - 1 - i];
    for (int part = 0; part < 3; ++part) {
        int value = date_part(h.date + 3 * part);
        line[16 + 3 * part] = char('0' + value / 10);
        line[17 + 3 * part] = char('0' + value % 10);
    }
    out_.put(line, sizeof line - 1);
    out_.end_line();
    out_.label_line(kLabels[2], fields_.from);
    out_.label_line(kLabels[3], fields_.to);
    out_.label_line(kLabels[4], fields_.subject);
    out_.end_line();
}

// Writes the whole lines of [begin, end) (all of them when final) and
// returns the bytes used.
size_t Converter::write_lines(const char* begin, const char* end, bool final, bool utf8) {
    out_.room(room_for_text(size_t(end - begin)));
    const char* p = begin;
    Line line;
    while (p < end && find_line(p, end, final, line)) {
        if (utf8) {
            std::string pc = utf8_to_cp437(p, size_t(line.end - p));
            out_.text_line(pc.data(), pc.size(), line.nul);
        } else {
            out_.text_line(p, size_t(line.end - p), line.nul);
        }
        p = line.next;
    }
    return size_t(p - begin);
}

void Converter::message(const QwkHeaderRecord& h, uint64_t header_offset, uint64_t text_bytes) {
    bool deleted = h.active == kDeleted;
    const QwkLongHeader* long_header = nullptr;
    if (!headers_.empty()) {
        if (auto it = headers_.find(header_offset); it != headers_.end()) long_header = &it->second;
    }
    bool utf8 = long_header && long_header->utf8;
    auto field = [&](std::string& into, const char* p, size_t n) {
        if (!utf8) return field_into(into, p, n);
        std::string pc = utf8_to_cp437(p, n);
        field_into(into, pc.data(), pc.size());
    };
    if (!deleted) {
        field(fields_.to, h.to, sizeof h.to);
        field(fields_.from, h.from, sizeof h.from);
        field(fields_.subject, h.subject, sizeof h.subject);
    }

    bool first = true;
    held_.clear();
    for (;;) {
        size_t got = 0;
        const char* p = in_.take(size_t(std::min<uint64_t>(text_bytes, kWhole)), got);
        bool final = got == text_bytes || got < std::min<uint64_t>(text_bytes, kWhole);
        text_bytes -= got;
        if (deleted) {
            if (final) return;
            continue;
        }
        const char* begin = p;
        const char* end = p + got;
        if (!held_.empty() || !final) {
            // A long text: what is left of the last part goes before this one.
            held_.append(p, got);
            begin = held_.data();
            end = begin + held_.size();
        }
        // The last record's padding is not text.
        if (final)
            while (end > begin && (end[-1] == ' ' || end[-1] == 0)) --end;
        if (first) {
            size_t top = take_top_lines(begin, end, final, fields_);
            if (long_header) {
                std::string value;
                auto longer = [&](const std::string& v, std::string& into) {
                    field(value, v.data(), v.size());
                    if (!value.empty()) into = value;
                };
                longer(long_header->to, fields_.to);
                longer(long_header->from, fields_.from);
                longer(long_header->subject, fields_.subject);
            }
            block_head(h);
            begin += top;
            first = false;
        }
        size_t used = write_lines(begin, end, final, utf8);
        out_.flush_if_full();
        if (final) break;
        if (begin + used == held_.data() && held_.size() >= kWhole) {
            // One line longer than a part goes out in pieces; a line end
            // still open at the part's end stays for the next.
            size_t n = size_t(end - begin);
            while (n > 0 && (uint8_t(begin[n - 1]) == kQwkLineEnd || begin[n - 1] == '\r')) --n;
            std::string pc = utf8 ? utf8_to_cp437(begin, n) : std::string();
            const char* piece = utf8 ? pc.data() : begin;
            size_t length = utf8 ? pc.size() : n;
            out_.room(room_for_text(length));
            out_.text_line(piece, length, std::memchr(piece, 0, length) != nullptr);
            used = n;
        }
        held_.erase(0, size_t(begin + used - held_.data()));
    }
    out_.room(kHeadRoom);
    out_.put(kSeparator, kSeparatorLength);
    out_.end_line();
    out_.flush_if_full();
}

bool Converter::run(QwkBoardAddress board, std::vector<uint32_t>& numbers) {
    write_header(board);
    size_t got = 0;
    // Record 0 is the producer's notice.
    in_.take(kRecord, got);
    if (got == kRecord) {
        for (;;) {
            uint64_t header_offset = in_.offset();
            const char* record = in_.take(kRecord, got);
            if (got < kRecord) break;
            QwkHeaderRecord h;
            std::memcpy(&h, record, kRecord);
            uint64_t count;
            // A count that is not a number leaves nothing to go by.
            if (!record_count(h, count)) break;
            message(h, header_offset, count <= 1 ? 0 : (count - 1) * kRecord);
            if (h.active != kDeleted) {
                uint64_t number = 0;
                field_number(h.number, sizeof h.number, number);
                numbers.push_back(uint32_t(number));
            }
        }
    }
    if (out_.finish()) return true;
    show_error("Error writing to file");
    return false;
}

}  // namespace

bool convert_qwk_messages(dos::File& messages, dos::File& mail, const QwkControl& control,
                          const QwkLongHeaders& headers, QwkBoardAddress board, std::vector<uint32_t>& numbers) {
    return Converter(messages, mail, control, headers).run(board, numbers);
}

}  // namespace tavrin
