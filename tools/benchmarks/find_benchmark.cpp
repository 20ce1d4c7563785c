// Find in a large packet: a word that no message holds, looked for in every
// message (the area list's "/", a full scan of the Mail file) and in every
// From, To and Subject (the message list's "/"), timed against `wc -l` on
// the same file, in the same run, with the file in the page cache.
// --interleave mixes the areas' messages in the file; --colours puts board
// colour codes in the texts, which the find then looks through, and times
// beside it the plain byte match of the same file that the find was before
// it looked through codes.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/dos.h"
#include "reader/mail/index_builder.h"
#include "reader/reading/mail_search.h"
#include "reader/reading/text_finder.h"
#include "reader/shell/reader.h"
#include "tools/benchmarks/benchmark_setup.h"
#include "tools/benchmarks/headless_session.h"

namespace {

using bench::Clock;
using bench::median;
using bench::seconds_since;



const char kUsage[] =
    "Usage: find_benchmark [--size BYTES] [--messages N] [--areas N] [--runs N] [--interleave] [--colours]\n"
    "                      [--text TEXT]\n"
    "A Mail file is generated with tavgen (default 200M, 400000 messages, 40 areas;\n"
    "with --interleave the areas' messages mixed) in a temporary directory and\n"
    "deleted afterwards. TEXT (default \"quagmirexq\", in no message) is looked for.\n";

// What the message list's "/" does, over every area.
int32_t find_in_headers(const tavrin::TextFinder& finder) {
    tavrin::MessageIndex& index = tavrin::reader().mail.index;
    int32_t found = 0;
    for (int32_t a = 0; a < index.area_count; ++a) {
        const tavrin::AreaRecord& area = index.areas[a];
        for (int32_t i = 0; area.messages && i < area.list_length; ++i) {
            const tavrin::MessageRecord& m = area.messages[i];
            if (finder.in(m.from) || finder.in(m.to) || finder.in(m.subject)) ++found;
        }
    }
    return found;
}

// The whole Mail file matched byte for byte, codes and all, in the reads
// the find made before it looked through codes; whether the text was found.
bool plain_byte_match(dos::File& file, const tavrin::TextFinder& finder) {
    size_t m = finder.size(), block = 16 * 1024;
    std::vector<char> buf(block + m);
    size_t carry = 0;
    for (int64_t pos = 0;;) {
        size_t n = file.read_at(buf.data() + carry, block, pos);
        if (n == 0) return false;
        size_t total = carry + n;
        if (finder.find(buf.data(), buf.data() + total)) return true;
        carry = std::min(m - 1, total);
        std::memmove(buf.data(), buf.data() + total - carry, carry);
        pos += int64_t(n);
        if (block < (1u << 20)) {
            block = std::min(block * 8, size_t(1) << 20);
            buf.resize(block + m);
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    bench::MailShape shape{"200M", "400000", "40"};
    int runs = 5, status;
    std::string missing = "quagmirexq";
    if (!bench::read_options(argc, argv, kUsage,
                             {{"--size", &shape.size},
                              {"--messages", &shape.messages},
                              {"--areas", &shape.areas},
                              {"--runs", &runs, 1},
                              {"--interleave", &shape.interleave},
                              {"--colours", &shape.colours},
                              {"--text", &missing}},
                             status))
        return status;
    bench::WorkDirectory work("/tmp/tavrin-find-bench-XXXXXX");
    if (!work.made()) return 1;
    std::string file = work.path() + "/19900315.qvm";
    uint64_t bytes = bench::generate_mail_file(shape, file) ? bench::warm(file) : 0;
    if (bytes == 0) {
        std::fprintf(stderr, "find_benchmark: tavgen failed\n");
        return 1;
    }
    BudgetedSession headless;
    if (!tavrin::open_mail_file(file.c_str())) {
        std::fprintf(stderr, "find_benchmark: the Mail file did not open\n");
        return 1;
    }
    tavrin::TextFinder finder(missing);
    std::vector<double> wc_times, text_times, header_times, plain_times;
    dos::FilePtr plain_file = dos::open_file(file, "rb");
    int32_t text_found = 0, header_found = 0;
    for (int r = 0; r < runs; ++r) {
        bench::time_run({"wc", "-l", file}, wc_times);
        auto t0 = Clock::now();
        // What the area list's "/" does after the question.
        text_found = tavrin::find_in_packet_text(tavrin::reader().mail.index, 0, finder).area >= 0;
        text_times.push_back(seconds_since(t0));
        if (shape.colours && plain_file) {
            t0 = Clock::now();
            plain_byte_match(*plain_file, finder);
            plain_times.push_back(seconds_since(t0));
        }
        t0 = Clock::now();
        header_found = find_in_headers(finder);
        header_times.push_back(seconds_since(t0));
    }
    const tavrin::MessageIndex& index = tavrin::reader().mail.index;
    uint64_t count = 0;
    for (int32_t a = 0; a < index.area_count; ++a) count += uint64_t(index.areas[a].message_count);
    double wc_best = bench::best(wc_times);
    double text_best = bench::best(text_times);
    std::printf("Mail file            %llu bytes, %llu messages in %d areas%s\n", (unsigned long long)bytes,
                (unsigned long long)count, index.area_count,
                tavrin::reader().mail.low_memory ? " (Low-memory mode)" : "");
    std::printf("looking for          \"%s\" (found in the text: %d, in %d headers)\n", missing.c_str(), text_found,
                header_found);
    std::printf("wc -l                %s (%d runs)\n", bench::best_and_median(wc_times).c_str(), runs);
    std::printf("find in every text   %s; / wc -l %.2f (best), %.2f (median); target <= 1.2\n",
                bench::best_and_median(text_times).c_str(), text_best / wc_best,
                median(text_times) / median(wc_times));
    if (!plain_times.empty())
        std::printf("plain byte match     %s; the find / it %.2f (best), %.2f (median); target <= 1.2\n",
                    bench::best_and_median(plain_times).c_str(), text_best / bench::best(plain_times),
                    median(text_times) / median(plain_times));
    std::printf("find in the headers  %s\n", bench::best_and_median(header_times).c_str());
    // A word of nearly every message, from the last area: the hits before that
    // area's messages are passed over.
    const int32_t last = index.area_count - 1;
    auto t0 = Clock::now();
    tavrin::PacketHit common = tavrin::find_in_packet_text(tavrin::reader().mail.index, last, tavrin::TextFinder("the"));
    std::printf("\"the\" from the last area  %.1f ms (found in area %d, message %d)\n", seconds_since(t0) * 1e3,
                common.area, common.hit.message);
    return 0;
}
