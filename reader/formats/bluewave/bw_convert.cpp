#include "reader/formats/bluewave/bw_convert.h"

#include <algorithm>
#include <bit>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <unordered_set>

#include "platform/ascii_case.h"
#include "platform/worker_thread.h"
#include "reader/formats/bluewave/bw_dates.h"
#include "reader/formats/bluewave/bw_records.h"
#include "reader/formats/line_stops.h"
#include "reader/formats/mail_writer.h"
#include "reader/shell/message_box.h"

namespace tavrin {

namespace {

constexpr size_t kWindow = 4u << 20;
constexpr uint8_t kSoftLineEnd = 0x8D;

// Reads a packet file by offsets through one window, so that records and
// texts lying one after the other cost one read per window.
class FileWindow {
public:
    explicit FileWindow(dos::File& f) : f_(f), bytes_(new char[kWindow]) {}
    // Up to `n` (at most kWindow) bytes at `offset`; fewer at the file's end.
    const char* at(uint64_t offset, size_t n, size_t& got) {
        if (offset < start_ || offset + n > start_ + length_) {
            start_ = offset;
            length_ = 0;
            while (length_ < kWindow) {
                size_t r = f_.read_at(bytes_.get() + length_, kWindow - length_, int64_t(start_ + length_));
                if (r == 0) break;
                length_ += r;
            }
        }
        size_t from = size_t(offset - start_);
        got = from <= length_ ? std::min(n, length_ - from) : 0;
        return bytes_.get() + from;
    }

private:
    dos::File& f_;
    std::unique_ptr<char[]> bytes_;
    uint64_t start_ = 0;
    size_t length_ = 0;
};

const char* next_stop(const char* p, const char* end) { return next_line_stop<kSoftLineEnd>(p, end); }

// The lines of one text, given in parts: CR, CR LF and LF end a line, and
// 0x8D as the options say. A line still open at a part's end waits for the
// next part; a very long one goes out in pieces meanwhile.
class TextLines {
public:
    TextLines(MailFileWriter& out, SoftLineEnds soft) : out_(out), soft_(soft) {}
    void part(const char* p, const char* end) {
        while (p < end) {
            if (skip_lf_) {
                skip_lf_ = false;
                if (*p == '\n') {
                    ++p;
                    continue;
                }
            }
            const char* q = p;
            bool nul = false;
            for (;; ++q) {
                q = next_stop(q, end);
                if (q == end) break;
                uint8_t c = uint8_t(*q);
                if (c == '\r' || c == '\n' || (c == kSoftLineEnd && soft_ != SoftLineEnds::Show)) break;
                nul |= c == 0;
            }
            if (q == end) {
                hold(p, size_t(end - p));
                return;
            }
            uint8_t c = uint8_t(*q);
            if (c == kSoftLineEnd && soft_ == SoftLineEnds::Join) {
                // The words on either side stay apart.
                hold(p, size_t(q - p));
                if (pending_.empty() || pending_.back() != ' ') pending_ += ' ';
            } else if (pending_.empty()) {
                out_.text_line(p, size_t(q - p), nul);
            } else {
                pending_.append(p, size_t(q - p));
                out_.text_line(pending_.data(), pending_.size());
                pending_.clear();
            }
            skip_lf_ = c != '\n';
            p = q + 1;
        }
    }
    void end() {
        if (!pending_.empty()) out_.text_line(pending_.data(), pending_.size());
        pending_.clear();
        skip_lf_ = false;
    }

private:
    void hold(const char* p, size_t n) {
        pending_.append(p, n);
        if (pending_.size() >= kHeldMost) pending_.erase(0, out_.text_pieces(pending_.data(), pending_.size()));
    }
    static constexpr size_t kHeldMost = 64u << 10;
    MailFileWriter& out_;
    SoftLineEnds soft_;
    std::string pending_;
    bool skip_lf_ = false;
};

std::string lower_ascii(std::string s) {
    for (char& ch : s)
        if (ch >= 'A' && ch <= 'Z') ch = char(ch - 'A' + 'a');
    return s;
}

}  // namespace

std::vector<std::string> bw_area_names(const BwInfo& info) {
    std::vector<std::string> names;
    std::unordered_set<std::string> used;
    for (const BwArea& a : info.areas) {
        std::string name = !a.title.empty() ? a.title : !a.echo_tag.empty() ? a.echo_tag : "Area " + a.number;
        // Names are told apart without regard to case, as replies find their area.
        while (!used.insert(lower_ascii(name)).second) name += " (" + a.number + ")";
        names.push_back(std::move(name));
    }
    return names;
}

namespace {

constexpr uint32_t kBigText = 1u << 20;    // a text this long is streamed, not held
constexpr size_t kJobMessages = 1024;
constexpr uint64_t kJobText = 2u << 20;     // a span of texts read at once, at the least
constexpr uint64_t kJobSpan = 16u << 20;    // and at the most
constexpr uint64_t kJobOut = 4u << 20;      // a job's part; the texts after it are streamed
constexpr int kMostWorkers = 8;

// What every message's conversion reads and nothing changes.
struct Context {
    const BwInfo& info;
    const BwConvertOptions& options;
    dos::File& fti;
    dos::File& dat;
};

struct Message {
    uint32_t area;  // index of its area's name
    uint64_t at;    // of its FTI record
};

// A run of messages converted on a worker into a part of the Mail file.
struct Job {
    std::vector<Message> messages;
    // Filled by the worker:
    std::string out;
    std::vector<BwCompanionMessage> converted;  // offsets within `out`
    // Messages whose text is too long to hold, written by the committing
    // thread at their place in `out`.
    struct Deferred {
        size_t at;        // in `out`
        size_t converted;  // its index in `converted`
        FtiRecord record;
        uint32_t area;
    };
    std::vector<Deferred> deferred;
    bool done = false;
};

// Converts one message whose record is at hand; its text from `text` (the
// whole text in memory) or, when none, streamed from the DAT.
class MessageWriter {
public:
    MessageWriter(const Context& c, const std::vector<std::string>& names) : ctx_(c), names_(names) {}
    void head(MailFileWriter& out, const FtiRecord& h, uint32_t area, BwCompanionMessage& cm) {
        const dos::FileTime& t = ctx_.options.packet_time;
        BwDate date;
        if (!parse_bw_date(std::string_view(h.date, sizeof h.date), date))
            date = {t.year, t.month, t.day, t.hour, t.minute};
        cm.number = le16(h.number);
        cm.origin = {le16(h.origin_zone), le16(h.origin_net), le16(h.origin_node), 0};
        cm.flags = le16(h.flags);
        out.block_head(names_[area], cm.number, date.year, date.month, date.day, field(h.from, from_),
                       field(h.to, to_), field(h.subject, subject_));
    }
    // The text in memory: `p` at the text's offset, `n` bytes of it there.
    void text(MailFileWriter& out, const char* p, size_t n) {
        TextLines lines(out, ctx_.options.soft_line_ends);
        // The text begins after one blank that is not part of it.
        if (n && *p == ' ') ++p, --n;
        lines.part(p, p + n);
        lines.end();
        out.block_end();
    }
    void streamed_text(MailFileWriter& out, const FtiRecord& h, FileWindow& window) {
        TextLines lines(out, ctx_.options.soft_line_ends);
        uint64_t at = le32(h.text_offset), left = le32(h.text_length);
        bool first = true;
        while (left > 0) {
            size_t got;
            const char* p = window.at(at, size_t(std::min<uint64_t>(left, kWindow)), got);
            if (got == 0) break;  // the DAT ends before the text does
            at += got;
            left -= got;
            if (first && *p == ' ') ++p, --got;
            first = false;
            lines.part(p, p + got);
        }
        lines.end();
        out.block_end();
    }

private:
    template <size_t N>
    std::string_view field(const char (&f)[N], std::string& into) {
        bw_field_into(into, f, N);
        return into;
    }
    const Context& ctx_;
    const std::vector<std::string>& names_;
    std::string from_, to_, subject_;
};

// What a converting thread reuses from job to job: fresh memory for each
// would cost a page fault per page, taken one thread at a time.
struct Scratch {
    std::vector<FtiRecord> records;
    std::vector<uint32_t> areas;
    // Bytes read into: filled by the read alone, never cleared first.
    struct Buffer {
        char* room(size_t n) {
            if (n > size) {
                bytes.reset(new char[n]);
                size = n;
            }
            return bytes.get();
        }
        std::unique_ptr<char[]> bytes;
        size_t size = 0;
    };
    Buffer bytes, span, one;
};

// Up to `n` bytes at `offset`; fewer at the file's end.
size_t read_fully(dos::File& f, char* into, size_t n, uint64_t offset) {
    size_t got = 0;
    while (got < n) {
        size_t r = f.read_at(into + got, n - got, int64_t(offset + got));
        if (r == 0) break;
        got += r;
    }
    return got;
}

// Reads a job's FTI records and texts and converts them into its part.
void convert_job(const Context& ctx, const std::vector<std::string>& names, Job& job, Scratch& scratch) {
    MessageWriter writer(ctx, names);
    MailFileWriter out(nullptr, std::move(job.out));
    std::vector<FtiRecord>& records = scratch.records;
    std::vector<uint32_t>& areas = scratch.areas;
    records.clear();
    areas.clear();
    job.converted.clear();
    job.deferred.clear();
    // Records one after the other are read at once.
    for (size_t i = 0; i < job.messages.size();) {
        size_t j = i + 1;
        while (j < job.messages.size() && job.messages[j].at == job.messages[j - 1].at + ctx.info.fti_size) ++j;
        size_t want = (j - i) * ctx.info.fti_size;
        char* bytes = scratch.bytes.room(want);
        size_t got = read_fully(ctx.fti, bytes, want, job.messages[i].at);
        for (size_t k = i; k < j; ++k) {
            size_t at = (k - i) * ctx.info.fti_size;
            if (got < at + sizeof(FtiRecord)) break;  // past the FTI's end
            FtiRecord r;
            std::memcpy(&r, bytes + at, sizeof r);
            records.push_back(r);
            areas.push_back(job.messages[k].area);
        }
        i = j;
    }
    // The texts: read as one span when they lie close together.
    uint64_t low = UINT64_MAX, high = 0, total = 0;
    for (const FtiRecord& r : records) {
        uint32_t n = le32(r.text_length);
        if (n == 0 || n > kBigText) continue;
        low = std::min<uint64_t>(low, le32(r.text_offset));
        high = std::max<uint64_t>(high, uint64_t(le32(r.text_offset)) + n);
        total += n;
    }
    const char* span = nullptr;
    size_t span_size = 0;
    bool in_span = low < high && high - low <= std::min(std::max<uint64_t>(2 * total, kJobText), kJobSpan);
    if (in_span) {
        char* into = scratch.span.room(size_t(high - low));
        span_size = read_fully(ctx.dat, into, size_t(high - low), low);
        span = into;
    }
    for (size_t i = 0; i < records.size(); ++i) {
        const FtiRecord& r = records[i];
        BwCompanionMessage cm;
        cm.offset = out.offset();
        writer.head(out, r, areas[i], cm);
        job.converted.push_back(cm);
        uint64_t offset = le32(r.text_offset);
        uint32_t n = le32(r.text_length);
        // Memory follows neither a text's length nor how many long texts a job meets.
        if (n > kBigText || out.offset() > kJobOut) {
            job.deferred.push_back({size_t(out.offset()), job.converted.size() - 1, r, areas[i]});
            continue;
        }
        if (in_span && n) {
            size_t from = size_t(offset - low);
            size_t have = from < span_size ? std::min<size_t>(n, span_size - from) : 0;
            writer.text(out, span + from, have);
        } else {
            char* one = scratch.one.room(n);
            writer.text(out, one, read_fully(ctx.dat, one, n, offset));
        }
    }
    job.out = std::move(out.buffer());
}

// The jobs in order: handed to the workers, written out as they finish.
class Converter {
public:
    Converter(const Context& ctx, const std::vector<std::string>& names, MailFileWriter& out, BwCompanion& c)
        : ctx_(ctx), names_(names), out_(out), companion_(c), window_(ctx.dat) {}
    ~Converter() { stop(); }
    void start() {
        // The committing thread mostly waits on the workers: one worker per
        // processor keeps each of them busy.
        int n = std::clamp(platform::usable_processors(), 1, kMostWorkers);
        for (int i = 0; i < n; ++i) {
            workers_.emplace_back();
            if (!platform::start_worker(workers_.back(), [this] { work(); }, "tavrin-bw-conv")) {
                workers_.pop_back();
                break;
            }
        }
    }
    // A job to fill with messages, free again once committed.
    Job& free_job() {
        if (workers_.empty()) {
            if (pool_.empty()) pool_.push_back(std::make_unique<Job>());
            pool_.front()->messages.clear();
            return *pool_.front();
        }
        std::unique_lock<std::mutex> lock(mutex_);
        // A few jobs per worker in flight: memory never follows the packet's size.
        if (idle_.empty() && pool_.size() < 3 * workers_.size()) {
            pool_.push_back(std::make_unique<Job>());
            idle_.push_back(pool_.back().get());
        }
        while (idle_.empty()) commit_front(lock);
        Job* job = idle_.back();
        idle_.pop_back();
        job->messages.clear();
        job->done = false;
        return *job;
    }
    void add(Job& job) {
        if (workers_.empty()) {
            // Without workers, each job is converted where it is read.
            convert_job(ctx_, names_, job, scratch_);
            commit(job);
            return;
        }
        std::lock_guard<std::mutex> lock(mutex_);
        waiting_.push_back(&job);
        queue_.push_back(&job);
        work_.notify_one();
    }
    void finish() {
        std::unique_lock<std::mutex> lock(mutex_);
        while (!queue_.empty()) commit_front(lock);
    }

private:
    // Called with the lock held; waits for the oldest job and writes it out.
    void commit_front(std::unique_lock<std::mutex>& lock) {
        Job* front = queue_.front();
        done_.wait(lock, [&] { return front->done; });
        queue_.pop_front();
        lock.unlock();
        commit(*front);
        lock.lock();
        idle_.push_back(front);
    }
    void work() {
        Scratch scratch;
        std::unique_lock<std::mutex> lock(mutex_);
        for (;;) {
            work_.wait(lock, [&] { return stop_ || !waiting_.empty(); });
            if (waiting_.empty()) return;
            Job* job = waiting_.front();
            waiting_.pop_front();
            lock.unlock();
            convert_job(ctx_, names_, *job, scratch);
            lock.lock();
            job->done = true;
            done_.notify_one();
        }
    }
    void stop() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stop_ = true;
            waiting_.clear();
        }
        work_.notify_all();
        for (std::thread& t : workers_) t.join();
        workers_.clear();
    }
    // The job's part goes into the Mail file, its long texts streamed at
    // their places; the companion gets its messages' offsets in the file.
    void commit(Job& job) {
        const uint64_t part_start = out_.offset();
        uint64_t inserted = 0;
        size_t written = 0, next = 0;
        auto take_until = [&](size_t end) {
            for (; next < end; ++next) {
                BwCompanionMessage m = job.converted[next];
                m.offset += part_start + inserted;
                companion_.messages.push_back(m);
            }
        };
        MessageWriter writer(ctx_, names_);
        for (const Job::Deferred& d : job.deferred) {
            out_.put_written(job.out.data() + written, d.at - written);
            written = d.at;
            take_until(d.converted + 1);
            uint64_t before = out_.offset();
            writer.streamed_text(out_, d.record, window_);
            inserted += out_.offset() - before;
        }
        out_.put_written(job.out.data() + written, job.out.size() - written);
        take_until(job.converted.size());
    }

