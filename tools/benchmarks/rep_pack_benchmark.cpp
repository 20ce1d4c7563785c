// rep_pack_benchmark: Pack replies for a large Mail file made from a QWK
// packet, with as many Reply files as the names allow, timed without the
// archiver (it is `true`). The areas' messages are mixed, so that placing
// each replied message by its place in the file walks as far as it can.
// Also times writing and reading the companion file of that many messages.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "reader/formats/qwk/qwk_companion.h"
#include "reader/mail/index_builder.h"
#include "reader/replies/packing.h"
#include "reader/replies/reply_files.h"
#include "reader/shell/configuration.h"
#include "reader/shell/reader.h"
#include "tools/benchmarks/benchmark_setup.h"
#include "tools/benchmarks/headless_session.h"

namespace {

using bench::Clock;
using bench::seconds_since;
using bench::write_file;

// The generated FASTMAIL text with the QWK packet mark as its first line.
bool mark_as_qwk(const std::string& from, const std::string& to) {
    FILE* in = std::fopen(from.c_str(), "rb");
    FILE* out = std::fopen(to.c_str(), "wb");
    bool ok = in && out;
    if (ok) {
        int c;
        // Drops the old first line together with its newline. A file with no newline is read to
        // its end here, and the output is then just the mark line.
        while ((c = std::getc(in)) != EOF && c != '\n') {}
        std::fputs("FASTMAIL QWK BENCH\r\n", out);
        std::vector<char> buf(1 << 20);
        size_t n;
        while ((n = std::fread(buf.data(), 1, buf.size(), in)) > 0) ok &= std::fwrite(buf.data(), 1, n, out) == n;
    }
    if (in) std::fclose(in);
    // Buffered bytes may fail to reach the disk only at the close, so its result counts towards
    // success. The close is made even when ok is already false.
    if (out) ok &= std::fclose(out) == 0;
    return ok;
}

const char kUsage[] =
    "Usage: rep_pack_benchmark [--size BYTES] [--messages N] [--areas N] [--new N] [--runs N]\n"
    "A Mail file is generated with tavgen --interleave (default 280M, 400000 messages,\n"
    "40 areas) in a temporary directory, with 1599 replies and --new (default 100) new\n"
    "messages, and deleted afterwards.\n";

}  // namespace

int main(int argc, char** argv) {
    // The last value switches interleaving on; no option changes it.
    bench::MailShape shape{"280M", "400000", "40", true};
    int new_count = 100, runs = 3, status;
    if (!bench::read_options(argc, argv, kUsage,
                             {{"--size", &shape.size},
                              {"--messages", &shape.messages},
                              {"--areas", &shape.areas},
                              {"--new", &new_count, 0},
                              {"--runs", &runs, 1}},
                             status))
        return status;

    bench::WorkDirectory work("/tmp/tavrin-bench-XXXXXX");
    if (!work.made()) return 1;
    if (!bench::generate_mail_file(shape, "generated.txt") || !mark_as_qwk("generated.txt", "19900315.qvm")) {
        std::fprintf(stderr, "rep_pack_benchmark: cannot make the Mail file\n");
        return 1;
    }
    // The marked copy is all that is needed from here on, and each of the two files is about 280
    // MB by default.
    unlink("generated.txt");

    HeadlessSession headless(25, 80);
    tavrin::MailState& mail = tavrin::reader().mail;
    if (!tavrin::open_mail_file("19900315.qvm")) {
        std::fprintf(stderr, "rep_pack_benchmark: the Mail file did not open\n");
        return 1;
    }
    // A reference into the reader's own state, not a copy, so after each reopening in the loop it
    // shows the index as it then stands.
    tavrin::MessageIndex& index = mail.index;
    tavrin::QwkCompanion companion;
    companion.id = "BENCH";
    uint32_t total = 0;
    for (int32_t a = 0; a < index.area_count; ++a) {
        // Conference numbers follow the area order, starting at 1: area 0 is conference 1, area 39
        // is conference 40.
        companion.conferences.push_back({uint16_t(a + 1), index.areas[a].name});
        total += uint32_t(index.areas[a].message_count);
    }
    // One made-up number for each message, all different: 400000 messages get 1000000 to 1399999.
    for (uint32_t i = 0; i < total; ++i) companion.numbers.push_back(1000000 + i);
    auto t0 = Clock::now();
    if (!tavrin::write_qwk_companion("19900315.qcm", companion)) return 1;
    double write_time = seconds_since(t0);
    t0 = Clock::now();
    tavrin::QwkCompanion read_back;
    if (!tavrin::read_qwk_companion("19900315.qcm", read_back)) return 1;
    double read_time = seconds_since(t0);

    // The copy needs room for five bytes in the field, the ending zero included. The options are
    // cut to an empty string next.
    std::strcpy(tavrin::config().archive_program, "true");
    tavrin::config().archive_options[0] = 0;
    // Reply numbers run to 1599; each reply goes to the area its number falls in.
    int replies = int(std::min<uint32_t>(total, 1599));
    std::vector<double> times;
    for (int r = 0; r < runs; ++r) {
        // The variable first holds the number, counted from 1 through all areas, of the message
        // that opens area a. Both only move forward as n grows. With 500 messages in each area,
        // reply 500 stays in area 0; at 501 the test 501 >= 1 + 500 holds, so first becomes 501
        // and a becomes 1. Areas without messages are stepped over. As replies is never above
        // total, the walk stops before a passes the last area.
        int32_t a = 0, first = 1;
        for (int n = 1; n <= replies; ++n) {
            while (n >= first + index.areas[a].message_count) first += index.areas[a++].message_count;
            // The area is given by the name the index holds, and an empty line parts the header
            // from the text.
            write_file(tavrin::reply_file_name(tavrin::kReplyKind, n),
                      std::string("   Area: ") + index.areas[a].name + "\r\n     To: Someone\r\nSubject: Re: it\r\n\r\n"
                      "A reply of a few words.\r\n");
        }
        // New messages answer nothing in the Mail file, so they can all go to the first area. Both
        // kinds of file are written again for each run, so that every pack starts with the same
        // work.
        for (int n = 1; n <= new_count; ++n)
            write_file(tavrin::reply_file_name(tavrin::kNewKind, n),
                      std::string("   Area: ") + index.areas[0].name + "\r\n     To: All\r\nSubject: News\r\n\r\nNew.\r\n");
        // Opened again once this run's files are on disk and before the clock starts, so the
        // opening is not counted as packing.
        if (!tavrin::open_mail_file("19900315.qvm")) return 1;
        // It must be in the queue before pack_replies is called, since nobody is there to press a
        // key during the run.
        headless.terminal.queue_key(0x011B);  // "Hit any key to continue ..."
        t0 = Clock::now();
        tavrin::pack_replies();
        times.push_back(seconds_since(t0));
        // pack_replies is called here without a result, so success is read from the index: no
        // replies may be left in it. A failed run ends the program before any figure is printed.
        if (index.replies_total != 0) {
            std::fprintf(stderr, "rep_pack_benchmark: the pack failed\n");
            return 1;
        }
    }
    // The total comes from the index's areas, not from --messages, so it states what was really
    // opened.
    std::printf("Mail file            %u messages in %d areas, areas mixed\n", total, index.area_count);
    std::printf("companion file       write %.1f ms, read %.1f ms\n", write_time * 1e3, read_time * 1e3);
    std::printf("Pack replies         %d replies and %d new messages: %s (%d runs)\n", replies, new_count,
                bench::best_and_median(times).c_str(), runs);
    return 0;
}
