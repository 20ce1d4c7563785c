/*
 * Fills the caller's vector with raw directory entries, a buffer at a time. The path overload
 * opens a descriptor, lets the descriptor overload loop until the kernel returns no more bytes,
 * and closes it again. Names are only appended, so those read before a failure stay in the vector.
 */
#include "platform/dir_names.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace dos {

bool directory_names(int fd, std::vector<std::string>& names) {
    // A few hundred names a call: a board's directory in one or two.
    alignas(struct dirent64) char entries[8192];
    for (;;) {
        ssize_t got = getdents64(fd, entries, sizeof entries);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return false;
        if (got == 0) return true;
        for (ssize_t at = 0; at < got;) {
            const struct dirent64* e = reinterpret_cast<const struct dirent64*>(entries + at);
            names.emplace_back(e->d_name);
            // Records vary in length, so each one tells where the next begins.
            at += e->d_reclen;
        }
    }
}

bool directory_names(const std::string& posix_dir, std::vector<std::string>& names) {
    int fd = open(posix_dir.empty() ? "." : posix_dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    bool read = directory_names(fd, names);
    close(fd);
    return read;
}

}  // namespace dos
