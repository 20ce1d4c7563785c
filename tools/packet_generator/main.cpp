// tavgen: writes FASTMAIL Mail files and QWK packets for tests, benchmarks and the demo.
#include <unistd.h>
#include <utime.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "platform/cp437.h"
#include "tools/packet_generator/bluewave_writer.h"
#include "tools/packet_generator/mail_writer.h"
#include "tools/packet_generator/qwk_writer.h"
#include "tools/packet_generator/zip_packet.h"

namespace {

// Printed to standard output by --help alone; a bad option only points to it. The defaults it
// quotes are set elsewhere, in the option structs, so a change there needs one here.
const char kUsage[] =
    "Usage: tavgen [options]\n"
    "Writes a FASTMAIL Mail file: the four header lines, then message blocks of\n"
    "realistic names, subjects and threads (\"Re: ...\"), quotes, blank lines,\n"
    "long lines and taglines. The same options and seed give the same file.\n"
    "\n"
    "  -o, --output FILE       Mail file to write (default MAIL0001.TXT)\n"
    "  --size BYTES            approximate size of the file; K, M and G suffixes\n"
    "                          count 1024, 1024^2 and 1024^3 bytes\n"
    "  --messages N            number of messages (default 1000, or size / 500)\n"
    "  --areas N               number of message areas (default 10); area i gets a\n"
    "                          share of 1/(i+1), so the first area is the largest\n"
    "  --seed N                seed of the generator (default 1)\n"
    "  --interleave            mix the areas' messages; by default each area's\n"
    "                          messages come in one run, as boards pack them\n"
    "  --lf                    LF line ends (default CR LF)\n"
    "  --user NAME             the user the packet is for (default \"First User\"),\n"
    "                          written in the PC code page\n"
    "  --date MM/DD/YYYY       download date (default 03/15/1990)\n"
    "  --time HH:MM:SS         download time (default 14:30:24)\n"
    "  --board NET/NODE        address of the board (default 123/456)\n"
    "  --long-lines PERCENT    body lines longer than 199 characters (default 2)\n"
    "  --colours               board colour codes in the texts (ANSI, Ctrl-A, pipe, @X)\n"
    "  --to-user PERCENT       messages addressed to the user (default 5)\n"
    "  --replies PERCENT       messages that continue a thread (default 55)\n"
    "  --huge-message LINES    add, first in the first area, one message of that\n"
    "                          many body lines (200000 for the viewer benchmark)\n"
    "  --zip PACKET            pack the Mail file into PACKET (such as fastmail.zip)\n"
    "                          with zip, then delete the Mail file\n"
    "  --keep                  with --zip, keep the Mail file too\n"
    "  -q, --quiet             print no summary\n"
    "\n"
    "QWK packets:\n"
    "  --qwk PACKET            write a QWK packet instead (such as VERT.QWK): CONTROL.DAT,\n"
    "                          MESSAGES.DAT with 0xE3 line ends, QWKE lines on some\n"
    "                          messages, deleted messages, code page 437 text and a\n"
    "                          WELCOME bulletin, zipped with zip; --messages, --size\n"
    "                          (of MESSAGES.DAT), --seed, --user, --date and --time apply\n"
    "  --dir DIR               write the packet's files in DIR (default: a new directory\n"
    "                          beside the packet, removed after zipping)\n"
    "  --id ID                 the board's QWK id (default TAVBBS)\n"
    "  --conferences N         number of conferences (default 10)\n"
    "  --headers               also write HEADERS.DAT for some messages\n"
    "  --deleted PERCENT       messages marked deleted (default 2)\n"
    "  --qwke PERCENT          messages with QWKE lines (default 10)\n"
    "  --first-number N        number of the first message (default 999990)\n"
    "  --counts                print each conference's (area's) message count\n"
    "  --welcome NAME          the welcome file's name in CONTROL.DAT (default WELCOME)\n"
    "  --news NAME             name and write the news file (CONTROL.DAT says NEWS\n"
    "                          without it, and the packet holds none)\n"
    "  --goodbye NAME          name and write the goodbye file (the same: GOODBYE)\n"
    "  --bulletins N,N...      also write bulletins BLT-N\n"
    "  --new-files             also write NEWFILES.DAT\n"
    "  --files-dated DATE      MM/DD/YYYY: the date the board's files carry in the\n"
    "                          packet (default: the time of writing)\n"
    "\n"
    "Blue Wave packets:\n"
    "  --bluewave PACKET       write a Blue Wave packet instead (such as TAVBW.MO1): the\n"
    "                          INF with areas of every kind (netmail, e-mail, read only,\n"
    "                          alias, private only, echoes, long names, a title used\n"
    "                          twice), MIX, FTI (several date forms, numbers up to\n"
    "                          65,535) and DAT (control lines, CR, CR LF and 0x8D line\n"
    "                          ends), zipped with zip and dated --date and --time;\n"
    "                          --messages, --size (of the DAT), --areas, --seed, --user,\n"
    "                          --id (default TAVBW), --dir, --keep and --counts apply;\n"
    "                          --welcome (default WELCOME.BBS), --news and --goodbye\n"
    "                          name and write the INF's first three display files\n"
    "  --screens NAME[,NAME]   name and write the INF's fourth and fifth ones\n"
    "  -h, --help              show this text\n";

// Reads a decimal number with at most one suffix letter: "10K" gives 10240, while "10KB" fails
// because a character is left over. The value is written only on success, so a default survives a
// failed call.
bool parse_count(const char* text, uint64_t& value) {
    char* end = nullptr;
    // strtoull reports a number too large only through errno and does not clear it on success, so
    // it has to be zero beforehand.
    errno = 0;
    unsigned long long v = std::strtoull(text, &end, 10);
    if (end == text || errno != 0) return false;
    uint64_t unit = 1;
    if (*end == 'k' || *end == 'K') unit = 1024, ++end;
    else if (*end == 'm' || *end == 'M') unit = 1024 * 1024, ++end;
    else if (*end == 'g' || *end == 'G') unit = 1024ull * 1024 * 1024, ++end;
    if (*end) return false;
    value = v * unit;
    return true;
}

// Takes fractions such as "12.5". Text after the number, as in "2%", is refused.
bool parse_percent(const char* text, double& value) {
    char* end = nullptr;
    double v = std::strtod(text, &end);
    if (end == text || *end || v < 0 || v > 100) return false;
    value = v;
    return true;
}

// Splits a date or a time, and leaves the ranges to the caller. The numbers may be partly
// overwritten when it fails, which does no harm because main then ends.
bool parse_three(const char* text, char sep, int& a, int& b, int& c) {
    char format[16];
    // Doubled percent signs come out single, so '/' gives the format "%d/%d/%d%n".
    std::snprintf(format, sizeof format, "%%d%c%%d%c%%d%%n", sep, sep);
    int used = 0;
    // %n stores how many characters were read and does not add to the result, so three is still
    // the full count. The character at that place must end the text: "03/15/1990x" fails there.
    return std::sscanf(text, format, &a, &b, &c, &used) == 3 && text[used] == 0;
}

// Returns the exit code 2, so that main can report and leave in one statement. A failure while
// writing gives 1 instead. A null value means the option stood last, with nothing after it.
int fail(const char* what, const char* value) {
    std::fprintf(stderr, "tavgen: bad %s: %s\n%s", what, value ? value : "(missing)", "Try tavgen --help.\n");
    return 2;
}

// The packet gets the download date as its own: Unpack takes it from there.
void date_packet(const std::string& packet, int year, int month, int day, int hour, int minute, int second) {
    std::tm t{};
    // tm counts years from 1900 and months from 0, so March 1990 is 90 and 2.
    t.tm_year = year - 1900, t.tm_mon = month - 1, t.tm_mday = day;
    // The -1 leaves it to mktime to find out whether summer time applies, as the time given is
    // local time.
    t.tm_hour = hour, t.tm_min = minute, t.tm_sec = second, t.tm_isdst = -1;
    // Access and modification time are set alike.
    utimbuf times{std::mktime(&t), std::mktime(&t)};
    utime(packet.c_str(), &times);
}

// Writes a packet's files (write(work, files)) into DIR, or into a directory
// of its own beside the packet, zips them into the packet and removes them
// unless kept. work is where they were written.
template <typename Write>
bool zip_packet(const std::string& packet, const std::string& dir, bool keep, std::string& work, Write write) {
    work = dir;
    if (work.empty()) {
        // mkdtemp needs the six X at the end and replaces them in place, so it gets a string of
        // its own that it may change. The packet's path in front puts the directory next to the
        // packet.
        std::string templ = packet + ".XXXXXX";
        if (!mkdtemp(templ.data())) {
            std::fprintf(stderr, "tavgen: cannot make a directory beside %s: %s\n", packet.c_str(),
                         std::strerror(errno));
            return false;
        }
        work = templ;
    }
    std::vector<std::string> files;
    bool ok = write(work, files);
    std::vector<std::string> paths;
    for (const std::string& f : files) paths.push_back(work + "/" + f);
    // A failed write skips this block, so an older packet of the same name is then still there.
    if (ok) {
        // zip adds to an existing archive; a packet holds only this one's files.
        unlink(packet.c_str());
        ok = tavgen::zip_files(packet, paths);
    }
    // Runs after a failure too, so that half-written files do not stay behind unless they are to
    // be kept.
    if (!keep) {
        for (const std::string& p : paths) unlink(p.c_str());
        // Only the directory made above is removed; one named by the user stays. rmdir takes only
        // an empty directory, so the files have to go first.
        if (dir.empty()) rmdir(work.c_str());
    }
    return ok;
}

// Returns the exit code for main. The options are not const because the directory is known only
// once zip_packet has chosen it and is filled in then.
int write_bluewave(tavgen::BlueWaveOptions& b, const std::string& packet, const std::string& dir, bool keep,
                   bool quiet, bool counts) {
    std::string work;
    tavgen::BlueWaveSummary s;
    bool ok = zip_packet(packet, dir, keep, work, [&](const std::string& w, std::vector<std::string>& files) {
        b.directory = w;
        bool written = tavgen::write_bluewave_files(b, s);
        // Copied whether or not the write succeeded, so that zip_packet can remove what was
        // written before an error.
        files = s.files;
        return written;
    });
    if (!ok) return 1;
    // Has to follow the zipping, which creates the packet anew with the current time.
    date_packet(packet, b.year, b.month, b.day, b.hour, b.minute, b.second);
    if (!quiet) {
        std::printf("%s: DAT of %llu bytes, %llu messages in %zu areas%s%s\n", packet.c_str(),
                    (unsigned long long)s.bytes, (unsigned long long)s.messages, s.titles.size(),
                    keep ? ", files kept in " : "", keep ? work.c_str() : "");
    }
    if (counts) {
        // Titles and counts run side by side, one entry per area. The output is the count, a tab
        // and the title, and it appears even with --quiet.
        for (size_t i = 0; i < s.titles.size(); ++i)
            std::printf("%llu\t%s\n", (unsigned long long)s.counts[i], s.titles[i].c_str());
    }
    return 0;
}

// A day of the board files' date, 0 for none.
struct FilesDate {
    // The year alone tells whether a date was given; --files-dated accepts none before 1970, so 0
    // is free to mean none.
    int month = 0, day = 0, year = 0;
};

// Works like write_bluewave, but leaves the packet's own time as zipping made it; the date passed
// in is for files inside the packet.
int write_qwk(tavgen::QwkOptions& q, const std::string& packet, const std::string& dir, bool keep, bool quiet,
              bool counts, const FilesDate& dated) {
    std::string work;
    tavgen::QwkSummary s;
    bool ok = zip_packet(packet, dir, keep, work, [&](const std::string& w, std::vector<std::string>& files) {
        q.directory = w;
        bool written = tavgen::write_qwk_files(q, s);
        files = s.files;
        // Must happen inside the callback, before the zipping, because zip stores each file's
        // modification time in the archive. Only the board's own files are dated, at noon.
        if (written && dated.year)
            for (const std::string& f : s.board_files)
                date_packet(w + "/" + f, dated.year, dated.month, dated.day, 12, 0, 0);
        return written;
    });
    if (!ok) return 1;
    if (!quiet) {
        // Deleted messages are not part of the message count, hence "more" in the text.
        std::printf("%s: MESSAGES.DAT of %llu bytes, %llu messages (%llu more deleted) in %d conferences%s%s\n",
                    packet.c_str(), (unsigned long long)s.bytes, (unsigned long long)s.messages,
                    (unsigned long long)s.deleted, q.conferences, keep ? ", files kept in " : "",
                    keep ? work.c_str() : "");
    }
    if (counts) {
        for (size_t i = 0; i < s.names.size(); ++i)
            std::printf("%llu\t%s\n", (unsigned long long)s.counts[i], s.names[i].c_str());
    }
    return 0;
}

}  // namespace

