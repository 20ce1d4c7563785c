#include "platform/dir_listing.h"
#include "platform/file_replace.h"

#include <stdio.h>
#include <sys/stat.h>

#include "platform/dos_name.h"

namespace dos {

bool replace_file(const std::string& from, const std::string& to) {
    std::string source, target;
    if (!usable_name(from, source) || !usable_name(to, target)) return false;
    struct stat st;
    if (lstat(source.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    // Only a file is replaced: a directory or link in its place stays as it is.
    if (lstat(target.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) return false;
    if (rename(source.c_str(), target.c_str()) != 0) return false;
    listing::removed(source);
    listing::made(target);
    return true;
}

}  // namespace dos