    const Context& ctx_;
    const std::vector<std::string>& names_;
    MailFileWriter& out_;
    BwCompanion& companion_;
    FileWindow window_;  // for the long texts, on the committing thread
    std::vector<std::thread> workers_;
    std::mutex mutex_;
    // Apart, so that a job handed over wakes one worker, and a job done only the committing thread.
    std::condition_variable work_, done_;
    std::vector<std::unique_ptr<Job>> pool_;
    std::vector<Job*> idle_;
    std::deque<Job*> queue_;    // handed over, oldest first
    std::deque<Job*> waiting_;  // not yet taken by a worker
    Scratch scratch_;           // when there are no workers
    bool stop_ = false;
};

}  // namespace

bool convert_bw_packet(const BwInfo& info, const std::vector<BwMix>& mix, dos::File& fti, dos::File& dat,
                       dos::File& mail, const BwConvertOptions& options, BwCompanion& companion) {
    std::vector<std::string> names = bw_area_names(info);
    std::unordered_map<std::string, uint32_t> area_of;
    companion.areas.clear();
    companion.messages.clear();
    for (size_t i = 0; i < info.areas.size(); ++i) {
        const BwArea& a = info.areas[i];
        area_of.emplace(a.number, uint32_t(i));
        companion.areas.push_back({a.number, a.echo_tag, names[i], a.flags, a.network_type});
    }
    std::unordered_set<std::string> used;
    for (const std::string& n : names) used.insert(lower_ascii(n));

    MailFileWriter out(&mail);
    const dos::FileTime& t = options.packet_time;
    out.header("BW " + info.packet_id, t.year, t.month, t.day, t.hour, t.minute, t.second,
               format_bw_address(info.address), info.login_name);

    // A MIX entry's messages can be no more than the FTI holds after its offset.
    int64_t fti_size = fti.seek(0, SEEK_END) ? fti.tell() : 0;
    Context ctx{info, options, fti, dat};
    std::vector<std::string> area_names = names;
    std::unordered_map<std::string, uint32_t> unlisted;  // areas of the MIX the INF lacks
    {
        // Every area's name is known before a job refers to it.
        for (const BwMix& m : mix) {
            if (area_of.count(m.area_number) || unlisted.count(m.area_number)) continue;
            std::string name = "Area " + m.area_number;
            while (!used.insert(lower_ascii(name)).second) name += " (" + m.area_number + ")";
            unlisted.emplace(m.area_number, uint32_t(area_names.size()));
            area_names.push_back(std::move(name));
        }
    }
    // No more messages than the FTI holds records.
    uint64_t listed = 0;
    for (const BwMix& m : mix) listed += m.messages;
    companion.messages.reserve(size_t(std::min<uint64_t>(listed, uint64_t(fti_size) / info.fti_size + 1)));
    Converter converter(ctx, area_names, out, companion);
    converter.start();
    Job* job = &converter.free_job();
    for (const BwMix& m : mix) {
        auto it = area_of.find(m.area_number);
        uint32_t area = it != area_of.end() ? it->second : unlisted[m.area_number];
        uint64_t room = fti_size > int64_t(m.fti_offset) ? uint64_t(fti_size) - m.fti_offset : 0;
        uint64_t count = std::min<uint64_t>(m.messages, room / info.fti_size + (room % info.fti_size >= sizeof(FtiRecord)));
        for (uint64_t i = 0; i < count; ++i) {
            job->messages.push_back({area, uint64_t(m.fti_offset) + i * info.fti_size});
            if (job->messages.size() == kJobMessages) {
                converter.add(*job);
                job = &converter.free_job();
            }
        }
    }
    if (!job->messages.empty()) converter.add(*job);
    converter.finish();
    if (!out.flush()) {
        show_error("Error writing to file");
        return false;
    }
    return true;
}

}  // namespace tavrin
