/*
 * Turns a path from the command line into a current directory and a bare file name that the main
 * menu can unpack or open. The name alone decides between packet and Mail file. Board directories
 * are then tried by entering them and comparing where that leads with the file's own directory. If
 * none matches, the mail directory is entered; a packet is copied there, while for a Mail file the
 * reader moves on to the file's directory.
 */
#include "reader/shell/named_file.h"

#include <string>

#include "platform/dos.h"
#include "reader/formats/packet_format.h"
#include "reader/shell/host_list.h"
#include "reader/shell/message_box.h"
#include "reader/shell/reader.h"

namespace tavrin {

namespace {

constexpr size_t kCopyPiece = 64 * 1024;

// The directory as the system names it once entered (links followed), or ""
// when it cannot be entered; the current directory stays as it was.
std::string directory_as_entered(const std::string& dir) {
    // Entering and asking gives one spelling for a directory however it was written or linked, so
    // two results can be compared as text.
    std::string here = dos::current_directory();
    if (!dos::change_directory(dir)) return "";
    std::string there = dos::current_directory();
    dos::change_directory(here);
    return there;
}

// For the listed formats the pattern is a first sieve; the format's own test of the name must
// agree.
bool is_packet(const std::string& name) {
    if (dos::wildcard_match("fastmail.*", name)) return true;
    for (const PacketFormat* format : packet_formats())
        if (dos::wildcard_match(format->packet_pattern, name) && format->is_packet_name(name)) return true;
    return false;
}

// Copies a packet into the current directory under its own name; never over
// a file that is there, and no half copy stays.
bool copy_here(const std::string& from, const std::string& name) {
    if (dos::exists(name)) {
        show_error(name + " is already in the mail directory");
        return false;
    }
    dos::FilePtr in = open_or_report(from, "rb");
    if (!in) return false;
    dos::FilePtr out = open_or_report(name, "wb");
    if (!out) return false;
    std::string buf(kCopyPiece, '\0');
    bool ok = true;
    // A short write ends the loop through ok. A read of 0 may mean the end or a failure, so the
    // input's error state is asked afterwards.
    for (size_t n; ok && (n = in->read(buf.data(), buf.size())) > 0;) ok = out->write(buf.data(), n) == n;
    ok = ok && !in->error();
    // close stands first so that it runs even after a failure, and its own failure counts too. The
    // file is thus closed before it is removed.
    ok = out->close() && ok;
    if (!ok) {
        dos::remove_file(name);
        show_error("Error writing to file");
    }
    return ok;
}

}  // namespace

bool names_a_file(const char* arg) { return arg && *arg && dos::exists(arg) && !dos::is_directory(arg); }

NamedFile take_named_file(const char* arg, std::string& name) {
    ShellState& sh = reader().shell;
    std::string path = dos::to_posix(arg);
    // A relative path is meant from the start directory, which need not be current any more. The
    // slash is added just where start lacks one, so "/" does not become "//".
    if (path[0] != '/') {
        std::string start = dos::to_posix(sh.start_directory);
        path = (start.empty() || start.back() != '/' ? start + "/" : start) + path;
    }
    size_t slash = path.rfind('/');
    // For a file in the root, the part before the slash would be empty.
    std::string dir = slash == 0 ? "/" : path.substr(0, slash);
    std::string base = path.substr(slash + 1);
    const bool packet = is_packet(base);
    const bool mail_file = dos::wildcard_match("*.qv?", base);
    if (!packet && !mail_file) {
        show_error("Not a packet or Mail file: " + std::string(arg));
        return NamedFile::None;
    }

    const std::string holder = directory_as_entered(dir);
    bool entered = false;
    if (load_host_list()) {
        for (int32_t i = 0; i < sh.board_count && !entered; ++i) {
            std::string here = dos::current_directory();
            if (!enter_board(sh.boards[i].subdirectory)) continue;
            entered = dos::current_directory() == holder;
            // Goes back before the next try, so that a relative base directory keeps resolving
            // from the same place.
            if (!entered) dos::change_directory(here);
        }
    }
    if (!entered) {
        const std::string mail = sh.mail_directory.empty() || sh.mail_directory == "." ? sh.start_directory
                                                                                        : sh.mail_directory;
        if (!dos::change_directory(mail)) {
            show_error("Cannot change to mail directory");
            return NamedFile::None;
        }
        // The tries above may have left the index of a board that was not the right one.
        sh.current_board = -1;
        // A file already in the mail directory needs neither a copy nor another move.
        if (dos::current_directory() != holder) {
            if (mail_file) {
                // Its reading state and replies belong beside it.
                if (!dos::change_directory(dir)) {
                    show_error("Cannot access directory " + dir);
                    return NamedFile::None;
                }
            } else if (!copy_here(path, base)) {
                return NamedFile::None;
            }
        }
    }
    name = base;
    // A name that fits both kinds is treated as a packet.
    return packet ? NamedFile::Unpack : NamedFile::Open;
}

}  // namespace tavrin
