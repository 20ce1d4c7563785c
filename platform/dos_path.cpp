// DOS-shaped paths on the single drive C, and their case-blind resolution
// to the names stored on disk.
#include <sys/stat.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/ascii_case.h"
#include "platform/dir_listing.h"
#include "platform/dir_names.h"
#include "platform/dos.h"

namespace dos {

namespace {

bool is_drive_prefix(const std::string& p) {
    char c = ascii_lower(p.size() >= 2 ? p[0] : 0);
    return c >= 'a' && c <= 'z' && p[1] == ':';
}

bool present(const std::string& posix_path) {
    struct stat st;
    return lstat(posix_path.c_str(), &st) == 0;
}

std::string join(const std::string& dir, const std::string& name) {
    if (dir.empty()) return name;
    if (dir.back() == '/') return dir + name;
    return dir + "/" + name;
}

// The entry of `dir` that equals `name` but for letter case; the smallest in
// byte order when several do, so the choice does not depend on readdir.
bool find_ignoring_case(const std::string& dir, const std::string& name, std::string& found) {
    if (const std::vector<std::string>* names = listing::names_of(dir)) {
        bool any = false;
        for (const std::string& entry : *names) {
            if (entry == name) {
                found = entry;
                return true;
            }
            if (!same_ignoring_case(entry, name)) continue;
            if (!any || found.compare(entry) > 0) found = entry;
            any = true;
        }
        return any;
    }
    std::vector<std::string> entries;
    if (!directory_names(dir, entries)) return false;
    bool any = false;
    for (const std::string& entry : entries) {
        if (!same_ignoring_case(entry, name)) continue;
        if (!any || found.compare(entry) > 0) found = entry;
        any = true;
    }
    return any;
}

}  // namespace

std::string to_posix(const std::string& dos_path) {
    std::string p = is_drive_prefix(dos_path) ? dos_path.substr(2) : dos_path;
    for (size_t at = p.find('\\'); at != std::string::npos; at = p.find('\\', at + 1)) p[at] = '/';
    // "c:" alone is the current directory of the drive.
    if (p.empty() && !dos_path.empty()) p = ".";
    // A path typed by a Linux user may start from the home directory, as in a shell.
    if (p == "~" || p.rfind("~/", 0) == 0) {
        const char* home = get_env("HOME");
        if (home && home[0] == '/') p = std::string(home) + p.substr(1);
    }
    return p;
}

std::string resolve(const std::string& posix_path) {
    if (posix_path.empty() || posix_path == ".") return posix_path;

    // A name in the directory a listing covers: the listing says at once.
    // (A name made meanwhile by another program can still be opened as spelt.)
    size_t last = posix_path.rfind('/');
    std::string dir = last == std::string::npos ? "" : posix_path.substr(0, last == 0 ? 1 : last);
    std::string name = last == std::string::npos ? posix_path : posix_path.substr(last + 1);
    if (!name.empty() && name != "." && name != ".." && listing::names_of(dir)) {
        std::string found;
        return find_ignoring_case(dir, name, found) ? join(dir, found) : posix_path;
    }
    if (present(posix_path)) return posix_path;
    // The directory as spelt: only the last name may differ in case (one
    // look instead of one for each directory on the way).
    if (!name.empty() && name != "." && name != ".." && (dir.empty() || present(dir))) {
        std::string found;
        return find_ignoring_case(dir, name, found) ? join(dir, found) : posix_path;
    }

    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= posix_path.size()) {
        size_t slash = posix_path.find('/', start);
        if (slash == std::string::npos) slash = posix_path.size();
        if (slash > start) parts.push_back(posix_path.substr(start, slash - start));
        start = slash + 1;
    }

    std::string path = posix_path[0] == '/' ? "/" : "";
    bool matching = true;
    for (const std::string& part : parts) {
        std::string exact = join(path, part);
        if (!matching || part == "." || part == ".." || present(exact)) {
            path = exact;
            continue;
        }
        std::string found;
        if (find_ignoring_case(path, part, found)) {
            path = join(path, found);
        } else {
            // Nothing further can exist; the rest keeps the spelling a create will use.
            path = exact;
            matching = false;
        }
    }
    if (posix_path.back() == '/' && path.back() != '/') path += '/';
    return path;
}

bool has_bad_name_chars(const std::string& dos_path) {
    // The control characters and what DOS keeps for wildcards and redirection;
    // a zero byte stops strcspn short of the end as well.
    static const char kRefused[] =
        "\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0a\x0b\x0c\x0d\x0e\x0f\x10\x11\x12\x13\x14\x15\x16\x17\x18"
        "\x19\x1a\x1b\x1c\x1d\x1e\x1f<>|\"*?";
    return std::strcspn(dos_path.c_str(), kRefused) != dos_path.size();
}

}  // namespace dos
