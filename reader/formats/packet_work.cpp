/*
 * Runs the configured archive programs in a directory made for one job and sorts out what they
 * leave. A caller makes a WorkDirectory, runs the unarchiver or archiver in it, and may then move
 * display files up; the directory goes with the object, so whatever is to stay must be moved out
 * before. The programs run with the work directory as the current one, which is why names in the
 * board's directory get "../" in front. The other steps take the board's directory as the current
 * one.
 */
#include "reader/formats/packet_work.h"

#include <cstdio>
#include <cstring>

#include "common/configuration_block.h"
#include "platform/dos.h"
#include "platform/file_replace.h"
#include "platform/temporary_files.h"
#include "reader/formats/qwk/qwk_companion.h"
#include "reader/shell/configuration.h"
#include "reader/shell/message_box.h"
#include "reader/shell/program_run.h"

namespace tavrin {

namespace {

// One letter per try, so a date has ten names at most: 19900315.qvm, then 19900315.qv1 to
// 19900315.qv9.
constexpr const char kNameLetters[] = "m123456789";
constexpr int kWorkDirectoryTries = 100;

// A program named by a path relative to the board's directory is found from
// the work directory too.
std::string program_from_work(std::string program) {
    // "tools/zip" becomes "../tools/zip". A bare "zip" is left as it is, and "/bin/zip" or
    // "C:\zip" does not depend on the current directory.
    bool relative_path = program.find_first_of("/\\") != std::string::npos && program[0] != '/' &&
                         program[0] != '\\' && !(program.size() > 1 && program[1] == ':');
    return relative_path ? "../" + program : program;
}

int run_in(const WorkDirectory& work, const std::string& program, std::vector<std::string>& argv) {
    std::string home = dos::current_directory();
    if (!dos::change_directory(work.name())) return -1;
    int status = run_program(program.c_str(), argv, true, "");
    // Later steps use names relative to the board's directory, so failing to get back counts as a
    // failed run whatever the program returned.
    if (!dos::change_directory(home)) return -1;
    return status;
}

}  // namespace

WorkDirectory::~WorkDirectory() {
    if (name_.empty()) return;
    // The tree goes before its entry among the temporary files, so a hang-up between the two steps
    // still finds it listed.
    dos::remove_tree(name_);
    dos::drop_temporary_file(name_);
}

bool WorkDirectory::make(const char* prefix) {
    for (int i = 0; i < kWorkDirectoryTries; ++i) {
        char name[16];
        // At most four letters and four digits keep the name within DOS 8.3: "abcd" gives
        // abcd0000.tmp, then abcd0001.tmp.
        std::snprintf(name, sizeof name, "%.4s%04d.tmp", prefix, i);
        if (dos::exists(name)) continue;
        if (dos::make_directory(name)) {
            name_ = name;
            dos::add_temporary_tree(name_);
            return true;
        }
    }
    return false;
}

int run_unarchiver_in(const WorkDirectory& work, const std::string& packet) {
    std::string program = program_from_work(common::field_text(config().unarchive_program));
    std::vector<std::string> argv{program};
    add_options(argv, common::field_text(config().unarchive_options).c_str());
    argv.push_back("../" + packet);
    return run_in(work, program, argv);
}

int run_archiver_in(const WorkDirectory& work, const std::string& archive, const std::vector<std::string>& files) {
    std::string program = program_from_work(common::field_text(config().archive_program));
    std::vector<std::string> argv{program};
    add_options(argv, common::field_text(config().archive_options).c_str());
    argv.push_back("../" + archive);
    argv.insert(argv.end(), files.begin(), files.end());
    return run_in(work, program, argv);
}

std::string display_file_name(const std::string& name) {
    // The platform takes "\\" and ":" for a path as well as "/".
    if (name.find_first_of("/\\:") != std::string::npos || !dos::is_8_3_name(name)) return "";
    return name;
}

bool is_reader_file_name(const std::string& name) {
    static const char* const kPatterns[] = {
        "*.qv?", "*.qw?", "*.qc?",    "*.qs?",    "*.rep",        "*.msg",  "*._??",    "*.@??", "*.$??",
        "*.su?", "*.mo?", "*.tu?",    "*.we?",    "*.th?",        "*.fr?",  "*.sa?",    "*.new", "*.upl",
        "fastmail.*", "fastrply.*", "mail*.txt", "hostlist.txt", "tav*.tmp", "tavedit.*", "tavrin.*"};
    for (const char* p : kPatterns)
        if (dos::wildcard_match(p, name)) return true;
    return false;
}

std::vector<std::string> move_display_files(const WorkDirectory& work, const std::string& packet,
                                            const std::function<bool(const std::string& name)>& keep_in_work,
                                            bool (*reader_name)(const std::string& name)) {
    dos::DirSearch search;
    // Names are collected before any file moves, so the search does not run over a directory that
    // is changing.
    std::vector<std::string> names;
    if (search.first(work.path("*.*"))) {
        do names.push_back(search.name());
        while (search.next());
    }
    std::vector<std::string> moved, not_kept;
    for (const std::string& n : names) {
        // Directories and the like are passed over without a word; only plain files can end up in
        // not_kept.
        if (keep_in_work(n) || !dos::is_plain_file(work.path(n))) continue;
        // One of a name already there replaces that file: the board's current version of it.
        if (!reader_name(n) && dos::replace_file(work.path(n), n)) {
            moved.push_back(n);
            continue;
        }
        not_kept.push_back(n);
    }
    if (not_kept.empty()) return moved;
    // The Error box holds one screen row: what does not fit is counted.
    constexpr size_t kErrorWidth = 76;
    std::string text = "Files of " + packet + " not kept: ";
    size_t shown = 0;
    for (; shown < not_kept.size(); ++shown) {
        std::string more = (shown ? ", " : "") + not_kept[shown];
        // While more names follow, 12 columns are held back for the count. The first name is shown
        // however long it is.
        size_t after = shown + 1 < not_kept.size() ? std::strlen(" and 99 more") : 0;
        if (shown > 0 && text.size() + more.size() + after > kErrorWidth) break;
        text += more;
    }
    if (shown < not_kept.size()) text += " and " + std::to_string(not_kept.size() - shown) + " more";
    show_error(text);
    return moved;
}

std::string companion_file_name(const std::string& mail_file_name) { return qwk_companion_name(mail_file_name); }

bool take_lasting_mail_name(const std::string& temp, const char* date_text, std::string& name) {
    for (const char* letter = kNameLetters; *letter; ++letter) {
        char candidate[16];
        std::snprintf(candidate, sizeof candidate, "%.8s.qv%c", date_text, *letter);
        // A companion left from an earlier Mail file would be taken for the new one's, so a name
        // that has one is passed over. A failed rename just tries the next letter.
        if (dos::exists(companion_file_name(candidate))) continue;
        if (dos::rename_file(temp, candidate)) {
            name = candidate;
            return true;
        }
    }
    show_error("Couldn't rename mail file");
    return false;
}

}  // namespace tavrin
