#include "reader/formats/qwk/qwk_convert.h"

#include <algorithm>
#include <bit>
#include <condition_variable>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/ascii_case.h"
#include "platform/worker_thread.h"
#include "reader/formats/line_stops.h"
#include "reader/formats/qwk/qwk_record.h"
#include "reader/formats/qwk/qwk_area_names.h"
#include "reader/formats/qwk/qwk_streams.h"
#include "reader/mail/message_labels.h"
#include "reader/shell/message_box.h"

namespace tavrin {

namespace {

constexpr size_t kRecord = kQwkRecord;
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

bool field_number(const char* p, size_t n, uint64_t& value) { return qwk_field_number(p, n, value) != 0; }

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
// Writes into a buffer made room for beforehand (`room`), so no write
// needs a check of its own. With a write-behind end a full buffer is handed
// to it; without one (a part converted beside the others) the buffer grows.
class MailWriter {
public:
    explicit MailWriter(MailWriteBehind* behind, size_t size = kOutputRoom) : behind_(behind), out_(size) {}
    void room(size_t n) {
        if (out_.used + n <= out_.capacity) return;
        if (behind_ && out_.used) behind_->hand(out_);
        if (out_.used + n > out_.capacity) out_.grow(std::max(2 * out_.capacity, out_.used + n));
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
        // NULs are written as blanks, so the look for header lines is at the line so written.
        std::string blanked;
        if (nul) {
            blanked.assign(p, n);
            std::replace(blanked.begin(), blanked.end(), '\0', ' ');
            p = blanked.data();
        }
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
        end_line();
    }
    void flush_if_full() {
        if (behind_ && out_.used >= kOutputFlush) behind_->hand(out_);
    }
    void flush() {
        if (behind_ && out_.used) behind_->hand(out_);
    }
    OutBuffer& buffer() { return out_; }

private:
    MailWriteBehind* behind_;
    OutBuffer out_;
};

const char* next_stop(const char* p, const char* end) { return next_line_stop<kQwkLineEnd>(p, end); }

struct Line {
    const char* end;   // of its text
    const char* next;  // where the next line begins
    bool nul;          // NUL bytes in it
};

bool continuation(char c) { return (uint8_t(c) & 0xC0) == 0x80; }

// The line that starts at p. 0xE3, LF, CR LF and 0xE3 followed by LF or
// CR LF each end a line; in a UTF-8 text (`utf8`) a 0xE3 that leads a
// character (two continuation bytes after it) is text. False when the data
// ends before the line does and more is to come.
bool find_line(const char* p, const char* end, bool final, Line& line, bool utf8) {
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
        case kQwkLineEnd:
            if (!utf8) break;
            // A line never starts with a continuation byte: this is a character.
            if (!final && end - r < 2) return false;
            if (end - r >= 2 && continuation(r[0]) && continuation(r[1])) {
                q += 2;
                continue;
            }
            break;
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

size_t finish_top_lines(const Fields& found, Fields& fields, size_t taken_bytes) {
    if (!found.to.empty()) fields.to = found.to;
    if (!found.from.empty()) fields.from = found.from;
    if (!found.subject.empty()) fields.subject = found.subject;
    return taken_bytes;
}

bool starts_with_key(const char* p, size_t n, const char* key, size_t& value_at) {
    size_t k = std::strlen(key);
    if (n < k || !dos::same_ignoring_case(std::string_view(p, k), key)) return false;
    value_at = k;
    return true;
}

// The QWKE lines at the top of a text ("To: ", "From: ", "Subject: ") replace
// the short fields and are not part of the text, nor is one blank line after
// them; they end at the first other line (Synchronet writes no blank line,
// and its "@MSGID:"-style control lines may follow, which stay text). The
// bytes they take, or 0.
size_t take_top_lines(const char* begin, const char* end, bool final, Fields& fields, bool utf8) {
    // Only a line that begins with one of the keys can start them.
    if (begin == end || !(*begin == 'T' || *begin == 't' || *begin == 'F' || *begin == 'f' || *begin == 'S' ||
                          *begin == 's'))
        return 0;
    const char* p = begin;
    Fields found;
    int taken = 0;
    for (int i = 0; i < kTopLinesLooked; ++i) {
        Line line;
        if (p == end && final && taken > 0) return finish_top_lines(found, fields, size_t(p - begin));
        if (p == end || !find_line(p, end, final, line, utf8)) return 0;
        size_t n = size_t(line.end - p);
        size_t at;
        std::string* into = nullptr;
        if (starts_with_key(p, n, "To:", at)) into = &found.to;
        else if (starts_with_key(p, n, "From:", at)) into = &found.from;
        else if (starts_with_key(p, n, "Subject:", at)) into = &found.subject;
        if (into) {
            if (utf8) {
                std::string pc = utf8_to_cp437(p + at, n - at);
                *into = qwk_field_value(pc.data(), pc.size(), kValueMax);
            } else {
                *into = qwk_field_value(p + at, n - at, kValueMax);
            }
            ++taken;
        } else {
            if (taken == 0) return 0;
            bool blank = qwk_field_value(p, n, 1).empty();
            return finish_top_lines(found, fields, size_t((blank ? line.next : p) - begin));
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

// What every message's conversion reads and nothing changes.
struct ConvertContext {
    ConvertContext(const QwkControl& c, const QwkLongHeaders& h)
        : control(c), headers(h), area_names(qwk_area_names(c.conferences)) {
        // As far as the highest number listed: a small packet's table is small.
        size_t size = 0;
        for (const QwkConference& conference : c.conferences) size = std::max<size_t>(size, conference.number + 1u);
        conference_of.assign(size, -1);
        for (size_t i = 0; i < c.conferences.size(); ++i) {
            int32_t& slot = conference_of[c.conferences[i].number];
            if (slot < 0) slot = int32_t(i);
        }
    }
    // The place in the conference list of a conference number; -1 for one not listed.
    int32_t place_of(uint16_t number) const { return number < conference_of.size() ? conference_of[number] : -1; }
    const QwkControl& control;
    const QwkLongHeaders& headers;
    std::vector<int32_t> conference_of;
    std::vector<std::string> area_names;  // by place in the conference list
};

// Sent to the caller alone: private, or a comment only the sysop reads.
bool private_message(const QwkHeaderRecord& h) { return std::strchr("+*~`", h.status) && h.status; }

uint32_t message_number(const QwkHeaderRecord& h) {
    uint64_t number = 0;
    field_number(h.number, sizeof h.number, number);
    return uint32_t(number);
}

// One message block at a time into a MailWriter: the header lines, then the
// text, given whole or in parts.
class BlockWriter {
public:
    explicit BlockWriter(const ConvertContext& c) : ctx_(c) {}
    void start(MailWriter& out, const QwkHeaderRecord& h, uint64_t header_offset);
    // The header lines, once the text's first part is at hand; moves
    // `begin` past the QWKE lines.
    void head(const char*& begin, const char* end, bool final);
    // Writes the whole lines of [begin, end) (all of them when final) and
    // returns the bytes used.
    size_t lines(const char* begin, const char* end, bool final);
    // A line longer than a part, cut where the part ends; the bytes used.
    size_t cut_line(const char* begin, const char* end);
    void end();
    // A message whose text is all at hand.
    void whole(MailWriter& out, const QwkHeaderRecord& h, uint64_t header_offset, const char* text, size_t n);

private:
    void field(std::string& into, const char* p, size_t n);
    void area_line(uint16_t conference);
    const ConvertContext& ctx_;
    MailWriter* out_ = nullptr;
    const QwkHeaderRecord* h_ = nullptr;
    const QwkLongHeader* long_header_ = nullptr;
    bool utf8_ = false;
    Fields fields_;
};

void BlockWriter::field(std::string& into, const char* p, size_t n) {
    if (!utf8_) return field_into(into, p, n);
    std::string pc = utf8_to_cp437(p, n);
    field_into(into, pc.data(), pc.size());
}

void BlockWriter::start(MailWriter& out, const QwkHeaderRecord& h, uint64_t header_offset) {
    out_ = &out;
    h_ = &h;
    long_header_ = nullptr;
    if (!ctx_.headers.empty()) {
        if (auto it = ctx_.headers.find(header_offset); it != ctx_.headers.end()) long_header_ = &it->second;
    }
    utf8_ = long_header_ && long_header_->utf8;
    field(fields_.to, h.to, sizeof h.to);
    field(fields_.from, h.from, sizeof h.from);
    field(fields_.subject, h.subject, sizeof h.subject);
}

void BlockWriter::area_line(uint16_t conference) {
    int32_t i = ctx_.place_of(conference);
    if (i >= 0) out_->label_line(kLabels[0], ctx_.area_names[size_t(i)]);
    else out_->label_line(kLabels[0], "Conference " + std::to_string(conference));
}

void BlockWriter::head(const char*& begin, const char* end, bool final) {
    size_t top = take_top_lines(begin, end, final, fields_, utf8_);
    if (long_header_) {
        std::string value;
        auto longer = [&](const std::string& v, std::string& into) {
            field(value, v.data(), v.size());
            if (!value.empty()) into = value;
        };
        longer(long_header_->to, fields_.to);
        longer(long_header_->from.empty() ? long_header_->sender : long_header_->from, fields_.from);
        longer(long_header_->subject, fields_.subject);
    }
    const QwkHeaderRecord& h = *h_;
    MailWriter& out = *out_;
    out.room(kHeadRoom);
    area_line(uint16_t(h.conference[0] | h.conference[1] << 8));
    // " Msg No: " and six columns for the number (its last six digits), the
    // blank before the date's column, then MM/DD/YY.
    char line[] = " Msg No:        00/00/00";
    char digits[8];
    int n = 0;
    uint32_t v = message_number(h) % 1000000;
    do digits[n++] = char('0' + v % 10);
    while ((v /= 10) != 0);
    for (int i = 0; i < n; ++i) line[9 + i] = digits[n - 1 - i];
    for (int part = 0; part < 3; ++part) {
        int value = date_part(h.date + 3 * part);
        line[16 + 3 * part] = char('0' + value / 10);
        line[17 + 3 * part] = char('0' + value % 10);
    }
    out.put(line, sizeof line - 1);
    out.end_line();
    out.label_line(kLabels[2], fields_.from);
    out.label_line(kLabels[3], fields_.to);
    out.label_line(kLabels[4], fields_.subject);
    out.end_line();
    begin += top;
}

size_t BlockWriter::lines(const char* begin, const char* end, bool final) {
    out_->room(room_for_text(size_t(end - begin)));
    const char* p = begin;
    Line line;
    while (p < end && find_line(p, end, final, line, utf8_)) {
        if (utf8_) {
            std::string pc = utf8_to_cp437(p, size_t(line.end - p));
            out_->text_line(pc.data(), pc.size(), line.nul);
        } else {
            out_->text_line(p, size_t(line.end - p), line.nul);
        }
        p = line.next;
    }
    return size_t(p - begin);
}

size_t BlockWriter::cut_line(const char* begin, const char* end) {
    // A line end still open at the part's end stays for the next.
    size_t n = size_t(end - begin);
    while (n > 0 && (uint8_t(begin[n - 1]) == kQwkLineEnd || begin[n - 1] == '\r')) --n;
    std::string pc = utf8_ ? utf8_to_cp437(begin, n) : std::string();
    const char* piece = utf8_ ? pc.data() : begin;
    size_t length = utf8_ ? pc.size() : n;
    out_->room(room_for_text(length));
    out_->text_line(piece, length, std::memchr(piece, 0, length) != nullptr);
    return n;
}

void BlockWriter::end() {
    out_->room(kHeadRoom);
    out_->put(kSeparator, kSeparatorLength);
    out_->end_line();
}

void BlockWriter::whole(MailWriter& out, const QwkHeaderRecord& h, uint64_t header_offset, const char* text,
                        size_t n) {
    start(out, h, header_offset);
    const char* begin = text;
    const char* end = text + n;
    // The last record's padding is not text.
    while (end > begin && (end[-1] == ' ' || end[-1] == 0)) --end;
    head(begin, end, true);
    lines(begin, end, true);
    this->end();
}

// Whole messages, converted on a worker thread while the reading thread
// goes on; written out in the order they were read.
struct ConvertJob {
    struct Item {
        size_t header_at, text_at, text_length;
        uint64_t header_offset;
    };
    std::string input;  // header records and texts
    std::vector<Item> items;
    MailWriter out{nullptr, 1u << 20};
    std::vector<uint32_t> numbers;
    std::vector<uint64_t> private_at;  // blocks of private messages, from the start of `out`
    bool done = false;
};
constexpr size_t kJobInput = 512u << 10;
constexpr int kWorkers = 3;
constexpr size_t kJobs = 2 * kWorkers + 2;

class Converter {
public:
    Converter(dos::File& messages, dos::File& mail, const QwkControl& control, const QwkLongHeaders& headers)
        : in_(messages),
          behind_(mail, in_.small()),
          // A small packet's Mail file in a buffer its size, grown if need be.
          out_(&behind_, in_.small() ? room_for_text(size_t(std::max<int64_t>(messages.size(), 0))) : kOutputRoom),
          ctx_(control, headers),
          blocks_(ctx_) {}
    ~Converter() { stop_workers(); }
    bool run(QwkBoardAddress board, std::vector<uint32_t>& numbers);
    QwkDamage damage;
    std::vector<uint64_t> private_blocks;

private:
    void write_header(QwkBoardAddress board);
    // A message too long to be held whole, or any message without workers.
    void stream_message(const QwkHeaderRecord& h, uint64_t header_offset, uint64_t text_bytes);
    void skip(uint64_t text_bytes);
    bool start_workers();
    void stop_workers();
    void work(int worker);
    ConvertJob& free_job(std::vector<uint32_t>& numbers);
    void submit(ConvertJob& job);
    // Writes out every job handed over so far, in order.
    void commit_all(std::vector<uint32_t>& numbers);
    void commit_front(std::vector<uint32_t>& numbers);

    MessagesReader in_;
    MailWriteBehind behind_;
    MailWriter out_;
    ConvertContext ctx_;
    BlockWriter blocks_;
    std::string held_;  // the part of a long text not yet written
    bool cut_ = false;  // the last message written was cut by the end of the file

    std::thread workers_[kWorkers];
    int started_ = 0;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::unique_ptr<ConvertJob>> pool_;
    std::vector<ConvertJob*> idle_;
    std::deque<ConvertJob*> in_order_;  // handed over, oldest first
    std::deque<ConvertJob*> waiting_;   // not yet taken by a worker
    ConvertJob* filling_ = nullptr;
    bool stop_ = false;
};

void Converter::write_header(QwkBoardAddress board) {
    const QwkControl& c = ctx_.control;
    char line[256];
    out_.room(kHeadRoom);
    out_.put("FASTMAIL QWK ");
    out_.put(c.id);
    out_.end_line();
    std::snprintf(line, sizeof line, "Downloaded %02d/%02d/%04d - %02d:%02d:%02d", c.month, c.day, c.year, c.hour,
                  c.minute, c.second);
    out_.put(line);
    out_.end_line();
    // The node is read at column 9: a three-digit net puts it there.
    if (board.known) std::snprintf(line, sizeof line, "From %03d/%03d", board.net, board.node);
    else std::snprintf(line, sizeof line, "From 0/0");
    out_.put(line);
    out_.end_line();
    out_.put("For ");
    out_.put(c.user);
    out_.end_line();
}

void Converter::skip(uint64_t text_bytes) {
    while (text_bytes > 0) {
        size_t want = size_t(std::min<uint64_t>(text_bytes, kWhole)), got = 0;
        in_.take(want, got);
        if (got < want) {
            damage.damaged = true;
            return;
        }
        text_bytes -= got;
    }
}

void Converter::stream_message(const QwkHeaderRecord& h, uint64_t header_offset, uint64_t text_bytes) {
    blocks_.start(out_, h, header_offset);
    bool first = true;
    held_.clear();
    for (;;) {
        size_t got = 0;
        size_t want = size_t(std::min<uint64_t>(text_bytes, kWhole));
        const char* p = in_.take(want, got);
        bool final = got == text_bytes || got < want;
        if (got < want) damage.damaged = cut_ = true;  // the file ends inside the message
        text_bytes -= got;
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
            blocks_.head(begin, end, final);
            first = false;
        }
        size_t used = blocks_.lines(begin, end, final);
        out_.flush_if_full();
        if (final) break;
        // One line longer than a part goes out in pieces.
        if (begin + used == held_.data() && held_.size() >= kWhole) used = blocks_.cut_line(begin, end);
        held_.erase(0, size_t(begin + used - held_.data()));
    }
    blocks_.end();
    out_.flush_if_full();
}

bool Converter::start_workers() {
    for (size_t i = 0; i < kJobs; ++i) {
        pool_.push_back(std::make_unique<ConvertJob>());
        idle_.push_back(pool_.back().get());
    }
    for (int i = 0; i < kWorkers; ++i) {
        if (!platform::start_worker(workers_[i], [this, i] { work(i); }, "tavrin-qwk-conv")) break;
        ++started_;
    }
    return started_ > 0;
}

void Converter::stop_workers() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stop_ = true;
    }
    changed_.notify_all();
    for (int i = 0; i < started_; ++i) workers_[i].join();
    started_ = 0;
}

void Converter::work(int) {
    BlockWriter blocks(ctx_);
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        changed_.wait(lock, [&] { return stop_ || !waiting_.empty(); });
        if (waiting_.empty()) return;
        ConvertJob& job = *waiting_.front();
        waiting_.pop_front();
        lock.unlock();
        for (const ConvertJob::Item& item : job.items) {
            QwkHeaderRecord h;
            std::memcpy(&h, job.input.data() + item.header_at, kRecord);
            if (private_message(h)) job.private_at.push_back(job.out.buffer().used);
            blocks.whole(job.out, h, item.header_offset, job.input.data() + item.text_at, item.text_length);
            job.numbers.push_back(message_number(h));
        }
        lock.lock();
        job.done = true;
        changed_.notify_all();
    }
}

void Converter::commit_front(std::vector<uint32_t>& numbers) {
    ConvertJob* job;
    {
        std::unique_lock<std::mutex> lock(mutex_);
        job = in_order_.front();
        changed_.wait(lock, [&] { return job->done; });
        in_order_.pop_front();
    }
    numbers.insert(numbers.end(), job->numbers.begin(), job->numbers.end());
    // Whatever the reader's own thread wrote went out before.
    for (uint64_t at : job->private_at) private_blocks.push_back(behind_.handed() + at);
    if (job->out.buffer().used) behind_.hand(job->out.buffer());
    job->input.clear();
    job->items.clear();
    job->numbers.clear();
    job->private_at.clear();
    job->done = false;
    idle_.push_back(job);
}

void Converter::commit_all(std::vector<uint32_t>& numbers) {
    if (filling_ && !filling_->items.empty()) submit(*filling_);
    else if (filling_) idle_.push_back(filling_);
    filling_ = nullptr;
    while (!in_order_.empty()) commit_front(numbers);
}

ConvertJob& Converter::free_job(std::vector<uint32_t>& numbers) {
    if (idle_.empty()) commit_front(numbers);
    ConvertJob* job = idle_.back();
    idle_.pop_back();
    return *job;
}

void Converter::submit(ConvertJob& job) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        in_order_.push_back(&job);
        waiting_.push_back(&job);
    }
    changed_.notify_all();
}