// Reads all options first and writes afterwards, so their order does not matter. One run writes
// one kind of output: a Blue Wave packet goes before a QWK packet, and the Mail file comes last.
// An option given twice takes its last value, except --bulletins, which adds to its list.
int main(int argc, char** argv) {
    tavgen::MailOptions o;
    tavgen::QwkOptions q;
    std::string packet, qwk_packet, qwk_dir, bw_packet;
    bool id_given = false, welcome_given = false;
    std::vector<std::string> screens;  // a Blue Wave packet's fourth and fifth display files
    bool keep = false, quiet = false, counts = false, user_given = false;
    FilesDate files_dated;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Only looked at here, not consumed: null when the option is the last argument.
        const char* v = i + 1 < argc ? argv[i + 1] : nullptr;
        // Steps over the value if there is one. It must be called before v is used, because the
        // tests below rely on || stopping at a missing value. Whatever follows counts as the
        // value, even text that starts with a dash.
        auto take = [&] { return v ? (++i, true) : false; };
        if (a == "-h" || a == "--help") {
            std::fputs(kUsage, stdout);
            return 0;
        } else if (a == "-o" || a == "--output") {
            if (!take()) return fail("output", v);
            o.output = v;
        } else if (a == "--size") {
            if (!take() || !parse_count(v, o.size)) return fail("size", v);
        } else if (a == "--messages") {
            if (!take() || !parse_count(v, o.messages)) return fail("message count", v);
        } else if (a == "--areas") {
            uint64_t n;
            // The range is checked on the 64-bit number, before the cast to int could cut it. The
            // same goes for the conferences and the first number below.
            if (!take() || !parse_count(v, n) || n < 1 || n > 100000) return fail("area count", v);
            o.areas = int(n);
        } else if (a == "--seed") {
            if (!take() || !parse_count(v, o.seed)) return fail("seed", v);
        } else if (a == "--interleave") {
            o.interleave = true;
        } else if (a == "--lf") {
            o.lf = true;
        } else if (a == "--user") {
            if (!take()) return fail("user", v);
            // Typed in UTF-8, written as the board would: in the PC code page.
            size_t replaced = 0;
            o.user = cp437::text_from_utf8(v, replaced);
            // Remembered so that the packet formats keep the user name from their own options when
            // none is given.
            user_given = true;
        } else if (a == "--date") {
            // The years cover exactly a hundred, so the two digits written in a message's date
            // line still tell them apart.
            if (!take() || !parse_three(v, '/', o.month, o.day, o.year) || o.month < 1 || o.month > 12 || o.day < 1 ||
                o.day > 31 || o.year < 1970 || o.year > 2069)
                return fail("date", v);
        } else if (a == "--time") {
            if (!take() || !parse_three(v, ':', o.hour, o.minute, o.second) || o.hour < 0 || o.hour > 23 ||
                o.minute < 0 || o.minute > 59 || o.second < 0 || o.second > 59)
                return fail("time", v);
        } else if (a == "--board") {
            if (!take() || std::sscanf(v, "%d/%d", &o.net, &o.node) != 2) return fail("board", v);
        } else if (a == "--colours") {
            o.colours = true;
        } else if (a == "--long-lines") {
            if (!take() || !parse_percent(v, o.long_lines)) return fail("percentage", v);
        } else if (a == "--to-user") {
            if (!take() || !parse_percent(v, o.to_user)) return fail("percentage", v);
        } else if (a == "--replies") {
            if (!take() || !parse_percent(v, o.replies)) return fail("percentage", v);
        } else if (a == "--huge-message") {
            if (!take() || !parse_count(v, o.huge_lines)) return fail("line count", v);
        } else if (a == "--zip") {
            if (!take()) return fail("packet name", v);
            packet = v;
        } else if (a == "--qwk") {
            if (!take()) return fail("packet name", v);
            qwk_packet = v;
        } else if (a == "--bluewave") {
            if (!take()) return fail("packet name", v);
            bw_packet = v;
        } else if (a == "--dir") {
            if (!take()) return fail("directory", v);
            qwk_dir = v;
        } else if (a == "--id") {
            // One to eight characters, the length of a DOS file name without its extension; a Blue
            // Wave packet names its files after the id.
            if (!take() || !*v || std::strlen(v) > 8) return fail("QWK id", v);
            // The QWK options also hold the id for a Blue Wave packet, and the flag tells whether
            // it was typed or is just the QWK default.
            q.id = v;
            id_given = true;
        } else if (a == "--conferences") {
            uint64_t n;
            if (!take() || !parse_count(v, n) || n < 1 || n > 1000) return fail("conference count", v);
            q.conferences = int(n);
        } else if (a == "--headers") {
            q.headers = true;
        } else if (a == "--deleted") {
            if (!take() || !parse_percent(v, q.deleted)) return fail("percentage", v);
        } else if (a == "--qwke") {
            if (!take() || !parse_percent(v, q.qwke)) return fail("percentage", v);
        } else if (a == "--first-number") {
            uint64_t n;
            if (!take() || !parse_count(v, n) || n > 9000000) return fail("message number", v);
            q.first_number = uint32_t(n);
        } else if (a == "--welcome" || a == "--news" || a == "--goodbye") {
            // Twelve characters fit a DOS name of eight, a dot and three. A slash is refused
            // because the name is joined to the packet's directory.
            if (!take() || !*v || std::strlen(v) > 12 || std::strchr(v, '/')) return fail("file name", v);
            if (a == "--welcome") q.welcome = v, welcome_given = true;
            // The name alone cannot show that a news file is wanted, because CONTROL.DAT names one
            // in any case; the flag does. The goodbye file works the same way.
            if (a == "--news") q.news = v, q.news_written = true;
            if (a == "--goodbye") q.goodbye = v, q.goodbye_written = true;
        } else if (a == "--screens") {
            if (!take()) return fail("file names", v);
            // A second --screens replaces the names of the first.
            screens.clear();
            // Ends only at the break, after the last name. "A.ANS,B.ANS" is cut at its comma into
            // two names. An empty name fails, so a comma at the end does too, and a third name
            // fails because two are already stored.
            for (const char* p = v;;) {
                const char* comma = std::strchr(p, ',');
                // The two pointers mark a range, so the name stops just before the comma.
                std::string name = comma ? std::string(p, comma) : std::string(p);
                if (name.empty() || name.size() > 12 || name.find('/') != std::string::npos || screens.size() == 2)
                    return fail("file names", v);
                screens.push_back(name);
                if (!comma) break;
                p = comma + 1;
            }
        } else if (a == "--bulletins") {
            if (!take()) return fail("bulletin numbers", v);
            // Reads numbers from 0 to 999. In "1,12" strtol stops at the comma with 1, the next
            // round starts behind it and reads 12 up to the end.
            for (const char* p = v; *p;) {
                char* end;
                long n = std::strtol(p, &end, 10);
                // When nothing was read, end still equals p, as with two commas in a row. A number
                // may be followed only by a comma or the end of the text.
                if (end == p || n < 0 || n > 999 || (*end && *end != ',')) return fail("bulletin numbers", v);
                q.bulletins.push_back(int(n));
                // Steps over a comma, but not over the terminating zero, which the loop needs to
                // see in order to stop.
                p = *end ? end + 1 : end;
            }
        } else if (a == "--new-files") {
            q.new_files = true;
        } else if (a == "--files-dated") {
            // The parts go straight into files_dated, which only the QWK branch uses.
            FilesDate& d = files_dated;
            if (!take() || !parse_three(v, '/', d.month, d.day, d.year) || d.month < 1 || d.month > 12 || d.day < 1 ||
                d.day > 31 || d.year < 1970 || d.year > 2069)
                return fail("date", v);
        } else if (a == "--counts") {
            counts = true;
        } else if (a == "--keep") {
            keep = true;
        } else if (a == "-q" || a == "--quiet") {
            quiet = true;
        } else {
            // Arguments without a dash end up here as well, as the program takes no bare file
            // names.
            return fail("option", argv[i]);
        }
    }

    // The general options were collected in the Mail options and the names in the QWK options, so
    // they are copied over here.
    if (!bw_packet.empty()) {
        tavgen::BlueWaveOptions b;
        b.size = o.size, b.messages = o.messages, b.seed = o.seed, b.areas = o.areas;
        b.month = o.month, b.day = o.day, b.year = o.year, b.hour = o.hour, b.minute = o.minute, b.second = o.second;
        if (user_given) b.user = o.user;
        if (id_given) b.id = q.id;
        // Without the flag the QWK default WELCOME would replace the Blue Wave default
        // WELCOME.BBS. The news and goodbye names have their own flags for this, and without them
        // those entries stay empty.
        if (welcome_given) b.display_files[0] = q.welcome;
        if (q.news_written) b.display_files[1] = q.news;
        if (q.goodbye_written) b.display_files[2] = q.goodbye;
        // The parser stores two names at most, so the index is 3 or 4 and stays inside the array
        // of five.
        for (size_t i = 0; i < screens.size(); ++i) b.display_files[3 + i] = screens[i];
        return write_bluewave(b, bw_packet, qwk_dir, keep, quiet, counts);
    }
    if (!qwk_packet.empty()) {
        // The number of areas is not passed on: a QWK packet has its own count, set by
        // --conferences.
        q.size = o.size, q.messages = o.messages, q.seed = o.seed;
        q.month = o.month, q.day = o.day, q.year = o.year, q.hour = o.hour, q.minute = o.minute, q.second = o.second;
        if (user_given) q.user = o.user;
        return write_qwk(q, qwk_packet, qwk_dir, keep, quiet, counts, files_dated);
    }

    tavgen::MailSummary s;
    // From here on only the plain Mail file is left to write, and --zip applies to nothing else.
    if (!tavgen::write_mail_file(o, s)) return 1;
    if (!packet.empty()) {
        // zip adds to an existing archive; a packet holds one Mail file.
        unlink(packet.c_str());
        if (!tavgen::zip_packet(packet, o.output)) return 1;
        // Reached only after the zipping worked; if it fails, the Mail file stays on the disk.
        if (!keep) unlink(o.output.c_str());
    }
    if (!quiet) {
        // Without --zip the packet name is empty, so both last fields print nothing.
        std::printf("%s: %llu bytes, %llu messages in %d areas (largest %s, %llu messages)%s%s\n", o.output.c_str(),
                    (unsigned long long)s.bytes, (unsigned long long)s.messages, s.areas, s.largest_area.c_str(),
                    (unsigned long long)s.largest_count, packet.empty() ? "" : ", packed into ", packet.c_str());
    }
    return 0;
}
