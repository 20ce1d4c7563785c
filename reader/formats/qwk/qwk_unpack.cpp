#include "reader/formats/qwk/qwk_unpack.h"

#include <cstdio>
#include <vector>

#include "common/configuration_block.h"
#include "platform/ascii_case.h"
#include "platform/dos.h"
#include "platform/temporary_files.h"
#include "reader/formats/qwk/qwk_companion.h"
#include "reader/formats/qwk/qwk_control.h"
#include "reader/formats/qwk/qwk_convert.h"
#include "reader/formats/qwk/qwk_headers.h"
#include "reader/shell/configuration.h"
#include "reader/shell/host_list.h"
#include "reader/shell/message_box.h"
#include "reader/shell/program_run.h"
#include "reader/shell/shell_state.h"

namespace tavrin {

namespace {

constexpr const char kNameLetters[] = "m123456789";
constexpr int kWorkDirectoryTries = 100;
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

// Names the reader gives a meaning to in a board's directory: a bulletin of
// such a name would pass for mail, a reply or a setting.
bool reader_name(const std::string& name) {
    static const char* const kPatterns[] = {"*.qv?",      "*.qw?",      "*.qc?",       "*.qs?",       "*.rep",
                                            "*._??",      "*.@??",      "fastmail.*",  "fastrply.*",  "mail*.txt",
                                            "hostlist.txt", "tavquote.tmp", "tavsave.tmp", "tavrin.*", "*.$??"};
    for (const char* p : kPatterns)
        if (dos::wildcard_match(p, name)) return true;
    return false;
}

// The work directory and everything in it go when the unpack ends, whatever happens.
class WorkDirectory {
public:
    bool make() {
        for (int i = 0; i < kWorkDirectoryTries; ++i) {
            char name[16];
            std::snprintf(name, sizeof name, "tavq%04d.tmp", i);
            if (dos::exists(name)) continue;
            if (dos::make_directory(name)) {
                name_ = name;
                dos::add_temporary_tree(name_);  // a hang-up meanwhile removes it too
                return true;
            }
        }
        return false;
    }
    ~WorkDirectory() {
        if (name_.empty()) return;
        dos::remove_tree(name_);
        dos::drop_temporary_file(name_);
    }
    std::string path(const std::string& file) const { return name_ + "\\" + file; }
    const std::string& name() const { return name_; }

private:
    std::string name_;
};

// The unarchiver runs inside the work directory, given the packet by its
// path; a program named by a path relative to the board's directory is
// found from there too.
int run_unarchiver(const WorkDirectory& work, const std::string& packet) {
    std::string program = common::field_text(config().unarchive_program);
    bool relative_path = program.find_first_of("/\\") != std::string::npos && program[0] != '/' &&
                         program[0] != '\\' && !(program.size() > 1 && program[1] == ':');
    if (relative_path) program = "../" + program;
    std::string home = dos::current_directory();
    if (!dos::change_directory(work.name())) return -1;
    std::vector<std::string> argv{program};
    add_options(argv, common::field_text(config().unarchive_options).c_str());
    argv.push_back("../" + packet);
    int status = run_program(program.c_str(), argv, true, "");
    if (!dos::change_directory(home)) return -1;
    return status;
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

bool convert(const WorkDirectory& work, const QwkControl& control, std::vector<uint32_t>& numbers) {
    dos::FilePtr messages = open_or_report(work.path("MESSAGES.DAT"), "rb");
    if (!messages) return false;
    QwkLongHeaders headers = read_qwk_headers(work.path("HEADERS.DAT"));
    // A packet may hold a file of that name, even a link to one elsewhere.
    dos::remove_file(work.path(kMailTemp));
    dos::FilePtr mail = open_or_report(work.path(kMailTemp), "wb");
    if (!mail) return false;
    if (!convert_qwk_messages(*messages, *mail, control, headers, board_address(), numbers)) return false;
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
    for (const char* letter = kNameLetters; *letter; ++letter) {
        char candidate[16];
        std::snprintf(candidate, sizeof candidate, "%.8s.qv%c", date_text, *letter);
        if (dos::exists(qwk_companion_name(candidate))) continue;
        if (dos::rename_file(work.path(kMailTemp), candidate)) {
            name = candidate;
            return true;
        }
    }
    show_error("Couldn't rename mail file");
    return false;
}

// Bulletins and news come up beside the Mail files, never over a file there.
void move_bulletins(const WorkDirectory& work) {
    dos::DirSearch search;
    std::vector<std::string> names;
    if (search.first(work.path("*.*"))) {
        do names.push_back(search.name());
        while (search.next());
    }
    for (const std::string& n : names) {
        if (packet_only(n) || reader_name(n) || !dos::is_plain_file(work.path(n))) continue;
        dos::rename_file(work.path(n), n);
    }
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
    uint64_t needed = 3 * static_cast<uint64_t>(packet_size < 0 ? 0 : packet_size);
    if (dos::free_space() < needed && !ask_confirm("Warning: running low on disk space. Proceed")) return false;

    // Before the work directory: a missing program leaves nothing behind.
    if (!program_found(common::field_text(config().unarchive_program))) return false;
    WorkDirectory work;
    if (!work.make()) {
        show_error("Cannot create work directory");
        return false;
    }
    if (run_unarchiver(work, packet) != 0) {
        show_error("Unpack program failed");
        return false;
    }
    if (!find_packet_file(work, "CONTROL.DAT")) {
        show_error("Cannot find CONTROL.DAT file");
        return false;
    }
    if (!find_packet_file(work, "MESSAGES.DAT")) {
        show_error("Cannot find MESSAGES.DAT file");
        return false;
    }
    QwkControl control;
    if (!read_qwk_control(work.path("CONTROL.DAT"), control)) return false;

    QwkCompanion companion;
    companion.id = control.id;
    companion.conferences = control.conferences;
    if (!convert(work, control, companion.numbers)) return false;
    std::string name;
    if (!take_lasting_name(work, control, name)) return false;
    if (!write_qwk_companion(qwk_companion_name(name), companion)) {
        dos::remove_file(name);
        return false;
    }
    dos::remove_file(packet);
    move_bulletins(work);
    std::snprintf(result, result_size, "%s", name.c_str());
    return true;
}

}  // namespace tavrin
