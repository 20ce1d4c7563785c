// The QWK companion file, read on its own and then as Pack replies reads it
// for a fixed QWK Mail file with a few fuzzed Reply files, and at times an
// earlier REP whose replies are kept (the question answered Yes). The
// archiver and unarchiver are stubbed: they start nothing; the unarchiver
// hands over the input's earlier "<id>.MSG", the archiver checks that
// "<id>.MSG" is whole 128-byte records in the board's layout; each succeeds
// or fails as the input says. With an earlier REP there, opening the Mail
// file first takes its replies back as Reply files (the question answered
// Yes too): the REP goes only when all of them came back, and neither its
// message file nor a copy is left.
// Input: a byte of choices (bit 0: the archiver fails, bit 1: an earlier
// REP is there and kept, bit 2: the unarchiver fails), the companion up to
// a line "=====", the earlier "<id>.MSG" up to another, then Reply files,
// each a line naming it ("_N" a reply to message N, "@N" a new message) and
// its bytes up to a line "=====".
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos.h"
#include "platform/keys.h"
#include "platform/terminal.h"
#include "reader/formats/qwk/qwk_companion.h"
#include "reader/formats/qwk/rep_packet.h"
#include "reader/mail/index_builder.h"
#include "reader/replies/reply_files.h"
#include "reader/shell/configuration.h"
#include "reader/shell/reader.h"
#include "tests/fuzz/support/fuzz_session.h"

using namespace tavrin;

namespace {

constexpr size_t kRecord = 128;
constexpr int kMostFiles = 8;
constexpr char kMailName[] = "19900315.qvm";
constexpr char kCompanionName[] = "19900315.qcm";
const std::string kMail = std::string(
    "FASTMAIL QWK VERT\r\nDownloaded 03/15/1990 - 14:30:24\r\nFrom 0/0\r\nFor FIRST USER\r\n") +
                          fuzzing::kThreeMessages;

constexpr char kUnarchiver[] = "tavfuzz-unarchiver";

int g_archiver_status = 0, g_unarchiver_status = 0;
int g_archiver_runs = 0;
bool g_earlier = false;  // the message file holds an earlier pack's messages
std::string g_earlier_messages;

// Digits between blanks, as the field holds a count; -1 when it is none.
long record_field(const char* p, size_t n) {
    std::string s(p, n);
    size_t first = s.find_first_not_of(' ');
    if (first == std::string::npos) return -1;
    size_t last = s.find_first_not_of("0123456789", first);
    if (last == first || (last != std::string::npos && s.find_first_not_of(' ', last) != std::string::npos))
        return -1;
    return std::atol(s.c_str() + first);
}

// "<id>.MSG" as a board reads it: the id's record, then each message's
// header with a record count that ends exactly at the next one. Only the
// new messages are known to be the reader's own.
void check_message_file(const std::string& id, const std::string& name) {
    dos::FilePtr f = dos::open_file(name, "rb");
    if (!f) std::abort();
    std::string bytes;
    char buf[4096];
    for (size_t n; (n = f->read(buf, sizeof buf)) > 0;) bytes.append(buf, n);
    if (bytes.size() < kRecord || bytes.size() % kRecord != 0) std::abort();
    std::string first = id;
    first.resize(kRecord, ' ');
    if (bytes.compare(0, kRecord, first) != 0) std::abort();
    for (size_t at = kRecord; at < bytes.size();) {
        const QwkHeaderRecord* h = reinterpret_cast<const QwkHeaderRecord*>(bytes.data() + at);
        long records = record_field(h->records, sizeof h->records);
        if (records < 0) std::abort();
        if (!g_earlier) {
            if (records < 1 || h->active != 0xE1 || (h->status != ' ' && h->status != '+')) std::abort();
            if (record_field(h->number, sizeof h->number) != (h->conference[0] | h->conference[1] << 8))
                std::abort();
        }
        at += size_t(records == 0 ? 1 : records) * kRecord;
        if (at > bytes.size()) std::abort();
    }
}

// Every key is the same answer, and none is ever waiting: an error box
// empties the type-ahead before it waits, which would lose a queued one.
class AnswerTerminal : public fuzzing::FuzzTerminal {
public:
    void reset(bool yes) {
        yes_ = yes;
        reads_ = 0;
    }
    uint16_t read_key() override {
        if (++reads_ > kMostReads) throw fuzzing::KeysExhausted{};
        return yes_ ? uint16_t('Y') : keys::Esc;
    }
    bool key_waiting() override { return false; }

private:
    static constexpr int kMostReads = 4000;
    bool yes_ = false;
    int reads_ = 0;
};

}  // namespace

