/*
 * Turns a downloaded Blue Wave packet into a Mail file and its companion. unpack_bw_packet has the
 * packet unarchived in a work directory, finds the INF whose root names the other files, and lets
 * convert write the Mail file there too. Only then does the Mail file get its lasting name and the
 * companion get written. The packet is deleted after both, and the board's display files move out
 * last, so a failed conversion doesn't cost the user the packet.
 */
#include "reader/formats/bluewave/bw_unpack.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "common/configuration_block.h"
#include "platform/ascii_case.h"
#include "platform/dos.h"
#include "platform/file_time.h"
#include "reader/formats/bluewave/bw_companion.h"
#include "reader/formats/bluewave/bw_convert.h"
#include "reader/formats/bluewave/bw_packet.h"
#include "reader/formats/packet_work.h"
#include "reader/shell/board_files.h"
#include "reader/shell/configuration.h"
#include "reader/shell/program_run.h"
#include "reader/shell/message_box.h"

namespace tavrin {

namespace {

// Inside the work directory, so a half-written one never lies beside the Mail files.
constexpr const char kMailTemp[] = "tavbw.tmp";

// The packet's own files stay in the work directory; the rest are the
// board's display files. Only the packet's own .DAT is its: a board's
// NEWFILES.DAT is a display file.
bool packet_only(const std::string& name, const std::string& root) {
    static const char* const kPatterns[] = {"*.INF", "*.MIX", "*.FTI", "*.REQ", "*.OLC", "*.PDQ"};
    for (const char* p : kPatterns)
        if (dos::wildcard_match(p, name)) return true;
    return dos::same_ignoring_case(name, root + ".DAT");
}

std::string root_of(const std::string& name) {
    size_t dot = name.rfind('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

// The INF named as the packet is, else the only one there: a packet renamed
// after download still holds its board's files.
bool find_info(const WorkDirectory& work, const std::string& packet, std::string& root) {
    // root ends as the name under which the MIX, FTI and DAT are sought. If BOARD.SU0 was renamed
    // to COPY.SU0, there is no COPY.INF, and a lone BOARD.INF makes it BOARD.
    root = root_of(packet);
    if (dos::is_plain_file(work.path(root + ".INF"))) return true;
    dos::DirSearch search;
    if (!search.first(work.path("*.INF"))) return false;
    std::string only = search.name();
    // With two INFs nothing tells which one belongs to the packet.
    if (search.next()) return false;
    root = root_of(only);
    return dos::is_plain_file(work.path(only));
}

// An unset variable, or any value but these two, gives Break.
SoftLineEnds soft_line_ends() {
    const char* v = std::getenv("TAVRIN_SOFT_LINE_ENDS");
    if (v && dos::same_ignoring_case(v, "join")) return SoftLineEnds::Join;
    if (v && dos::same_ignoring_case(v, "show")) return SoftLineEnds::Show;
    return SoftLineEnds::Break;
}

bool convert(const WorkDirectory& work, const std::string& root, const std::string& packet, const BwInfo& info,
             BwCompanion& companion) {
    std::vector<BwMix> mix = read_bw_mix(work.path(root + ".MIX"), info.mix_size);
    dos::FilePtr fti = open_or_report(work.path(root + ".FTI"), "rb");
    if (!fti) return false;
    dos::FilePtr dat = open_or_report(work.path(root + ".DAT"), "rb");
    if (!dat) return false;
    // A packet may hold a file of that name, even a link to one elsewhere.
    dos::remove_file(work.path(kMailTemp));
    dos::FilePtr mail = open_or_report(work.path(kMailTemp), "wb");
    if (!mail) return false;
    BwConvertOptions options;
    // Without a file time the packet counts as made today at midnight.
    if (!dos::file_time(packet, options.packet_time)) {
        dos::Date d = dos::today();
        options.packet_time = {d.year, d.month, d.day, 0, 0, 0};
    }
    options.soft_line_ends = soft_line_ends();
    if (!convert_bw_packet(info, mix, *fti, *dat, *mail, options, companion)) return false;
    // Buffered data may reach the disk only on closing, so a full disk can show up here first.
    if (!mail->close()) {
        show_error("Error writing to file");
        return false;
    }
    return true;
}

}  // namespace

bool is_bw_packet_name(const std::string& name) {
    static const char* const kDays[] = {"su", "mo", "tu", "we", "th", "fr", "sa"};
    size_t dot = name.rfind('.');
    // Exactly three characters after the last dot and at least one before it: in BOARD.SU0 the dot
    // is at 5, and 9 - 5 is 4.
    if (dot == std::string::npos || dot == 0 || name.size() - dot != 4) return false;
    char digit = name[dot + 3];
    if (digit < '0' || digit > '9') return false;
    for (const char* d : kDays)
        if (dos::same_ignoring_case(name.substr(dot + 1, 2), d)) return true;
    return false;
}

bool unpack_bw_packet(const std::string& packet, int64_t packet_size, char* result, size_t result_size) {
    // A packet of 200,000 bytes asks for 600,000 free; a negative size counts as 0. Too little
    // room only brings a question, and the user may go on.
    uint64_t needed = 3 * static_cast<uint64_t>(packet_size < 0 ? 0 : packet_size);
    if (dos::free_space() < needed && !ask_confirm("Warning: running low on disk space. Proceed")) return false;

    // Before the work directory: a missing program leaves nothing behind.
    if (!program_found(common::field_text(config().unarchive_program))) return false;
    WorkDirectory work;
    if (!work.make("tavb")) {
        show_error("Cannot create work directory");
        return false;
    }
    if (run_unarchiver_in(work, packet) != 0) {
        show_error("Unpack program failed");
        return false;
    }
    std::string root;
    if (!find_info(work, packet, root)) {
        show_error("Cannot find " + root_of(packet) + ".INF file");
        return false;
    }
    for (const char* ext : {".MIX", ".FTI", ".DAT"}) {
        if (!dos::is_plain_file(work.path(root + ext))) {
            show_error("Cannot find " + root + ext + " file");
            return false;
        }
    }
    BwInfo info;
    bool read = read_bw_info(work.path(root + ".INF"), info);
    // An INF without an id falls back on the root. The check below covers both cases, as
    // pack_bw_replies later names files by the id.
    if (read && info.packet_id.empty()) info.packet_id = root;
    if (!read || !valid_bw_id(info.packet_id)) {
        show_error(root + ".INF of " + packet + " is damaged");
        return false;
    }

    BwCompanion companion;
    companion.id = info.packet_id;
    companion.board_name = info.board_name;
    companion.login_name = info.login_name;
    companion.alias_name = info.alias_name;
    companion.address = info.address;
    companion.from_to_max = info.from_to_max;
    companion.subject_max = info.subject_max;
    if (!convert(work, root, packet, info, companion)) return false;

    dos::FileTime t{};
    if (!dos::file_time(packet, t)) {
        dos::Date d = dos::today();
        t = {d.year, d.month, d.day, 0, 0, 0};
    }
    char date_text[16];
    // The remainders keep the width down: 5 March 2024 gives "20240305", eight characters and a
    // NUL.
    std::snprintf(date_text, sizeof date_text, "%04d%02d%02d", t.year % 10000, t.month % 100, t.day % 100);
    std::string name;
    if (!take_lasting_mail_name(work.path(kMailTemp), date_text, name)) return false;
    // The Mail file already has its lasting name here, so it is removed again if the companion
    // fails; pack_bw_replies can't work without one.
    if (!write_bw_companion(companion_file_name(name), companion)) {
        dos::remove_file(name);
        return false;
    }
    // Up to here each failure returned with the packet still in place.
    dos::remove_file(packet);
    // The INF's names count only for files the packet brought up.
    const auto& d = info.display_files;
    // The root bound here is the one find_info chose, so the own .DAT of a renamed packet is still
    // recognised and held back.
    note_unpacked_files(move_display_files(work, packet, [&root](const std::string& n) { return packet_only(n, root); }), {d[0], d[1], d[2], d[3], d[4]});
    std::snprintf(result, result_size, "%s", name.c_str());
    return true;
}

}  // namespace tavrin
