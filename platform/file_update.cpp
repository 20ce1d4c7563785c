/*
 * Opens an existing regular file and rewrites bytes in it by offset, going past the stream to its
 * descriptor, so that success is reported only after fsync.
 */
#include "platform/file_update.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/dos_name.h"

namespace dos {

FilePtr open_for_update(const std::string& dos_path) {
    std::string path;
    if (!usable_name(dos_path, path)) return nullptr;
    struct stat st;
    if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return nullptr;
    if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) return nullptr;
    return open_file(dos_path, "r+b");
}

bool write_at(File& f, int64_t offset, const void* bytes, size_t n) {
    // Nothing may stay buffered in the stream to land later at another place.
    if (!f.flush()) return false;
    int fd = fileno(f.stream());
    ssize_t done;
    // Only an interrupted call is repeated; a short write is reported as failure, not continued.
    do {
        done = pwrite(fd, bytes, n, off_t(offset));
    } while (done < 0 && errno == EINTR);
    if (done < 0 || size_t(done) != n) return false;
    return fsync(fd) == 0;
}

}  // namespace dos
