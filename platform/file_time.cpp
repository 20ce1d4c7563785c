/*
 * Turns a file's last modification time into local calendar fields, leaving the caller's value
 * untouched when the name, the stat or the conversion fails.
 */
#include "platform/file_time.h"

#include <sys/stat.h>

#include <ctime>

#include "platform/dos_name.h"

namespace dos {

bool file_time(const std::string& dos_path, FileTime& t) {
    std::string p;
    struct stat st;
    if (!usable_name(dos_path, p) || stat(p.c_str(), &st) != 0) return false;
    std::tm local;
    if (!localtime_r(&st.st_mtime, &local)) return false;
    t = {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec};
    return true;
}

}  // namespace dos
