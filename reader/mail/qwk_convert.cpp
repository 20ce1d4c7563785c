#include "reader/mail/qwk_convert.h"

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstring>

#include "platform/ascii_case.h"
#include "reader/mail/message_labels.h"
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
// A longer line is written in pieces of this size, so memory never follows
// the text's size.
constexpr size_t kTextHeld = 4u << 20;
constexpr size_t kOutputFlush = 1u << 20;
constexpr size_t kInputBlock = 1u << 20;
constexpr int kTopLinesLooked = 16;

class RecordReader {
public:
    explicit RecordReader(dos::File& f) : f_(f), buffer_(kInputBlock) {}
    // The next record, shorter only at the end of the file; none after it.
    const char* next(size_t& n) {
        if (pos_ == filled_) {
            filled_ = f_.read(buffer_.data(), buffer_.size());
            pos_ = 0;
            if (filled_ == 0) return nullptr;
        }
        n = std::min(kRecord, filled_ - pos_);
        const char* record = buffer_.data() + pos_;
        pos_ += n;
        offset_ += n;
        return record;
    }
    uint64_t offset() const { return offset_; }  // of the next record

private:
    dos::File& f_;
    std::vector<char> buffer_;
    size_t filled_ = 0, pos_ = 0;
    uint64_t offset_ = 0;
};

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
    return field_number(p, 2, v) ? int(v) : 0;
}

class MailWriter {
public:
    explicit MailWriter(dos::File& f) : f_(f) { out_.reserve(kOutputFlush + kTextHeld + 4096); }
    void put(const char* p, size_t n) { out_.append(p, n); }
    void put(const std::string& s) { out_.append(s); }
    void put(char ch) { out_.push_back(ch); }
    void end_line() { out_.append("\r\n", 2); }
    void label_line(const char* label, const std::string& value) {
        // An empty value would trim to a line without its label's blank.
        if (value.empty()) return;
        put(label, kLabelWidth);
        put(value);
        end_line();
    }
    void text_line(const char* p, size_t n);
    bool flush_if_full() { return out_.size() < kOutputFlush || flush(); }
    bool flush() {
        bool ok = out_.empty() || f_.write(out_.data(), out_.size()) == out_.size();
        out_.clear();
        return ok;
    }

private:
    dos::File& f_;
    std::string out_;
};

// Whether a piece of a text line would read as a header line or a separator.
bool reads_as_header(const char* p, size_t n) {
    if (n >= 8 && p[7] == ':') {
        for (const char* label : kLabels)
            if (std::memcmp(p, label, 8) == 0) return true;
    }
    return n >= kSeparatorLength && p[0] == ' ' && std::memcmp(p, kSeparator, kSeparatorLength) == 0;
}

void MailWriter::text_line(const char* p, size_t n) {
    size_t start = out_.size();
    // Each piece the Line buffer will take must begin as text.
    for (;;) {
        size_t room = kPiece;
        if (reads_as_header(p, n)) {
            put(' ');
            --room;
        }
        if (n <= room) {
            put(p, n);
            break;
        }
        put(p, room);
        p += room;
        n -= room;
    }
    // A NUL would end the line early for a reader of zero-ended text.
    if (std::memchr(out_.data() + start, 0, out_.size() - start)) {
        for (size_t i = start; i < out_.size(); ++i)
            if (out_[i] == 0) out_[i] = ' ';
    }
    end_line();
}

struct LineEnds {
    bool stop[256] = {};
    constexpr LineEnds() { stop[kQwkLineEnd] = stop['\n'] = stop['\r'] = true; }
};
constexpr LineEnds kLineEnds;

