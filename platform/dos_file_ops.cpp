// Whole-file operations by name: test, size, delete, rename.
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "platform/dir_listing.h"
#include "platform/dir_names.h"
#include "platform/dos.h"
#include "platform/dos_name.h"

namespace dos {

namespace {

bool stat_of(const std::string& dos_path, struct stat& st) {
    std::string p;
    return usable_name(dos_path, p) && !listing::absent(p) && stat(p.c_str(), &st) == 0;
}

}  // namespace

bool exists(const std::string& dos_path) {
    struct stat st;
    return stat_of(dos_path, st);
}

bool is_directory(const std::string& dos_path) {
    struct stat st;
    return stat_of(dos_path, st) && S_ISDIR(st.st_mode);
}

bool is_plain_file(const std::string& dos_path) {
    std::string p;
    struct stat st;
    return usable_name(dos_path, p) && !listing::absent(p) && lstat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

int64_t file_size(const std::string& dos_path) {
    struct stat st;
    if (!stat_of(dos_path, st) || !S_ISREG(st.st_mode)) return -1;
    return int64_t(st.st_size);
}

bool remove_file(const std::string& dos_path) {
    std::string p;
    if (!usable_name(dos_path, p)) return false;
    if (unlink(p.c_str()) != 0) return false;
    listing::removed(p);
    return true;
}

bool truncate_file(const std::string& dos_path, int64_t size) {
    std::string p;
    return usable_name(dos_path, p) && ::truncate(p.c_str(), off_t(size)) == 0;
}

namespace {

bool moved(const std::string& source, const std::string& target) {
    listing::removed(source);
    listing::made(target);
    return true;
}

}  // namespace

bool rename_file(const std::string& from, const std::string& to) {
    std::string source, target;
    if (!usable_name(from, source) || !usable_name(to, target)) return false;
    struct stat st;
    if (lstat(source.c_str(), &st) != 0) return false;
    // resolve() found the target under any letter case: DOS refuses to replace it.
    if (lstat(target.c_str(), &st) == 0) return false;
    // The kernel refuses too, so a file appearing meanwhile is not lost either.
    if (renameat2(AT_FDCWD, source.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0)
        return moved(source, target);
    if (errno != EINVAL && errno != ENOSYS) return false;
    return rename(source.c_str(), target.c_str()) == 0 && moved(source, target);
}

namespace {

// Removes everything inside the directory open as `dir`, depth first; links
// are removed, never followed. False when anything stays.
bool remove_inside(int dir) {
    std::vector<std::string> names;
    if (!directory_names(dir, names)) return false;
    bool all = true;
    for (const std::string& name : names) {
        if (name == "." || name == "..") continue;
        if (unlinkat(dir, name.c_str(), 0) == 0) continue;
        int sub = errno == EISDIR ? openat(dir, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC) : -1;
        if (sub < 0) {
            all = false;
            continue;
        }
        bool emptied = remove_inside(sub);
        close(sub);
        if (!emptied || unlinkat(dir, name.c_str(), AT_REMOVEDIR) != 0) all = false;
    }
    return all;
}

}  // namespace

bool remove_tree(const std::string& dos_path) {
    std::string p;
    if (!usable_name(dos_path, p)) return false;
    // Depth first, links not followed: only what lies inside is removed.
    bool removed;
    int dir = open(p.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (dir >= 0) {
        removed = remove_inside(dir);
        close(dir);
        removed = removed && rmdir(p.c_str()) == 0;
    } else {
        // A file, or a link to anything: itself.
        removed = (errno == ENOTDIR || errno == ELOOP) && unlink(p.c_str()) == 0;
    }
    // Stopped half way, it may have left anything.
    if (removed) listing::removed(p);
    else listing::changed();
    return removed;
}

}  // namespace dos
