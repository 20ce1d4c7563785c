// A Blue Wave packet as the reader takes it once the unarchiver has put its
// files in the work directory: the INF, MIX, FTI and DAT are converted into
// a Mail file with its companion, whose index is then built. No text may
// pass for a message's header: every block the index finds starts where
// the converter began a message, and it finds each one; the companion reads
// back as written. Nothing but the Mail file and the companion is left
// beside the work directory.
// Input: the INF, the MIX and the FTI, each a 16-bit little-endian length
// and that many bytes, then the DAT's bytes.
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <string_view>

#include "platform/dos.h"
#include "reader/formats/bluewave/bw_companion.h"
#include "reader/formats/bluewave/bw_convert.h"
#include "reader/formats/bluewave/bw_packet.h"
#include "reader/mail/index_builder.h"
#include "reader/shell/reader.h"
#include "tests/fuzz/support/fuzz_session.h"

using namespace tavrin;

namespace {

constexpr char kWork[] = "tavb0000.tmp";
constexpr char kMailName[] = "20270102.qvm";
constexpr char kCompanionName[] = "20270102.qcm";

std::string sized_part(fuzzing::InputReader& in) {
    uint16_t n = in.word();
    std::string s;
    for (uint16_t i = 0; i < n && !in.empty(); ++i) s += char(in.byte());
    return s;
}

// The steps of Unpack after the unarchiver; false where Unpack stops.
bool convert_packet(BwCompanion& companion) {
    const std::string work = kWork;
    BwInfo info;
    if (!read_bw_info(work + "\\VERT.INF", info)) return false;
    if (info.packet_id.empty()) info.packet_id = "VERT";
    if (!valid_bw_id(info.packet_id)) return false;
    companion.id = info.packet_id;
    companion.login_name = info.login_name;
    companion.alias_name = info.alias_name;
    companion.board_name = info.board_name;
    companion.address = info.address;
    companion.from_to_max = info.from_to_max;
    companion.subject_max = info.subject_max;
    {
        dos::FilePtr fti = dos::open_file(work + "\\VERT.FTI", "rb");
        dos::FilePtr dat = dos::open_file(work + "\\VERT.DAT", "rb");
        dos::FilePtr mail = dos::open_file(work + "\\tavbw.tmp", "wb");
        if (!fti || !dat || !mail) std::abort();
        BwConvertOptions o;
        o.packet_time = {2027, 1, 2, 10, 20, 30};
        o.soft_line_ends = SoftLineEnds(info.version % 3);
        if (!convert_bw_packet(info, read_bw_mix(work + "\\VERT.MIX", info.mix_size), *fti, *dat, *mail, o,
                               companion))
            std::abort();  // no write fails here
        if (!mail->close()) std::abort();
    }
    if (!dos::rename_file(work + "\\tavbw.tmp", kMailName)) std::abort();
    return write_bw_companion(kCompanionName, companion);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzing::FuzzSession& session = fuzzing::FuzzSession::get();
    session.begin_input();
    fuzzing::InputReader in(data, size);
    const std::string inf = sized_part(in), mix = sized_part(in), fti = sized_part(in);
    const std::string_view dat = in.rest();
    if (!dos::make_directory(kWork)) std::abort();
    session.write(std::string(kWork) + "/VERT.INF", inf);
    session.write(std::string(kWork) + "/VERT.MIX", mix);
    session.write(std::string(kWork) + "/VERT.FTI", fti);
    session.write(std::string(kWork) + "/VERT.DAT", dat);

    try {
        BwCompanion companion;
        bool converted = convert_packet(companion);
        if (fuzzing::names_in(session.directory() + "/" + kWork) !=
            std::set<std::string>{"VERT.INF", "VERT.MIX", "VERT.FTI", "VERT.DAT"})
            std::abort();
        if (!dos::remove_tree(kWork)) std::abort();
        std::set<std::string> left = fuzzing::names_in(session.directory());
        if (!converted) {
            if (left.size() > 1) std::abort();
        } else {
            if (left != std::set<std::string>{kMailName, kCompanionName}) std::abort();
            BwCompanion back;
            if (!read_bw_companion(kCompanionName, back)) std::abort();
            if (back.messages.size() != companion.messages.size() || back.areas.size() != companion.areas.size())
                std::abort();
            if (open_mail_file(kMailName)) {
                MessageIndex& index = reader().mail.index;
                size_t total = 0;
                for (int32_t a = 0; a < index.area_count; ++a) {
                    AreaRecord& area = index.areas[a];
                    MessageRecord* list = load_area_messages(index, area);
                    if (!list) continue;
                    for (int32_t m = 0; m < area.message_count; ++m)
                        if (!back.message_at(list[m].offset)) std::abort();  // a block no message began
                    total += size_t(area.message_count);
                }
                if (total != back.messages.size()) std::abort();
            }
        }
    } catch (const fuzzing::KeysExhausted&) {
    }
    reset_reader();
    return 0;
}
