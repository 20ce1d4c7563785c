#include "reader/formats/qwk/qwk_unpack.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "common/configuration_block.h"
#include "platform/ascii_case.h"
#include "platform/dos.h"
#include "platform/file_replace.h"
#include "platform/temporary_files.h"
#include "reader/formats/packet_work.h"
#include "reader/formats/qwk/qwk_companion.h"
#include "reader/formats/qwk/qwk_control.h"
#include "reader/formats/qwk/qwk_convert.h"
#include "reader/formats/qwk/qwk_headers.h"
#include "reader/shell/board_files.h"
#include "reader/shell/configuration.h"
#include "reader/shell/host_list.h"
#include "reader/shell/message_box.h"
#include "reader/shell/program_run.h"
#include "reader/shell/shell_state.h"

namespace tavrin {

namespace {

// Inside the work directory, so a half-written one never lies beside the Mail files.
constexpr const char kMailTemp[] = "tavqwk.tmp";

// Files of the packet that are not bulletins or news.
bool packet_only(const std::string& name) {
    static const char* const kPatterns[] = {"CONTROL.DAT", "MESSAGES.DAT", "*.NDX", "HEADERS.DAT", "DOOR.ID",
                                            "TOREADER.EXT"};
    for (const char* p : kPatterns)
        if (dos::wildcard_match(p, name)) return true;
    return false;
}

// Names the reader gives a meaning to in a board's directory, its
// temporary ones included: a bulletin of such a name would pass for mail,
// a reply, the editor's mark or a setting, or be deleted as the reader's own.
bool reader_name(const std::string& name) {
    static const char* const kPatterns[] = {"*.qv?",     "*.qw?",      "*.qc?",      "*.qs?",        "*.rep",
                                            "*.msg",     "*._??",      "*.@??",      "*.$??",        "fastmail.*",
                                            "fastrply.*", "mail*.txt", "hostlist.txt", "tav*.tmp",   "tavedit.*",
                                            "tavrin.*"};
    for (const char* p : kPatterns)
        if (dos::wildcard_match(p, name)) return true;
    return false;
}

// A packet's file in any letter case; a link the packet made is not taken.
bool find_packet_file(const WorkDirectory& work, const char* name) {
    return dos::is_plain_file(work.path(name));
}

QwkBoardAddress board_address() {
    QwkBoardAddress a;
    if (const BoardRecord* b = current_board()) {
        a.known = true;
        a.net = b->net;
        a.node = b->node;
    }
    return a;
}

bool convert(const WorkDirectory& work, const std::string& packet, const QwkControl& control,
             QwkCompanion& companion, QwkDamage& damage) {
    dos::FilePtr messages = dos::open_file(work.path("MESSAGES.DAT"), "rb");
    if (!messages) {
        show_error("Cannot open MESSAGES.DAT of " + packet);
        return false;
    }
    QwkLongHeaders headers = read_qwk_headers(work.path("HEADERS.DAT"));
    // A packet may hold a file of that name, even a link to one elsewhere.
    dos::remove_file(work.path(kMailTemp));
    dos::FilePtr mail = open_or_report(work.path(kMailTemp), "wb");
    if (!mail) return false;
    if (!convert_qwk_messages(*messages, *mail, control, headers, board_address(), companion.numbers, &damage,
                              &companion.private_blocks))
        return false;
    if (!mail->flush() || mail->error()) {
        show_error("Error writing to file");
        return false;
    }
    return true;
}

// A letter is free when neither the Mail file nor a companion of that name exists.
bool take_lasting_name(const WorkDirectory& work, const QwkControl& control, std::string& name) {
    char date_text[16];
    std::snprintf(date_text, sizeof date_text, "%04d%02d%02d", control.year, control.month, control.day);
    return take_lasting_mail_name(work.path(kMailTemp), date_text, name);
}


// A damaged packet kept after an earlier Unpack, as a companion beside its
// Mail file records it: the same name and size.
bool unpacked_before(const std::string& packet, int64_t packet_size) {
    dos::DirSearch search;
    std::vector<std::string> companions;
    if (search.first("*.qc?")) {
        do companions.push_back(search.name());
        while (search.next());
    }
    for (const std::string& name : companions) {
        QwkCompanion c;
        if (read_qwk_companion(name, c) && !c.damaged_packet.empty() &&
            dos::same_ignoring_case(c.damaged_packet, packet) && c.damaged_size == packet_size)
            return true;
    }
    return false;
}

void report_damage(const std::string& packet, const QwkControl& control, const QwkDamage& damage) {
    uint32_t total = std::max(control.message_count, damage.found);
    show_error("Packet " + packet + " is damaged: " + std::to_string(damage.whole) + " of " + std::to_string(total) +
               " messages read; the packet is kept");
}

}  // namespace

bool is_qwk_packet_name(const std::string& name) {
    size_t dot = name.rfind('.');
    if (dot == std::string::npos || name.size() - dot != 4) return false;
    if (!dos::same_ignoring_case(name.substr(dot + 1, 2), "qw")) return false;
    char last = name[dot + 3];
    return last == 'k' || last == 'K' || (last >= '0' && last <= '9');
}

bool unpack_qwk_packet(const std::string& packet, int64_t packet_size, char* result, size_t result_size) {
    if (result_size) result[0] = '\0';
    if (unpacked_before(packet, packet_size) &&
        !ask_confirm(("Damaged packet " + packet + " was unpacked before. Unpack it again").c_str()))
        return true;
    uint64_t needed = 3 * static_cast<uint64_t>(packet_size < 0 ? 0 : packet_size);
    if (dos::free_space() < needed && !ask_confirm("Warning: running low on disk space. Proceed")) return false;

    // Before the work directory: a missing program leaves nothing behind.
    if (!program_found(common::field_text(config().unarchive_program))) return false;
    WorkDirectory work;
    if (!work.make("tavq")) {
        show_error("Cannot create work directory");
        return false;
    }
    if (run_unarchiver_in(work, packet) != 0) {
        show_error("Unpack program failed");
        return false;
    }
    for (const char* needed_file : {"CONTROL.DAT", "MESSAGES.DAT"}) {
        if (!find_packet_file(work, needed_file)) {
            show_error(std::string("Cannot find ") + needed_file + " in " + packet);
            return false;
        }
    }
    QwkControl control;
    if (!read_qwk_control(work.path("CONTROL.DAT"), packet, control)) return false;

    QwkCompanion companion;
    companion.id = control.id;
    companion.conferences = control.conferences;
    companion.board_name = control.board_name;
    if (find_packet_file(work, "DOOR.ID")) companion.door = read_qwk_door(work.path("DOOR.ID"));
    QwkDamage damage;
    if (!convert(work, packet, control, companion, damage)) return false;
    // Nothing read: no Mail file, and the packet as it was.
    if (damage.damaged && companion.numbers.empty()) {
        report_damage(packet, control, damage);
        return false;
    }
    if (damage.damaged) {
        companion.damaged_packet = packet;
        companion.damaged_size = packet_size;
    }
    std::string name;
    if (!take_lasting_name(work, control, name)) return false;
    if (!write_qwk_companion(qwk_companion_name(name), companion)) {
        dos::remove_file(name);
        return false;
    }
    // A damaged packet is what the caller would otherwise have to fetch again.
    if (!damage.damaged) dos::remove_file(packet);
    // Bulletins and news come up beside the Mail files; CONTROL.DAT's names
    // count only for files the packet brought up.
    note_unpacked_files(move_display_files(work, packet, packet_only, reader_name),
                        {control.welcome_file, control.news_file, control.goodbye_file});
    if (damage.damaged) report_damage(packet, control, damage);
    std::snprintf(result, result_size, "%s", name.c_str());
    return true;
}

}  // namespace tavrin
