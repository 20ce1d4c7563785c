// Drive C and its current directory: the whole POSIX tree, shown DOS-style.
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "platform/dir_listing.h"
#include "platform/dos.h"
#include "platform/dos_name.h"

namespace dos {

namespace {

std::string posix_cwd() {
    if (const std::string* dir = listing::directory()) return *dir;
    char* cwd = getcwd(nullptr, 0);
    if (!cwd) return "/";
    std::string s = cwd;
    std::free(cwd);
    return s;
}

}  // namespace

char current_drive() { return 'c'; }

std::string current_directory_of_drive() {
    std::string cwd = posix_cwd();
    std::string out = cwd.size() > 1 ? cwd.substr(1) : "";
    for (char& c : out) {
        if (c == '/') c = '\\';
    }
    return out;
}

std::string current_directory() { return "c:\\" + current_directory_of_drive(); }

bool change_directory(const std::string& dos_path) {
    std::string p;
    bool changed = usable_name(dos_path, p) && chdir(p.c_str()) == 0;
    listing::changed();
    return changed;
}

bool make_directory(const std::string& dos_path) {
    std::string p;
    // resolve() finds a directory of that name under any case, so mkdir refuses it.
    if (!usable_name(dos_path, p) || mkdir(p.c_str(), 0777) != 0) return false;
    listing::made(p);
    return true;
}

uint64_t free_space() {
    struct statvfs vfs;
    // No figure is no space: the caller then asks before it fills the disk.
    if (statvfs(".", &vfs) != 0) return 0;
    return uint64_t(vfs.f_bavail) * uint64_t(vfs.f_frsize);
}

}  // namespace dos
