/*
 * Builds a made-up QWK mail packet as separate files, with the variation between messages drawn
 * from one seeded Random. It first settles the message count, the conferences and a pool of
 * senders, then makes each message in a single loop, writing it to MESSAGES.DAT, indexing some in
 * HEADERS.DAT and adding to QwkSummary as it goes. CONTROL.DAT comes after the loop because it
 * states the number of undeleted messages, and the board's screens follow. The draws happen in a
 * fixed sequence, so adding, removing or moving one changes the packet a seed gives. A failure
 * returns false at once and leaves the files already written in place.
 */
#include "tools/packet_generator/qwk_writer.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "tools/packet_generator/random.h"
#include "tools/packet_generator/vocabulary.h"

namespace tavgen {

namespace {

constexpr size_t kRecord = 128;
constexpr char kLineEnd = char(0xE3);
constexpr uint64_t kDefaultMessages = 1000;
constexpr uint64_t kAverageMessage = 700;  // bytes with the header record, as real packets average

// Owns one output stream. close() reports errors and clears f_, so the destructor closes only a
// stream left open by an early return.
class File {
public:
    File(const std::string& path) : path_(path), f_(std::fopen(path.c_str(), "wb")) {
        if (!f_) std::fprintf(stderr, "tavgen: cannot write %s: %s\n", path.c_str(), std::strerror(errno));
    }
    ~File() {
        if (f_) std::fclose(f_);
    }
    bool ok() const { return f_ != nullptr; }
    // Needs ok() to be true. Write errors are not looked at here: the stream remembers them and
    // close() reports them.
    void put(const std::string& s) {
        std::fwrite(s.data(), 1, s.size(), f_);
        bytes_ += s.size();
    }
    bool close() {
        // ferror must come before fclose, which ends the stream. fclose can still fail by itself
        // when it flushes the last buffered bytes, for example on a full disk.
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

// A field padded with blanks to its width, cut when longer.
void field(std::string& record, size_t at, size_t width, const std::string& text) {
    // The record must already reach at + width. Writing the blanks too means nothing of an earlier
    // value remains.
    for (size_t i = 0; i < width; ++i) record[at + i] = i < text.size() ? text[i] : ' ';
}

std::string with_crlf(const std::vector<std::string>& lines) {
    std::string s;
    for (const std::string& l : lines) s += l + "\r\n";
    return s;
}

// A sentence of code page 437 text now and then: accents, a fraction, a box.
std::string text_line(Random& r) {
    std::string line;
    int words = r.between(4, 14);
    for (int w = 0; w < words; ++w) {
        if (w) line += ' ';
        line += text_word(r);
    }
    if (r.percent(5)) line += " caf\x82 \xAB\x9B \xC4\xC4\xB4";
    return line;
}

// Lines that a careless reader would take for header lines or separators.
const char* const kTrickyLines[] = {
    "Subject: this line is text, not a header",
    "   From: quoted header line",
    "                                   *---**---*",
    " Msg No: 1 01/01/90",
};

// Longer than the 25 bytes of the header's subject field, so the field holds only a cut form and
// the full subject has to come from the text or HEADERS.DAT.
std::string long_subject(Random& r) {
    std::string s = subject(r);
    while (s.size() <= 25) s += " and " + subject(r);
    return s;
}

}  // namespace

// Expects summary.messages and summary.deleted to be zero on entry, since the loop adds to them.
bool write_qwk_files(const QwkOptions& o, QwkSummary& summary) {
    Random r(o.seed);
    // An explicit count wins over a size. The size is rounded up to whole messages: 1500 bytes
    // give 2199 / 700 = 3.
    uint64_t messages = o.messages ? o.messages : o.size ? (o.size + kAverageMessage - 1) / kAverageMessage
                                                         : kDefaultMessages;
    int conferences = o.conferences < 1 ? 1 : o.conferences;
    std::vector<uint16_t> numbers;
    summary.names.clear();
    summary.counts.assign(size_t(conferences), 0);
    for (int i = 0; i < conferences; ++i) {
        // Boards number their conferences with gaps; 0 is the user's mail.
        numbers.push_back(uint16_t(i == 0 ? 0 : 1000 + i * 7));
        summary.names.push_back(i == 0 ? "Personal Mail" : area_name(i - 1));
    }
    std::vector<std::string> people;
    for (int i = 0; i < 200; ++i) people.push_back(person_name(r));

    const std::string dir = o.directory.empty() ? "." : o.directory;
    auto path = [&](const char* name) { return dir + "/" + name; };

    File messages_dat(path("MESSAGES.DAT"));
    if (!messages_dat.ok()) return false;
    // With headers off the stream goes to /dev/null, so the open and close checks below need no
    // special case.
    File headers_dat(o.headers ? path("HEADERS.DAT") : "/dev/null");
    if (!headers_dat.ok()) return false;

    std::string notice = "Produced by tavgen, the packet generator of Tavrin";
    // The notice fills exactly one record, so the first message header starts at offset 128.
    notice.resize(kRecord, ' ');
    messages_dat.put(notice);
    uint64_t offset = kRecord;
    uint32_t number = o.first_number;
    char buf[64];
    for (uint64_t m = 0; m < messages; ++m) {
        // The first conference gets the largest share, as real boards do.
        int c = int(r.below(uint32_t(conferences * (conferences + 1) / 2)));
        int conf = 0;
        // Conference shares fall by one each. With 3 conferences c is 0 to 5: 0-2 give conference
        // 0, 3-4 give 1 and 5 gives 2.
        for (int share = conferences; c >= share; c -= share--) ++conf;
        bool deleted = r.percent(o.deleted);
        bool is_private = conf == 0 || r.percent(3);
        std::string from = people[r.below(uint32_t(people.size()))];
        std::string to = conf == 0 || r.percent(5) ? o.user : r.percent(30) ? people[r.below(200)] : "ALL";
        std::string subj = r.percent(50) ? "Re: " + subject(r) : subject(r);
        bool qwke = r.percent(o.qwke);
        bool in_headers = o.headers && r.percent(20);
        if (qwke || in_headers) subj = long_subject(r);
        if (qwke && r.percent(30)) from += " of the " + std::string(area_name(int(r.below(30)))) + " Club";

        std::string text;
        if (qwke) {
            // The sender gets a line only when the header field would cut it. The empty line after
            // the subject separates these lines from the body.
            if (from.size() > 25) text += "From: " + from + kLineEnd;
            text += "Subject: " + subj + kLineEnd;
            text += kLineEnd;
        }
        int lines = r.between(3, 18);
        for (int l = 0; l < lines; ++l) {
            if (r.percent(1)) text += r.pick(kTrickyLines);
            else if (r.percent(8)) text += "";
            else text += text_line(r);
            text += kLineEnd;
        }
        text += "--- tavgen";
        text += kLineEnd;
        // Rounds up to whole records and pads with blanks: 300 bytes of text take 3 records, 384
        // bytes.
        size_t records = (text.size() + kRecord - 1) / kRecord;
        text.resize(records * kRecord, ' ');

        std::string h(kRecord, ' ');
        h[0] = is_private ? '+' : (r.percent(50) ? ' ' : '-');
        std::snprintf(buf, sizeof buf, "%-7u", number);
        field(h, 1, 7, buf);
        // Days run from 1 to 28 and start over, so the date exists in every month.
        int day = 1 + int(m % 28);
        std::snprintf(buf, sizeof buf, "%02d-%02d-%02d", o.month, day, o.year % 100);
        field(h, 8, 8, buf);
        std::snprintf(buf, sizeof buf, "%02d:%02d", int(m / 60 % 24), int(m % 60));
        field(h, 16, 5, buf);
        field(h, 21, 25, to);
        field(h, 46, 25, from);
        field(h, 71, 25, subj);
        if (r.percent(40)) {
            // The reference is 1 to 10 below this message's number. The test keeps the unsigned
            // subtraction from wrapping: 11 can go down to 1, and 10 or less gives 0. As numbers
            // have gaps, it may match no message.
            std::snprintf(buf, sizeof buf, "%-8u", number > 10 ? number - 1 - r.below(10) : 0);
            field(h, 108, 8, buf);
        }
        // The count includes the header record, so 3 records of text are stored as 4.
        std::snprintf(buf, sizeof buf, "%-6zu", records + 1);
        field(h, 116, 6, buf);
        h[122] = char(deleted ? 0xE2 : 0xE1);
        // Low byte first: conference 1007 is 0x03EF, stored as EF 03.
        h[123] = char(numbers[size_t(conf)] & 0xFF);
        h[124] = char(numbers[size_t(conf)] >> 8);
        // The message's place in the file, counted from 1, of which only the low 16 bits are kept.
        h[125] = char((m + 1) & 0xFF);
        h[126] = char(((m + 1) >> 8) & 0xFF);
        h[127] = ' ';
        messages_dat.put(h);
        messages_dat.put(text);

        if (in_headers) {
            // The section name is the hex offset of the message's header record, so it must be
            // written before offset moves on. The first message is at 80; if it has 3 records of
            // text, the next is at 280.
            std::snprintf(buf, sizeof buf, "[%llx]\r\n", (unsigned long long)offset);
            headers_dat.put(std::string(buf) + "Utf8: false\r\nFrom: " + from + "\r\nTo: " + to + "\r\nSubject: " +
                            subj + "\r\n\r\n");
        }
        offset += kRecord * (records + 1);
        number += 1 + r.below(3);
        if (deleted) {
            ++summary.deleted;
        } else {
            ++summary.messages;
            ++summary.counts[size_t(conf)];
        }
    }
    summary.bytes = messages_dat.bytes();
    // Closing here brings out late write errors before CONTROL.DAT is made.
    if (!messages_dat.close() || !headers_dat.close()) return false;

    // Readers find these values by line position, so empty ones must still be pushed.
    std::vector<std::string> control{"Tavrin Test Board", "Springfield, OR", "555-555-0100", "Sam Sysop",
                                     "12345," + o.id};
    std::snprintf(buf, sizeof buf, "%02d-%02d-%04d,%02d:%02d:%02d", o.month, o.day, o.year, o.hour, o.minute,
                  o.second);
    control.push_back(buf);
    control.push_back(o.user);
    control.push_back("");
    control.push_back("0");
    control.push_back(std::to_string(summary.messages));
    // The number of the last conference counted from 0, so 10 conferences give 9. That many plus
    // one pairs of number and name follow.
    control.push_back(std::to_string(conferences - 1));
    for (int i = 0; i < conferences; ++i) {
        control.push_back(std::to_string(numbers[size_t(i)]));
        control.push_back(summary.names[size_t(i)]);
    }
    control.push_back(o.welcome);
    control.push_back(o.news);
    control.push_back(o.goodbye);
    File control_dat(path("CONTROL.DAT"));
    if (!control_dat.ok()) return false;
    control_dat.put(with_crlf(control));
    if (!control_dat.close()) return false;

    // Screens as boards draw them: cleared, in colour.
    auto screen = [&](const std::string& name, const std::vector<std::string>& lines) {
        File f(path(name.c_str()));
        if (!f.ok()) return false;
        // Only the first line is coloured, and lines must hold at least one.
        std::vector<std::string> drawn{"\x1b[2J\x1b[H\x1b[1;33m" + lines[0] + "\x1b[0m"};
        drawn.insert(drawn.end(), lines.begin() + 1, lines.end());
        f.put(with_crlf(drawn));
        if (!f.close()) return false;
        // Listed only after a good close, so board_files names only finished screens.
        summary.board_files.push_back(name);
        return true;
    };
    summary.board_files.clear();
    if (!screen(o.welcome, {"Welcome to the Tavrin Test Board, " + o.user + "!"})) return false;
    if (o.news_written && !screen(o.news, {"News of the Tavrin Test Board", "", "The board is up again."})) return false;
    if (o.goodbye_written && !screen(o.goodbye, {"Goodbye, " + o.user + ": call again soon."})) return false;
    for (int n : o.bulletins)
        if (!screen("BLT-" + std::to_string(n), {"Bulletin " + std::to_string(n), "", "Read it before you post."}))
            return false;
    if (o.new_files && !screen("NEWFILES.DAT", {"New files since your last call", "", "TAVRIN.ZIP  Offline reader"}))
        return false;

    // Set only on full success; after a failure files keeps what the caller had in it.
    summary.files = {"CONTROL.DAT", "MESSAGES.DAT"};
    summary.files.insert(summary.files.end(), summary.board_files.begin(), summary.board_files.end());
    if (o.headers) summary.files.push_back("HEADERS.DAT");
    return true;
}

}  // namespace tavgen
