// Pack replies for a fixed Blue Wave Mail file and companion with a few
// fuzzed Reply files, at times with an earlier "<id>.NEW" kept. The archiver
// and unarchiver are stubbed: they start nothing. The archiver checks what
// it is given as a board would read it: "<id>.UPL" of a 256-byte header and
// whole 320-byte records, each naming one of the text files it packs, an
// echo tag of the board's, a From the user's, To and Subject within the
// board's lengths, NUL-ended fields; each succeeds or fails as the input
// says. The Reply files are deleted when packed and kept otherwise.
// Input: a byte of choices (bit 0: the archiver fails, bit 1: an earlier
// packet is there and kept), then Reply files, each a line naming it ("_N"
// a reply to message N, "@N" a new message) and its bytes up to a line
// "=====".
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos.h"
#include "platform/keys.h"
#include "platform/terminal.h"
#include "platform/whole_file.h"
#include "reader/formats/bluewave/bw_companion.h"
#include "reader/formats/bluewave/bw_records.h"
#include "reader/formats/bluewave/bw_upl.h"
#include "reader/mail/index_builder.h"
#include "reader/replies/reply_files.h"
#include "reader/shell/configuration.h"
#include "reader/shell/reader.h"
#include "tests/fuzz/support/fuzz_session.h"

using namespace tavrin;

namespace {

constexpr int kMostFiles = 8;
constexpr char kMailName[] = "20270102.qvm";
constexpr char kCompanionName[] = "20270102.qcm";
constexpr char kUnarchiver[] = "tavfuzz-unarchiver";
const std::string kMail =
    std::string("FASTMAIL BW VERT\r\nDownloaded 01/02/2027 - 10:20:30\r\nFrom 1:234/5\r\nFor First User\r\n") +
    fuzzing::kThreeMessages;

BwCompanion companion() {
    BwCompanion c;
    c.id = "VERT";
    c.board_name = "Vertrauen";
    c.login_name = "First User";
    c.alias_name = "Firstie";
    c.address = {1, 234, 5, 0};
    c.from_to_max = 20, c.subject_max = 30;
    c.areas = {{"1", "GEN", "General", kBwAreaPost | kBwAreaEcho | kBwAreaAlias, kBwNetworkFido},
               {"2", "NETMAIL", "Netmail", kBwAreaPost | kBwAreaNetmail, kBwNetworkFido},
               {"3", "INET", "E-mail", kBwAreaPost | kBwAreaNetmail, kBwNetworkInternet}};
    return c;
}

int g_archiver_status = 0, g_archiver_runs = 0;
bool g_earlier = false;

template <size_t N>
bool ended(const char (&field)[N]) {
    return std::memchr(field, 0, N) != nullptr;
}

// "<id>.UPL" and its text files as a board reads them.
void check_packet(const std::vector<std::string>& members) {
    std::string upl;
    if (members.empty() || members[0] != "VERT.UPL" || !dos::read_whole_file("VERT.UPL", upl)) std::abort();
    if (upl.size() < sizeof(UplHeader) || (upl.size() - sizeof(UplHeader)) % sizeof(UplRecord) != 0) std::abort();
    size_t records = (upl.size() - sizeof(UplHeader)) / sizeof(UplRecord);
    if (records + 1 != members.size()) std::abort();
    const BwCompanion c = companion();
    std::set<std::string> files(members.begin() + 1, members.end());
    for (size_t i = 0; i < records; ++i) {
        UplRecord r;
        std::memcpy(&r, upl.data() + sizeof(UplHeader) + i * sizeof r, sizeof r);
        if (!ended(r.from) || !ended(r.to) || !ended(r.subject) || !ended(r.text_file) || !ended(r.echo_tag) ||
            !ended(r.internet_address))
            std::abort();
        std::string from = field_string(r.from);
        if (from != c.login_name && from != c.alias_name) std::abort();
        if (field_string(r.to).size() > c.from_to_max || field_string(r.subject).size() > c.subject_max) std::abort();
        bool known = false;
        for (const BwCompanionArea& a : c.areas) known |= a.echo_tag == field_string(r.echo_tag);
        if (!known) std::abort();
        if (!files.erase(field_string(r.text_file)) || !dos::exists(field_string(r.text_file))) std::abort();
    }
    if (!files.empty()) std::abort();
}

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
    if (argv.size() < 2) std::abort();
    if (argv[0] == kUnarchiver) {
        // An earlier packet of one reply.
        UplReply r;
        r.from = "First User", r.to = "All", r.subject = "Earlier", r.text_file = "OLD.MSG", r.echo_tag = "GEN";
        std::string upl = upl_header_bytes("First User", "Firstie") + upl_record_bytes(r);
        if (!dos::write_whole_file("VERT.UPL", "VERT.$$$", upl) ||
            !dos::write_whole_file("OLD.MSG", "OLD.$$$", "Earlier text.\r\n"))
            std::abort();
        return 0;
    }
    ++g_archiver_runs;
    // The archive's name, then its members.
    std::vector<std::string> members(argv.begin() + 2, argv.end());
    check_packet(members);
    if (g_archiver_status == 0) {
        std::string archive = argv[1];
        if (!dos::write_whole_file(archive, archive + "$", "zip")) std::abort();
    }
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
    config().archive_options[0] = 0;
    config().unarchive_options[0] = 0;
    const uint8_t choices = in.byte();
    g_archiver_status = choices & 1;
    g_earlier = choices & 2;
    g_archiver_runs = 0;
    terminal.reset(g_earlier);
    if (g_earlier) session.write("VERT.NEW", "earlier");
    if (!write_bw_companion(kCompanionName, companion())) std::abort();
    session.write(kMailName, kMail);
    try {
        if (!open_mail_file(kMailName)) std::abort();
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
        if (!files.empty() && bw_packet_id(*reader().mail.mail_file, id)) {
            const std::vector<std::string> given = files;
            bool packed = pack_bw_replies(id, files);
            if (packed && (g_archiver_runs != 1 || g_archiver_status != 0)) std::abort();
            if (packed != dos::exists("VERT.NEW") && !g_earlier) std::abort();
            if (dos::exists("VERT.$NW")) std::abort();
            for (const std::string& f : files)
                if (dos::exists(f) == packed) std::abort();
            // Whatever was not packed is still there.
            std::set<std::string> packed_now(files.begin(), files.end());
            for (const std::string& f : given)
                if (!(packed && packed_now.count(f)) && !dos::exists(f)) std::abort();
        }
    } catch (const fuzzing::KeysExhausted&) {
    }
    reset_reader();
    return 0;
}