// The archiver and the command interpreter: no program is ever started.
namespace dos {
int run_program(const std::vector<std::string>& argv, const char*) {
    // The REP's name and then "<id>.MSG" come last, for either program.
    if (argv.size() < 3) std::abort();
    const std::string& msg = argv.back();
    if (msg.size() < 4 || msg.compare(msg.size() - 4, 4, ".MSG") != 0) std::abort();
    if (argv[0] == kUnarchiver) {
        if (dos::FilePtr f = dos::open_file(msg, "wb")) f->write(g_earlier_messages.data(), g_earlier_messages.size());
        return g_unarchiver_status;
    }
    ++g_archiver_runs;
    check_message_file(msg.substr(0, msg.size() - 4), msg);
    return g_archiver_status;
}
std::string command_interpreter() { return "tavfuzz-no-such-program"; }
}  // namespace dos

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzing::FuzzSession& session = fuzzing::FuzzSession::get();
    static AnswerTerminal terminal;
    platform::install_terminal(&terminal);
    session.begin_input();
    fuzzing::InputReader in(data, size);
    std::strcpy(config().unarchive_program, kUnarchiver);
    const uint8_t choices = in.byte();
    g_archiver_status = choices & 1;
    g_earlier = choices & 2;
    g_unarchiver_status = (choices >> 2) & 1;
    g_archiver_runs = 0;
    const std::string companion_bytes = in.part();
    session.write(kCompanionName, companion_bytes);
    g_earlier_messages = in.part();
    // Records are bytes, not lines: the last line end is the part's own.
    if (!g_earlier_messages.empty()) g_earlier_messages.pop_back();
    terminal.reset(g_earlier);
    if (g_earlier) session.write("VERT.REP", "");

    QwkCompanion companion;
    companion.id = "untouched";
    if (read_qwk_companion(kCompanionName, companion)) {
        if (!valid_qwk_id(companion.id)) std::abort();
        // The lookup of a private message is a search of a sorted list.
        if (!std::is_sorted(companion.private_blocks.begin(), companion.private_blocks.end())) std::abort();
        for (uint64_t at : companion.private_blocks)
            if (!companion.is_private(at)) std::abort();
    } else if (companion.id != "untouched" || !companion.conferences.empty() || !companion.numbers.empty()) {
        std::abort();
    }

    session.write(kMailName, kMail);
    try {
        if (!open_mail_file(kMailName)) std::abort();
        if (dos::exists("VERT.MSG") || dos::exists("VERT.$MS")) std::abort();
        if (g_earlier && g_unarchiver_status != 0 && !dos::exists("VERT.REP")) std::abort();
        std::set<std::string> replies, news;
        for (int n = 0; n < kMostFiles && !in.empty(); ++n) {
            std::string name(in.line());
            std::string bytes = in.part();
            if (name.size() < 2 || (name[0] != kReplyKind && name[0] != kNewKind)) continue;
            int number = std::atoi(name.c_str() + 1);
            if (number < 1 || number > 99) continue;
            std::string file = reply_file_name(name[0], number);
            session.write(file, bytes);
            (name[0] == kReplyKind ? replies : news).insert(file);
        }
        std::vector<std::string> files(replies.begin(), replies.end());
        files.insert(files.end(), news.begin(), news.end());
        std::string id;
        if (!files.empty() && qwk_packet_id(*reader().mail.mail_file, id)) {
            bool packed = pack_rep_packet(id, files);
            if (packed && (g_archiver_runs != 1 || g_archiver_status != 0)) std::abort();
            // Neither the message file nor an earlier pack's copy outlasts the pack.
            if (dos::exists(id + ".MSG") || dos::exists(id + ".$MS")) std::abort();
            if (packed && g_earlier && g_unarchiver_status != 0) std::abort();
            for (const std::string& f : files)
                if (dos::exists(f) == packed) std::abort();
        }
    } catch (const fuzzing::KeysExhausted&) {
    }
    reset_reader();
    return 0;
}