// The line that starts at p: its end and where the next begins. 0xE3, LF,
// CR LF and 0xE3 followed by LF or CR LF each end a line. False when the
// data ends before the line does and more is to come.
bool find_line(const char* p, const char* end, bool final, const char*& line_end, const char*& next) {
    const char* q = p;
    for (;;) {
        while (q < end && !kLineEnds.stop[uint8_t(*q)]) ++q;
        if (q == end) {
            if (!final) return false;
            line_end = next = end;
            return true;
        }
        const char* r = q + 1;
        if (uint8_t(*q) == kQwkLineEnd) {
            if (r == end || (*r == '\r' && r + 1 == end)) {
                if (!final) return false;
            }
            if (r < end && *r == '\n') ++r;
            else if (r + 1 < end && r[0] == '\r' && r[1] == '\n') r += 2;
            line_end = q;
            next = r;
            return true;
        }
        if (*q == '\n') {
            line_end = q;
            next = r;
            return true;
        }
        // A CR ends a line only before LF.
        if (r == end && !final) return false;
        if (r < end && *r == '\n') {
            line_end = q;
            next = r + 1;
            return true;
        }
        q = r;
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
size_t take_top_lines(const std::string& text, bool final, Fields& fields) {
    const char* begin = text.data();
    const char* end = begin + text.size();
    const char* p = begin;
    Fields found;
    int taken = 0;
    for (int i = 0; i < kTopLinesLooked; ++i) {
        const char *line_end, *next;
        if (p == end || !find_line(p, end, final, line_end, next)) return 0;
        size_t n = size_t(line_end - p);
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
            return size_t(next - begin);
        }
        p = next;
    }
    return 0;
}

class Converter {
public:
    Converter(dos::File& messages, dos::File& mail, const QwkControl& control, const QwkLongHeaders& headers)
        : in_(messages), out_(mail), control_(control), headers_(headers), conference_of_(65536, -1) {
        for (size_t i = 0; i < control.conferences.size(); ++i) {
            int32_t& slot = conference_of_[control.conferences[i].number];
            if (slot < 0) slot = int32_t(i);
        }
        text_.reserve(kTextHeld + 2 * kRecord);
    }
    bool run(QwkBoardAddress board, std::vector<uint32_t>& numbers);

private:
    void write_header(QwkBoardAddress board);
    bool message(const QwkHeaderRecord& h, uint64_t header_offset, uint64_t text_records, std::vector<uint32_t>& numbers);
    void block_head(const QwkHeaderRecord& h, const Fields& fields);
    size_t write_lines(bool final, bool utf8);
    std::string area_name(uint16_t conference) const;
    bool failed() {
        show_error("Error writing to file");
        return false;
    }

    RecordReader in_;
    MailWriter out_;
    const QwkControl& control_;
    const QwkLongHeaders& headers_;
    std::vector<int32_t> conference_of_;
    std::string text_;
};

std::string Converter::area_name(uint16_t conference) const {
    int32_t i = conference_of_[conference];
    if (i >= 0 && !control_.conferences[size_t(i)].name.empty()) return control_.conferences[size_t(i)].name;
    return "Conference " + std::to_string(conference);
}

void Converter::write_header(QwkBoardAddress board) {
    char line[256];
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

void Converter::block_head(const QwkHeaderRecord& h, const Fields& fields) {
    uint16_t conference = uint16_t(h.conference[0] | h.conference[1] << 8);
    out_.label_line(kLabels[0], area_name(conference));
    uint64_t number = 0;
    field_number(h.number, sizeof h.number, number);
    char line[64];
    // Six digits leave the blank before the date's column.
    std::snprintf(line, sizeof line, " Msg No: %-6u %02d/%02d/%02d", unsigned(number % 1000000),
                  date_part(h.date) % 100, date_part(h.date + 3) % 100, date_part(h.date + 6) % 100);
    out_.put(line);
    out_.end_line();
    out_.label_line(kLabels[2], fields.from);
    out_.label_line(kLabels[3], fields.to);
    out_.label_line(kLabels[4], fields.subject);
    out_.end_line();
}

// Writes the whole lines held (all of them when final) and returns the bytes used.
size_t Converter::write_lines(bool final, bool utf8) {
    const char* begin = text_.data();
    const char* end = begin + text_.size();
    const char* p = begin;
    const char *line_end, *next;
    while (p < end && find_line(p, end, final, line_end, next)) {
        if (utf8) {
            std::string line = utf8_to_cp437(p, size_t(line_end - p));
            out_.text_line(line.data(), line.size());
        } else {
            out_.text_line(p, size_t(line_end - p));
        }
        p = next;
    }
    // A line longer than all that is held goes out in parts.
    if (p == begin && text_.size() >= kTextHeld) {
        size_t n = text_.size() - 1;
        out_.text_line(begin, n);
        return n;
    }
    return size_t(p - begin);
}

bool Converter::message(const QwkHeaderRecord& h, uint64_t header_offset, uint64_t text_records,
                        std::vector<uint32_t>& numbers) {
    bool deleted = h.active == kDeleted;
    const QwkLongHeader* long_header = nullptr;
    if (auto it = headers_.find(header_offset); it != headers_.end()) long_header = &it->second;
    bool utf8 = long_header && long_header->utf8;
    auto field = [&](const char* p, size_t n) {
        if (!utf8) return qwk_field_value(p, n, kValueMax);
        std::string pc = utf8_to_cp437(p, n);
        return qwk_field_value(pc.data(), pc.size(), kValueMax);
    };
    Fields fields{field(h.to, sizeof h.to), field(h.from, sizeof h.from), field(h.subject, sizeof h.subject)};

    text_.clear();
    bool first = true;
    for (;;) {
        size_t n = 0;
        while (text_records > 0 && text_.size() < kTextHeld) {
            const char* record = in_.next(n);
            if (!record) {
                text_records = 0;
                break;
            }
            text_.append(record, n);
            --text_records;
            if (n < kRecord) text_records = 0;
        }
        bool final = text_records == 0;
        if (final) {
            // The last record's padding is not text.
            size_t keep = text_.size();
            while (keep > 0 && (text_[keep - 1] == ' ' || text_[keep - 1] == 0)) --keep;
            text_.resize(keep);
        }
        size_t used = text_.size();
        if (!deleted) {
            if (first) {
                size_t top = take_top_lines(text_, final, fields);
                if (long_header) {
                    auto longer = [&](const std::string& v, std::string& into) {
                        std::string value = field(v.data(), v.size());
                        if (!value.empty()) into = value;
                    };
                    longer(long_header->to, fields.to);
                    longer(long_header->from, fields.from);
                    longer(long_header->subject, fields.subject);
                }
                block_head(h, fields);
                text_.erase(0, top);
            }
            used = write_lines(final, utf8);
            if (!out_.flush_if_full()) return failed();
        }
        first = false;
        text_.erase(0, used);
        if (final) break;
    }
    if (deleted) return true;
    out_.put(kSeparator, kSeparatorLength);
    out_.end_line();
    uint64_t number = 0;
    field_number(h.number, sizeof h.number, number);
    numbers.push_back(uint32_t(number));
    return out_.flush_if_full() || failed();
}

bool Converter::run(QwkBoardAddress board, std::vector<uint32_t>& numbers) {
    write_header(board);
    size_t n = 0;
    // Record 0 is the producer's notice.
    if (in_.next(n) && n == kRecord) {
        for (;;) {
            uint64_t header_offset = in_.offset();
            const char* record = in_.next(n);
            if (!record || n < kRecord) break;
            QwkHeaderRecord h;
            std::memcpy(&h, record, kRecord);
            uint64_t count;
            // A count that is not a number leaves nothing to go by.
            if (!record_count(h, count)) break;
            if (!message(h, header_offset, count <= 1 ? 0 : count - 1, numbers)) return false;
        }
    }
    return out_.flush() || failed();
}

}  // namespace

bool convert_qwk_messages(dos::File& messages, dos::File& mail, const QwkControl& control,
                          const QwkLongHeaders& headers, QwkBoardAddress board, std::vector<uint32_t>& numbers) {
    return Converter(messages, mail, control, headers).run(board, numbers);
}

}  // namespace tavrin
