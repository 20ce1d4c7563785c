/*
 * Generates a made-up Blue Wave packet: the INF, MIX, FTI and DAT files, then up to five display
 * files. The areas are planned and given message counts first, and the INF lists them all. Each
 * area with messages then sends FTI records and DAT texts out in step, tied together by running
 * byte offsets, and its MIX record follows once its totals are known. Every random choice draws on
 * one generator seeded from the options, so adding or reordering a draw changes everything
 * generated after it.
 */
#include "tools/packet_generator/bluewave_writer.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "reader/formats/bluewave/bw_records.h"
#include "tools/packet_generator/random.h"
#include "tools/packet_generator/vocabulary.h"

namespace tavgen {

namespace {

using namespace tavrin;

constexpr uint64_t kDefaultMessages = 1000;
// An estimate of the text bytes in a message, used only to turn a wanted size into a message
// count.
constexpr uint64_t kAverageText = 600;
// A carriage return (0x0D) with its high bit set, the soft line end.
const char kSoft = char(0x8D);

// An output file that reports its own errors. Check ok() before the first put(), which uses the
// handle unchecked. The destructor covers early returns: it closes the handle but tells nobody
// about a failure, so a file that matters must go through close().
class File {
public:
    explicit File(const std::string& path) : path_(path), f_(std::fopen(path.c_str(), "wb")) {
        if (!f_) std::fprintf(stderr, "tavgen: cannot write %s: %s\n", path.c_str(), std::strerror(errno));
    }
    ~File() {
        if (f_) std::fclose(f_);
    }
    bool ok() const { return f_ != nullptr; }
    // A short write is not noticed here; the stream's error flag keeps it until close() looks. The
    // byte count is of what was asked for.
    void put(const void* p, size_t n) {
        std::fwrite(p, 1, n, f_);
        bytes_ += n;
    }
    void put(const std::string& s) { put(s.data(), s.size()); }
    bool close() {
        // The error flag must be read before fclose ends the stream. The result of fclose counts
        // too, since buffered bytes may reach the disk only then. Clearing the handle afterwards
        // keeps the destructor from closing it twice.
        bool good = f_ && std::ferror(f_) == 0;
        if (f_ && std::fclose(f_) != 0) good = false;
        f_ = nullptr;
        if (!good) std::fprintf(stderr, "tavgen: error writing %s\n", path_.c_str());
        return good;
    }
    uint64_t bytes() const { return bytes_; }

private:
    std::string path_;
    std::FILE* f_;
    uint64_t bytes_ = 0;
};

// Fills a fixed field: zeros throughout, then at most N - 1 bytes, so a NUL always ends it.
// "Board" in a field of 4 becomes "Boa" and a NUL. N comes from the array's type, so a plain
// pointer does not compile.
template <size_t N>
void text(char (&field)[N], const std::string& s) {
    std::memset(field, 0, N);
    std::memcpy(field, s.data(), std::min(N - 1, s.size()));
}

struct AreaPlan {
    std::string tag, title;
    uint16_t flags;
    uint8_t network;
};

// The hand-made areas come first, to cover the special cases: netmail, read only, alias, private
// only, and two areas with the same title but different tags. Expects a count of at least 1.
std::vector<AreaPlan> plan_areas(int count) {
    const uint16_t echo = kBwAreaScanned | kBwAreaPost | kBwAreaEcho;
    std::vector<AreaPlan> areas = {
        {"NETMAIL", "FidoNet netmail", kBwAreaScanned | kBwAreaPost | kBwAreaNetmail, kBwNetworkFido},
        {"EMAIL", "Internet e-mail", kBwAreaScanned | kBwAreaPost | kBwAreaNetmail, kBwNetworkInternet},
        {"ANNOUNCE", "Announcements from the sysop (read only)", kBwAreaScanned | kBwAreaEcho, kBwNetworkFido},
        {"HANDLES", "Chat under your alias", echo | kBwAreaAlias, kBwNetworkFido},
        {"PRIVATE", "Private letters only", kBwAreaScanned | kBwAreaPost | kBwAreaNoPublic, kBwNetworkFido},
        {"FIDO.GENERAL.DISCUSSION", "General", echo, kBwNetworkFido},
        {"LOCAL.GENERAL", "General", echo, kBwNetworkFido},
    };
    for (int i = int(areas.size()); i < count; ++i) {
        std::string name = area_name(i);
        std::string tag;
        // The tag is the name in ASCII capitals with dots for spaces, cut to 20 characters below.
        for (char ch : name) tag += ch == ' ' ? '.' : char(ch >= 'a' && ch <= 'z' ? ch - 'a' + 'A' : ch);
        areas.push_back({tag.substr(0, 20), name, echo, kBwNetworkFido});
    }
    // Only shortens the list, when fewer than the seven hand-made areas are wanted: a count of 2
    // leaves NETMAIL and EMAIL.
    areas.resize(size_t(count));
    return areas;
}

// Gives one moment in one of four notations, so that readers meet them all. The month must be 1 to
// 12, as it indexes the table. Seconds and weekday are filler worked out from the date: 14 March
// gives (14 * 7) % 60 = 38 seconds and kDays[(14 + 3) % 7], Wed.
std::string date_text(int form, int year, int month, int day, int hour, int minute) {
    static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    static const char* const kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    char buf[32];
    switch (form) {
    case 0:
        std::snprintf(buf, sizeof buf, "%02d %s %02d  %02d:%02d:%02d", day, kMonths[month - 1], year % 100, hour,
                      minute, (day * 7) % 60);
        break;
    case 1:
        std::snprintf(buf, sizeof buf, "%s %02d %s %02d %02d:%02d", kDays[(day + month) % 7], day,
                      kMonths[month - 1], year % 100, hour, minute);
        break;
    case 2:
        std::snprintf(buf, sizeof buf, "%02d/%02d/%02d %02d:%02d", month, day, year % 100, hour, minute);
        break;
    default:
        std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d", year, month, day, hour, minute);
        break;
    }
    return buf;
}

std::string sentence(Random& r) {
    std::string line;
    int words = r.between(4, 14);
    for (int w = 0; w < words; ++w) {
        if (w) line += ' ';
        line += text_word(r);
    }
    // Some lines end in bytes above 0x7F, which are not ASCII; "caf\x82" is "café" in code page
    // 437.
    if (r.percent(5)) line += " caf\x82 \xAB\x9B";
    return line;
}

// Text that resembles headers or a separator. A message's bounds come from its offset and length,
// so these lines must stay part of the body.
const char* const kTrickyLines[] = {
    "Subject: this line is text, not a header",
    "   From: quoted header line",
    "                                   *---**---*",
};

}  // namespace

// Returns false at the first file that fails and leaves what was already written. The summary
// should come in fresh: titles are appended and messages counted up, while counts, bytes and files
// are set anew.
bool write_bluewave_files(const BlueWaveOptions& o, BlueWaveSummary& summary) {
    Random r(o.seed);
    // An explicit count wins over a size, and a size is rounded up: 6,001 bytes make 11 messages.
    uint64_t messages = o.messages ? o.messages : o.size ? (o.size + kAverageText - 1) / kAverageText
                                                         : kDefaultMessages;
    int area_count = o.areas < 1 ? 1 : o.areas;
    std::vector<AreaPlan> areas = plan_areas(area_count);
    // Area i gets a share of (n - i), at most 65,535 messages (the MIX's count).
    summary.counts.assign(size_t(area_count), 0);
    // With 3 areas and 100 messages there are 6 shares: the areas get 50, 33 and, as the
    // remainder, 17. What the cap cuts off is not passed to another area, so fewer messages than
    // asked for may be written.
    uint64_t shares = uint64_t(area_count) * uint64_t(area_count + 1) / 2, given = 0;
    for (int i = 0; i < area_count; ++i) {
        uint64_t n = i + 1 == area_count ? messages - given : messages * uint64_t(area_count - i) / shares;
        summary.counts[size_t(i)] = std::min<uint64_t>(n, 65535);
        given += n;
    }
    std::vector<std::string> people;
    for (int i = 0; i < 200; ++i) people.push_back(person_name(r));

    const std::string dir = o.directory.empty() ? "." : o.directory;
    const std::string root = dir + "/" + o.id;
    File inf(root + ".INF"), mix(root + ".MIX"), fti(root + ".FTI"), dat(root + ".DAT");
    if (!inf.ok() || !mix.ok() || !fti.ok() || !dat.ok()) return false;

    InfHeader h;
    std::memset(&h, 0, sizeof h);
    h.version = 3;
    for (size_t i = 0; i < 5; ++i) text(h.display_files[i], o.display_files[i]);
    text(h.login_name, o.user);
    text(h.alias_name, "Firstie");
    put_le16(h.zone, 1);
    put_le16(h.net, 234);
    put_le16(h.node, 5);
    text(h.sysop, "Sam Sysop");
    text(h.board_name, "Tavrin Blue Wave Board");
    // The header states the size of each record type, taken from the structs that are written, so
    // the two cannot drift apart.
    put_le16(h.header_size, sizeof(InfHeader));
    put_le16(h.area_size, sizeof(InfArea));
    put_le16(h.mix_size, sizeof(MixRecord));
    put_le16(h.fti_size, sizeof(FtiRecord));
    h.uses_upl = 1;
    h.from_to_length = 35;
    h.subject_length = 71;
    text(h.packet_id, o.id);
    inf.put(&h, sizeof h);
    for (int i = 0; i < area_count; ++i) {
        InfArea a;
        std::memset(&a, 0, sizeof a);
        // This 1-based number is what the MIX record repeats to name its area; both must be made
        // alike.
        text(a.number, std::to_string(i + 1));
        text(a.echo_tag, areas[size_t(i)].tag);
        text(a.title, areas[size_t(i)].title);
        put_le16(a.flags, areas[size_t(i)].flags);
        a.network_type = areas[size_t(i)].network;
        inf.put(&a, sizeof a);
        summary.titles.push_back(areas[size_t(i)].title);
    }

    uint64_t fti_offset = 0, dat_offset = 0;
    std::string body;
    for (int i = 0; i < area_count; ++i) {
        const AreaPlan& area = areas[size_t(i)];
        uint64_t count = summary.counts[size_t(i)];
        // An area without messages stays in the INF but gets no MIX record.
        if (count == 0) continue;
        MixRecord m;
        std::memset(&m, 0, sizeof m);
        text(m.area_number, std::to_string(i + 1));
        put_le16(m.messages, uint16_t(count));
        // Taken before the area's first FTI record goes out, so it points at that record.
        put_le32(m.fti_offset, uint32_t(fti_offset));
        uint16_t personal = 0;
        bool netmail = area.flags & kBwAreaNetmail;
        bool email = netmail && area.network == kBwNetworkInternet;
        // Numbers run up to 65,535 and wrap to 1, as a board's do.
        uint32_t start = i == 0 ? 65535u - 3u : uint32_t(1 + i * 997);
        for (uint64_t k = 0; k < count; ++k) {
            FtiRecord f;
            std::memset(&f, 0, sizeof f);
            std::string from = email ? "someone" + std::to_string(k % 50) + "@example.com"
                                     : people[r.below(uint32_t(people.size()))];
            if (r.percent(3)) from += " of the " + std::string(area_name(int(r.below(30)))) + " Club";
            // The 200 must not exceed the number of names in people.
            std::string to = netmail || r.percent(5) ? o.user : r.percent(30) ? people[r.below(200)] : "All";
            std::string subj = r.percent(50) ? "Re: " + subject(r) : subject(r);
            if (r.percent(5))
                while (subj.size() < 60) subj += " and " + subject(r);
            text(f.from, from);
            text(f.to, to);
            if (to == o.user) ++personal;
            text(f.subject, subj);
            int day = 1 + int(k % 28);
            // Days stop at 28, so the date exists in any month. Message 61 gets day 6, form 1 and
            // the time 01:01.
            text(f.date, date_text(int(k % 4), o.year, o.month, day, int(k / 60 % 24), int(k % 60)));
            // The first area starts at 65532, so k = 3 gives 65535 and k = 4 gives 1; zero never
            // comes out.
            put_le16(f.number, uint16_t(1 + (start + k - 1) % 65535));
            if (netmail) {
                put_le16(f.origin_zone, 2);
                put_le16(f.origin_net, uint16_t(300 + k % 50));
                put_le16(f.origin_node, uint16_t(1 + k % 200));
            }
            if (netmail || (area.flags & kBwAreaNoPublic) || r.percent(2)) put_le16(f.flags, kBwMessagePrivate);

            // The leading space is part of the stored text: the offset points at it and the length
            // includes it.
            body = " ";
            char buf[96];
            std::snprintf(buf, sizeof buf, "\x01MSGID: 1:234/5 %08llx\r", (unsigned long long)(dat_offset + k));
            body += buf;
            if (netmail && !email) body += "\x01INTL 1:234/5 2:300/1\r";
            body += "\x01PID: tavgen\r";
            int lines = r.between(3, 14);
            for (int l = 0; l < lines; ++l) {
                if (r.percent(1)) body += r.pick(kTrickyLines);
                else if (!r.percent(8)) body += sentence(r);
                // Mostly CR; some boards write CR LF, and some editors leave soft ends.
                body += r.percent(10) ? "\r\n" : r.percent(5) ? std::string(1, kSoft) : "\r";
            }
            if (area.flags & kBwAreaEcho) {
                body += "--- tavgen\r * Origin: Tavrin Blue Wave Board (1:234/5)\rSEEN-BY: 234/5 6 7\r";
            }
            put_le32(f.text_offset, uint32_t(dat_offset));
            put_le32(f.text_length, uint32_t(body.size()));
            fti.put(&f, sizeof f);
            dat.put(body);
            dat_offset += body.size();
            fti_offset += sizeof f;
            ++summary.messages;
        }
        // Known only after the loop, which is why the MIX record is written behind its messages.
        put_le16(m.personal, personal);
        mix.put(&m, sizeof m);
    }
    // Counts the message texts alone, not the other files.
    summary.bytes = dat.bytes();
    if (!inf.close() || !mix.close() || !fti.close() || !dat.close()) return false;
    summary.files = {o.id + ".INF", o.id + ".MIX", o.id + ".FTI", o.id + ".DAT"};
    const std::string first_lines[5] = {"Welcome to the Tavrin Blue Wave Board, " + o.user + "!",
                                        "News of the Tavrin Blue Wave Board", "Goodbye, " + o.user + ": call again soon.",
                                        "Board screen 4 of the Tavrin Blue Wave Board",
                                        "Board screen 5 of the Tavrin Blue Wave Board"};
    for (size_t i = 0; i < 5; ++i) {
        // The list already holds the four packet files, so a display name equal to one of them is
        // skipped too and cannot overwrite it.
        const std::string& name = o.display_files[i];
        // A name given twice is one file.
        if (name.empty() || std::find(summary.files.begin(), summary.files.end(), name) != summary.files.end()) continue;
        File f(dir + "/" + name);
        if (!f.ok()) return false;
        // As boards draw their screens: cleared, in colour.
        f.put("\x1b[2J\x1b[H\x1b[1;33m" + first_lines[i] + "\x1b[0m\r\n");
        if (!f.close()) return false;
        summary.files.push_back(name);
    }
    return true;
}

}  // namespace tavgen
