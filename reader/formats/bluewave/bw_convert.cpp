#include "reader/formats/bluewave/bw_convert.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <memory>
#include <unordered_map>
#include <unordered_set>

#include "platform/ascii_case.h"
#include "reader/formats/bluewave/bw_dates.h"
#include "reader/formats/bluewave/bw_records.h"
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

// A byte that may end a line or need a look: below 14 (NUL, LF and CR
// among them) or 0x8D; sixteen bytes at a time.
const char* next_stop(const char* p, const char* end) {
#if defined(__GNUC__)
    typedef uint8_t Bytes __attribute__((vector_size(16)));
    for (; end - p >= 16; p += 16) {
        Bytes x;
        std::memcpy(&x, p, 16);
        auto hit = (x < 14) | (x == kSoftLineEnd);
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
        if (c < 14 || c == kSoftLineEnd) return p;
    }
    return end;
}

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
            for (;; ++q) {
                q = next_stop(q, end);
                if (q == end) break;
                uint8_t c = uint8_t(*q);
                if (c == '\r' || c == '\n' || (c == kSoftLineEnd && soft_ != SoftLineEnds::Show)) break;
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
                out_.text_line(p, size_t(q - p));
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

template <size_t N>
std::string field(const char (&f)[N]) {
    return bw_field_text(f, N);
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

bool convert_bw_packet(const BwInfo& info, const std::vector<BwMix>& mix, dos::File& fti, dos::File& dat,
                       dos::File& mail, const BwConvertOptions& options, BwCompanion& companion) {
    std::vector<std::string> names = bw_area_names(info);
    std::unordered_map<std::string, size_t> area_of;
    companion.areas.clear();
    for (size_t i = 0; i < info.areas.size(); ++i) {
        const BwArea& a = info.areas[i];
        area_of.emplace(a.number, i);
        companion.areas.push_back({a.number, a.echo_tag, names[i], a.flags, a.network_type});
    }
    std::unordered_set<std::string> used;
    for (const std::string& n : names) used.insert(lower_ascii(n));

    MailFileWriter out(mail);
    const dos::FileTime& t = options.packet_time;
    out.header("BW " + info.packet_id, t.year, t.month, t.day, t.hour, t.minute, t.second,
               format_bw_address(info.address), info.login_name);

    FileWindow records(fti), texts(dat);
    TextLines lines(out, options.soft_line_ends);
    std::unordered_map<std::string, std::string> unlisted;  // areas of the MIX the INF lacks
    for (const BwMix& m : mix) {
        const std::string* area_name;
        if (auto it = area_of.find(m.area_number); it != area_of.end()) {
            area_name = &names[it->second];
        } else {
            auto [u, added] = unlisted.emplace(m.area_number, "Area " + m.area_number);
            if (added)
                while (!used.insert(lower_ascii(u->second)).second) u->second += " (" + m.area_number + ")";
            area_name = &u->second;
        }
        for (uint32_t i = 0; i < m.messages; ++i) {
            size_t got;
            const char* r = records.at(uint64_t(m.fti_offset) + uint64_t(i) * info.fti_size, sizeof(FtiRecord), got);
            if (got < sizeof(FtiRecord)) break;
            FtiRecord h;
            std::memcpy(&h, r, sizeof h);
            BwDate date;
            if (!parse_bw_date(std::string_view(h.date, sizeof h.date), date))
                date = {t.year, t.month, t.day, t.hour, t.minute};
            BwCompanionMessage cm;
            cm.offset = out.offset();
            cm.number = le16(h.number);
            cm.origin = {le16(h.origin_zone), le16(h.origin_net), le16(h.origin_node), 0};
            cm.flags = le16(h.flags);
            companion.messages.push_back(cm);
            out.block_head(*area_name, cm.number, date.year, date.month, date.day, field(h.from), field(h.to),
                           field(h.subject));

            uint64_t at = le32(h.text_offset);
            uint64_t left = le32(h.text_length);
            bool first = true;
            while (left > 0) {
                size_t n = size_t(std::min<uint64_t>(left, kWindow));
                const char* p = texts.at(at, n, got);
                if (got == 0) break;  // the DAT ends before the text does
                // The text begins after one blank that is not part of it.
                if (first && *p == ' ') ++p, --got, ++at, --left;
                first = false;
                lines.part(p, p + got);
                at += got;
                left -= got;
            }
            lines.end();
            out.block_end();
        }
    }
    if (!out.flush()) {
        show_error("Error writing to file");
        return false;
    }
    return true;
}

}  // namespace tavrin
