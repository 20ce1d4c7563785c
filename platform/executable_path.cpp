/*
 * Finds the directory of the running program through Linux's /proc link, giving an empty string
 * when the link cannot be read.
 */
#include <limits.h>
#include <unistd.h>

#include "platform/dos.h"

namespace dos {

std::string executable_directory() {
    char buf[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return "";
    std::string path(buf, static_cast<size_t>(n));
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? "" : path.substr(0, slash == 0 ? 1 : slash);
}

}  // namespace dos
