// rep_pack_benchmark: Pack replies for a large Mail file made from a QWK
// packet, with as many Reply files as the names allow, timed without the
// archiver (it is `true`). The areas' messages are mixed, so that placing
// each replied message by its place in the file walks as far as it can.
// Also times writing and reading the companion file of that many messages.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "reader/mail/index_builder.h"
#include "reader/mail/qwk_companion.h"
#include "reader/replies/packing.h"
#include "reader/replies/reply_files.h"
#include "reader/shell/configuration.h"
#include "reader/shell/reader.h"
#include "tools/benchmarks/headless_session.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

double seconds_since(Clock::time_point t0) { return std::chrono::duration<double>(Clock::now() - t0).count(); }

int run_quiet(std::vector<std::string> words) {
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    pid_t pid;
    int err = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (err != 0) return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) < 0 || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

std::string own_directory() {
    char path[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0) return ".";
    path[n] = 0;
    std::string s = path;
    return s.substr(0, s.rfind('/'));
}

// The generated FASTMAIL text with the QWK packet mark as its first line.
bool mark_as_qwk(const std::string& from, const std::string& to) {
    FILE* in = std::fopen(from.c_str(), "rb");
    FILE* out = std::fopen(to.c_str(), "wb");
    bool ok = in && out;
    if (ok) {
        int c;
        while ((c = std::getc(in)) != EOF && c != '\n') {}
        std::fputs("FASTMAIL QWK BENCH\r\n", out);
        std::vector<char> buf(1 << 20);
        size_t n;
        while ((n = std::fread(buf.data(), 1, buf.size(), in)) > 0) ok &= std::fwrite(buf.data(), 1, n, out) == n;
    }
    if (in) std::fclose(in);
    if (out) ok &= std::fclose(out) == 0;
    return ok;
}

void write_text(const std::string& name, const std::string& text) {
    FILE* f = std::fopen(name.c_str(), "wb");
    if (!f) return;
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
}

const char kUsage[] =
    "Usage: rep_pack_benchmark [--size BYTES] [--messages N] [--areas N] [--new N] [--runs N]\n"
    "A Mail file is generated with tavgen --interleave (default 280M, 400000 messages,\n"
    "40 areas) in a temporary directory, with 1599 replies and --new (default 100) new\n"
    "messages, and deleted afterwards.\n";

}  // namespace

int main(int argc, char** argv) {
    std::string size = "280M", messages = "400000", areas = "40";
    int new_count = 100, runs = 3;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        const char* v = i + 1 < argc ? argv[i + 1] : nullptr;
        if (a == "-h" || a == "--help") {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (!v) {
            std::fputs(kUsage, stderr);
            return 2;
        }
        ++i;
        if (a == "--size") size = v;
        else if (a == "--messages") messages = v;
        else if (a == "--areas") areas = v;
        else if (a == "--new") new_count = std::max(0, std::atoi(v));
        else if (a == "--runs") runs = std::max(1, std::atoi(v));
        else {
            std::fputs(kUsage, stderr);
            return 2;
        }
    }

    char work[] = "/tmp/tavrin-bench-XXXXXX";
    if (!mkdtemp(work) || chdir(work) != 0) {
        std::perror("rep_pack_benchmark");
        return 1;
    }
    std::printf("generating %s messages in %s areas, about %s bytes ...\n", messages.c_str(), areas.c_str(),
                size.c_str());
    std::fflush(stdout);
    if (run_quiet({own_directory() + "/tavgen", "-q", "--interleave", "--size", size, "--messages", messages,
                   "--areas", areas, "-o", "generated.txt"}) != 0 ||
        !mark_as_qwk("generated.txt", "19900315.qvm")) {
        std::fprintf(stderr, "rep_pack_benchmark: cannot make the Mail file\n");
        return 1;
    }
    unlink("generated.txt");

    HeadlessSession headless(25, 80);
    tavrin::MailState& mail = tavrin::reader().mail;
    if (!tavrin::open_mail_file("19900315.qvm")) {
        std::fprintf(stderr, "rep_pack_benchmark: the Mail file did not open\n");
        return 1;
    }
    tavrin::MessageIndex& index = mail.index;
    tavrin::QwkCompanion companion;
    companion.id = "BENCH";
    uint32_t total = 0;
    for (int32_t a = 0; a < index.area_count; ++a) {
        companion.conferences.push_back({uint16_t(a + 1), index.areas[a].name});
        total += uint32_t(index.areas[a].message_count);
    }
    for (uint32_t i = 0; i < total; ++i) companion.numbers.push_back(1000000 + i);
    auto t0 = Clock::now();
    if (!tavrin::write_qwk_companion("19900315.qcm", companion)) return 1;
    double write_time = seconds_since(t0);
    t0 = Clock::now();
    tavrin::QwkCompanion read_back;
    if (!tavrin::read_qwk_companion("19900315.qcm", read_back)) return 1;
    double read_time = seconds_since(t0);

    std::strcpy(tavrin::config().archive_program, "true");
    tavrin::config().archive_options[0] = 0;
    // Reply numbers run to 1599; each reply goes to the area its number falls in.
    int replies = int(std::min<uint32_t>(total, 1599));
    std::vector<double> times;
    for (int r = 0; r < runs; ++r) {
        int32_t a = 0, first = 1;
        for (int n = 1; n <= replies; ++n) {
            while (n >= first + index.areas[a].message_count) first += index.areas[a++].message_count;
            write_text(tavrin::reply_file_name(tavrin::kReplyKind, n),
                       std::string("   Area: ") + index.areas[a].name + "\r\n     To: Someone\r\nSubject: Re: it\r\n\r\n"
                       "A reply of a few words.\r\n");
        }
        for (int n = 1; n <= new_count; ++n)
            write_text(tavrin::reply_file_name(tavrin::kNewKind, n),
                       std::string("   Area: ") + index.areas[0].name + "\r\n     To: All\r\nSubject: News\r\n\r\nNew.\r\n");
        if (!tavrin::open_mail_file("19900315.qvm")) return 1;
        headless.terminal.queue_key(0x011B);  // "Hit any key to continue ..."
        t0 = Clock::now();
        tavrin::pack_replies();
        times.push_back(seconds_since(t0));
        if (index.replies_total != 0) {
            std::fprintf(stderr, "rep_pack_benchmark: the pack failed\n");
            return 1;
        }
    }
    std::sort(times.begin(), times.end());
    std::printf("Mail file            %u messages in %d areas, areas mixed\n", total, index.area_count);
    std::printf("companion file       write %.1f ms, read %.1f ms\n", write_time * 1e3, read_time * 1e3);
    std::printf("Pack replies         %d replies and %d new messages: best %.1f ms, median %.1f ms (%d runs)\n", replies,
                new_count, times[0] * 1e3, times[times.size() / 2] * 1e3, runs);
    unlink("19900315.qvm");
    unlink("19900315.qcm");
    tavrin::reset_reader();
    rmdir(work);
    return 0;
}