bool Converter::run(QwkBoardAddress board, std::vector<uint32_t>& numbers) {
    write_header(board);
    bool parallel = !in_.small() && start_workers();
    // What the reader's own thread wrote goes out before any job's.
    out_.flush();
    size_t got = 0;
    // Record 0 is the producer's notice.
    in_.take(kRecord, got);
    if (got != 0 && got != kRecord) damage.damaged = true;
    while (got == kRecord) {
        uint64_t header_offset = in_.offset();
        const char* record = in_.take(kRecord, got);
        if (got < kRecord) {
            // Part of a header record: a message was there.
            if (got > 0) {
                damage.damaged = true;
                ++damage.found;
            }
            break;
        }
        QwkHeaderRecord h;
        std::memcpy(&h, record, kRecord);
        uint64_t count;
        // A count that is not a number leaves nothing to go by.
        if (!qwk_record_count(h, count)) {
            damage.damaged = true;
            ++damage.found;
            break;
        }
        uint64_t text_bytes = count <= 1 ? 0 : (count - 1) * kRecord;
        if (h.active == kDeleted) {
            skip(text_bytes);
            continue;
        }
        ++damage.found;
        if (parallel && text_bytes <= kWhole) {
            size_t text_length = 0;
            const char* text = in_.take(size_t(text_bytes), text_length);
            if (text_length < text_bytes) damage.damaged = cut_ = true;
            if (!filling_) filling_ = &free_job(numbers);
            ConvertJob& job = *filling_;
            size_t header_at = job.input.size();
            job.input.append(reinterpret_cast<const char*>(&h), kRecord);
            job.input.append(text, text_length);
            job.items.push_back({header_at, header_at + kRecord, text_length, header_offset});
            if (job.input.size() >= kJobInput) {
                submit(job);
                filling_ = nullptr;
            }
            continue;
        }
        // Everything before it goes out first.
        if (parallel) commit_all(numbers);
        if (private_message(h)) private_blocks.push_back(behind_.handed() + out_.buffer().used);
        stream_message(h, header_offset, text_bytes);
        out_.flush();
        numbers.push_back(message_number(h));
    }
    if (parallel) commit_all(numbers);
    stop_workers();
    out_.flush();
    damage.whole = uint32_t(numbers.size() - (cut_ ? 1 : 0));
    if (behind_.finish()) return true;
    show_error("Error writing to file");
    return false;
}

}  // namespace

bool convert_qwk_messages(dos::File& messages, dos::File& mail, const QwkControl& control,
                          const QwkLongHeaders& headers, QwkBoardAddress board, std::vector<uint32_t>& numbers,
                          QwkDamage* damage, std::vector<uint64_t>* private_blocks) {
    Converter converter(messages, mail, control, headers);
    bool written = converter.run(board, numbers);
    if (damage) *damage = converter.damage;
    if (private_blocks) *private_blocks = std::move(converter.private_blocks);
    return written;
}

}  // namespace tavrin
