/*
 * Builds a synthetic mail file that depends on nothing but its options, so the same seed gives the
 * same bytes. write_mail_file first settles how many messages each area gets and the order they
 * come in, then has a Generator write them one by one into an Output, which adds the line ends and
 * counts the bytes. What must last between messages, such as open threads and the next number,
 * sits in one AreaState per area. Two random streams are in play, one for the plan and the
 * regulars and one for the texts; an added or moved draw changes what follows it.
 */
#include "tools/packet_generator/mail_writer.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "tools/packet_generator/random.h"
#include "tools/packet_generator/vocabulary.h"

namespace tavgen {

namespace {

constexpr uint64_t kDefaultMessages = 1000;
constexpr uint64_t kAverageMessage = 500;  // bytes, near what real echo mail averages
constexpr uint64_t kHeaderBytes = 330;     // label lines, quotes, closing and separator of one message
const std::string kSeparator = std::string(35, ' ') + "*---**---*";

struct Civil {
    int year, month, day;
};

// Days since 1970-01-01 and back (Howard Hinnant's algorithms).
long days_from_civil(Civil c) {
    // January and February count as months of the year before, which puts the leap day at the end
    // of the year. For 03/15/1990 era is 4, yoe 390, doy 14 and doe 142458, which gives day 7378.
    int y = c.year - (c.month <= 2);
    long era = (y >= 0 ? y : y - 399) / 400;
    long yoe = y - era * 400;
    long doy = (153 * (c.month + (c.month > 2 ? -3 : 9)) + 2) / 5 + c.day - 1;
    long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

Civil civil_from_days(long z) {
    // Undoes the shift of days_from_civil, so day 0 is 1 March of year 0. Day 7378 gives era 4,
    // yoe 390, doy 14 and mp 0, hence 03/15/1990 again.
    z += 719468;
    long era = (z >= 0 ? z : z - 146096) / 146097;
    long doe = z - era * 146097;
    long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    long mp = (5 * doy + 2) / 153;
    int d = int(doy - (153 * mp + 2) / 5 + 1);
    int m = int(mp < 10 ? mp + 3 : mp - 9);
    return {int(yoe + era * 400 + (m <= 2)), m, d};
}

// Borrows the stream: the caller opens and closes it. Single writes are not checked, because the
// stream's error flag stays set and one call of failed() at the end covers them.
class Output {
public:
    Output(std::FILE* f, bool lf) : f_(f), eol_(lf ? "\n" : "\r\n") {}
    void line(const std::string& text) {
        put(text.data(), text.size());
        put(eol_, std::strlen(eol_));
    }
    void blank() { put(eol_, std::strlen(eol_)); }
    uint64_t bytes() const { return bytes_; }
    bool failed() const { return std::ferror(f_) != 0; }

private:
    void put(const char* p, size_t n) {
        std::fwrite(p, 1, n, f_);
        bytes_ += n;
    }
    std::FILE* f_;
    const char* eol_;
    uint64_t bytes_ = 0;
};

struct Thread {
    std::string subject;  // without "Re: "
    std::string last_author;
};

struct AreaState {
    std::string name;
    int next_number;
    std::vector<Thread> threads;
    // An echo's regulars: a few write most of its messages.
    std::vector<std::string> posters;
};

// Holds references to the options and the output, so both must outlive it.
class Generator {
public:
    Generator(const MailOptions& o, Output& out) : o_(o), out_(out), r_(o.seed) {
        download_day_ = days_from_civil({o.year, o.month, o.day});
    }

    void header() {
        char text[96];
        out_.line("FASTMAIL");
        std::snprintf(text, sizeof text, "Downloaded %02d/%02d/%04d - %02d:%02d:%02d", o_.month, o_.day, o_.year,
                      o_.hour, o_.minute, o_.second);
        out_.line(text);
        std::snprintf(text, sizeof text, "From %d/%d", o_.net, o_.node);
        out_.line(text);
        out_.line("For " + o_.user);
    }

    // Needs an area with at least one poster. Each message is a reply to a random open thread or
    // opens a new one.
    void message(AreaState& area, uint64_t body_target) {
        std::string from = poster(area);
        std::string to;
        std::string subj;
        bool reply = !area.threads.empty() && r_.percent(o_.replies);
        if (reply) {
            Thread& t = area.threads[r_.below(uint32_t(area.threads.size()))];
            subj = "Re: " + t.subject;
            // The addressee must be read before the next line puts this message's author in its
            // place.
            to = t.last_author;
            t.last_author = from;
        } else {
            subj = subject(r_);
            to = r_.percent(60) ? "All" : poster(area);
            // At most 30 threads stay open; the oldest goes first, so replies keep to the later
            // subjects.
            if (area.threads.size() >= 30) area.threads.erase(area.threads.begin());
            area.threads.push_back({subj, from});
        }
        // Comes after the thread is updated, so addressing the user leaves the thread's own record
        // alone. A quote below then takes the user's initials.
        if (r_.percent(o_.to_user)) {
            // The reader compares the user's name without regard to letter case.
            to = o_.user;
            if (r_.percent(30)) {
                for (char& c : to) {
                    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
                }
            }
        }
        label_lines(area, from, to, subj);
        if (reply) quote(to);
        body(body_target);
        std::string closing = closing_line(r_, area.name);
        if (!closing.empty()) {
            out_.blank();
            out_.line(closing);
        }
        if (r_.percent(30)) out_.blank();
        out_.line(kSeparator);
        ++messages_;
    }

    // Opens no thread, so no later message replies to it, but it does use up a message number of
    // its area.
    void huge_message(AreaState& area, uint64_t lines) {
        label_lines(area, person_name(r_), "All", "A very long message");
        for (uint64_t i = 0; i < lines; ++i) out_.line(text_line(int(r_.between(40, 76))));
        out_.line(kSeparator);
        ++messages_;
    }

    uint64_t messages() const { return messages_; }

private:
    const std::string& poster(AreaState& area) {
        // The square of a uniform draw favours the first regulars.
        double u = double(r_.below(1u << 30)) / double(1u << 30);
        // u stays below 1, so the index stays in range. With 20 regulars a draw of 0.5 gives index
        // 5: half of the messages come from the first five.
        return area.posters[size_t(double(area.posters.size()) * u * u)];
    }

    void label_lines(AreaState& area, const std::string& from, const std::string& to, const std::string& subj) {
        // Dates fall 0 to 29 days before the download, in no order.
        Civil date = civil_from_days(download_day_ - long(r_.below(30)));
        char text[64];
        out_.blank();
        out_.line("   Area: " + area.name);
        std::snprintf(text, sizeof text, " Msg No: %-7d%02d/%02d/%02d", area.next_number, date.month, date.day,
                      date.year % 100);
        out_.line(text);
        // Message numbers stay positive 16-bit values, as boards number them.
        area.next_number += r_.between(1, 3);
        // Checked after the number is printed, so 32000 is the highest one written before the
        // count starts again at 1.
        if (area.next_number > 32000) area.next_number = 1;
        out_.line("   From: " + from);
        out_.line("     To: " + to);
        out_.line("Subject: " + subj);
        out_.blank();
    }

    // Stops at the first word that reaches the width, so a line may run past it by part of a word,
    // and colour codes make it longer still in bytes.
    std::string text_line(int width) {
        std::string line;
        int shown = 0;  // codes take no column
        while (shown < width) {
            if (!line.empty()) {
                line += ' ';
                ++shown;
            }
            // Without colours the percentage is not drawn at all, so turning them on changes the
            // random texts that follow as well.
            if (o_.colours && r_.percent(30)) line += colour_code();
            std::string word = text_word(r_);
            shown += int(word.size());
            line += word;
        }
        return line;
    }

    // One code in one of the forms boards use.
    std::string colour_code() {
        static const char* const kCodes[] = {"\x1b[1;33m", "\x1b[0m", "\x1b[32m", "\x1b[1;37;44m", "|14", "|07",
                                             "|11", "\x01" "G", "\x01" "N", "\x01" "H", "@X1F", "@X07"};
        return kCodes[r_.below(sizeof kCodes / sizeof kCodes[0])];
    }

    // Builds a prefix from the first two words of the name: "First User" gives " FU> " and "All"
    // gives " A> ".
    void quote(const std::string& to) {
        std::string initials = " ";
        initials += to.empty() ? 'X' : to[0];
        size_t space = to.find(' ');
        if (space != std::string::npos && space + 1 < to.size()) initials += to[space + 1];
        initials += "> ";
        int n = r_.between(1, 3);
        for (int i = 0; i < n; ++i) out_.line(initials + text_line(r_.between(30, 64)));
        out_.blank();
    }

    void body(uint64_t target) {
        // Ranges from half the target to one and a half times it, so the average is the target:
        // 330 gives 165 to 495 bytes.
        uint64_t want = target / 2 + r_.below(uint32_t(target + 1));
        uint64_t written = 0;
        while (written < want) {
            int lines = r_.between(1, 4);
            for (int i = 0; i < lines && written < want; ++i) {
                std::string line;
                if (r_.percent(o_.long_lines)) {
                    line = text_line(r_.between(200, 900));
                } else {
                    line = text_line(r_.between(40, 74));
                    // Editors leave blanks at line ends now and then.
                    if (r_.percent(2)) line += "   ";
                }
                // Two bytes are counted for the line end even with LF ends, so the same seed draws
                // the same texts in both forms.
                written += line.size() + 2;
                out_.line(line);
            }
            if (written < want) {
                if (r_.percent(5)) {
                    out_.line("    ");  // a line of blanks is a blank line
                } else {
                    out_.blank();
                }
                written += 2;
            }
        }
    }

    const MailOptions& o_;
    Output& out_;
    Random r_;
    long download_day_;
    uint64_t messages_ = 0;
};

}  // namespace

bool write_mail_file(const MailOptions& o, MailSummary& summary) {
    uint64_t count = o.messages;
    if (count == 0) count = o.size ? o.size / kAverageMessage : kDefaultMessages;
    // A size under 500 bytes divides to zero, and at least one message is written.
    if (count == 0) count = 1;
    uint64_t body_target = 330;
    // The test keeps the unsigned subtraction from going below zero. A size of 1,000,000 gives
    // 2000 messages of 500 bytes, so 170 are left for the body; 1000 bytes over 10 messages fall
    // back to 40.
    if (o.size) body_target = o.size / count > kHeaderBytes + 40 ? o.size / count - kHeaderBytes : 40;
    int areas = o.areas < 1 ? 1 : o.areas;

    // Area sizes fall off as 1/(i+1): a few big echoes and many small ones.
    std::vector<double> weight(static_cast<size_t>(areas));
    double total = 0;
    for (int i = 0; i < areas; ++i) total += weight[size_t(i)] = 1.0 / (i + 1);
    std::vector<uint64_t> per_area(size_t(areas), 0);
    uint64_t assigned = 0;
    for (int i = 0; i < areas; ++i) {
        per_area[size_t(i)] = uint64_t(double(count) * weight[size_t(i)] / total);
        // Small areas get one message as long as any are left. With 5 messages in 10 areas, the
        // first five get one each and the rest none.
        if (per_area[size_t(i)] == 0 && assigned < count) per_area[size_t(i)] = 1;
        assigned += per_area[size_t(i)];
    }
    // Hands out what rounding down left over, from the first area on. For 10 messages in 3 areas
    // the shares 5, 2 and 1 become 6, 3 and 1.
    for (int i = 0; assigned < count; i = (i + 1) % areas, ++assigned) ++per_area[size_t(i)];
    while (assigned > count) {
        for (int i = areas - 1; i >= 0 && assigned > count; --i) {
            if (per_area[size_t(i)] > 1) {
                --per_area[size_t(i)];
                --assigned;
            }
        }
    }

    std::vector<uint32_t> order;
    order.reserve(size_t(count));
    for (int i = 0; i < areas; ++i) order.insert(order.end(), size_t(per_area[size_t(i)]), uint32_t(i));
    // Also draws the first message numbers and the regulars further down, so interleaving changes
    // those too.
    Random shuffle(o.seed ^ 0x5DEECE66Dull);
    if (o.interleave) {
        // A Fisher-Yates shuffle: each place, from the last down, swaps with a random one at or
        // before it.
        for (size_t i = order.size(); i > 1; --i) std::swap(order[i - 1], order[shuffle.below(uint32_t(i))]);
    }

    std::FILE* f = std::fopen(o.output.c_str(), "wb");
    if (!f) {
        std::fprintf(stderr, "tavgen: cannot create %s: %s\n", o.output.c_str(), std::strerror(errno));
        return false;
    }
    std::unique_ptr<char[]> buffer(new char[1 << 20]);
    // Must come before the first write, and the buffer must live until fclose has flushed it; each
    // return below follows the fclose.
    std::setvbuf(f, buffer.get(), _IOFBF, 1 << 20);

    Output out(f, o.lf);
    Generator g(o, out);
    std::vector<AreaState> state;
    for (int i = 0; i < areas; ++i) {
        AreaState a{area_name(i), 1 + int(shuffle.below(5000)), {}, {}};
        // The base of 20 keeps poster() from indexing an empty list. An area of 1000 messages has
        // 40 regulars, and from 19,000 messages on it has 400.
        size_t regulars = size_t(20 + per_area[size_t(i)] / 50);
        if (regulars > 400) regulars = 400;
        for (size_t k = 0; k < regulars; ++k) a.posters.push_back(person_name(shuffle));
        state.push_back(std::move(a));
    }

    g.header();
    if (o.huge_lines) g.huge_message(state[0], o.huge_lines);
    for (uint32_t a : order) g.message(state[a], body_target);

    bool ok = !out.failed();
    // The last buffered bytes are written here, so a full disk may show only now. The error flag
    // is read before, as the stream is gone afterwards.
    if (std::fclose(f) != 0) ok = false;
    if (!ok) {
        std::fprintf(stderr, "tavgen: error writing %s\n", o.output.c_str());
        return false;
    }
    summary.bytes = out.bytes();
    summary.messages = g.messages();
    summary.areas = areas;
    summary.largest_area = state[0].name;
    // The very long message is not part of the plan in per_area, so it is added here; the
    // generator's own count already holds it.
    summary.largest_count = per_area[0] + (o.huge_lines ? 1 : 0);
    return true;
}

}  // namespace tavgen
