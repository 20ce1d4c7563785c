// Find first / find next over the normal files of a directory.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "platform/dir_listing.h"
#include "platform/dir_names.h"
#include "platform/dos.h"

namespace dos {

// Collects every match with its size before returning, then steps onto the first through next(). A
// search that finds nothing leaves an empty name and size 0.
bool DirSearch::first(const std::string& dos_pattern) {
    entries_.clear();
    pos_ = 0;
    name_.clear();
    size_ = 0;

    std::string posix = to_posix(dos_pattern);
    size_t slash = posix.rfind('/');
    std::string dir = slash == std::string::npos ? "." : posix.substr(0, slash + 1);
    std::string pattern = slash == std::string::npos ? posix : posix.substr(slash + 1);
    // Only the directory part is checked, since the pattern may hold wildcards: "sub\*.qv?" splits
    // into "sub/" and "*.qv?".
    if (pattern.empty() || has_bad_name_chars(dir)) return false;

    std::string where = resolve(dir);
    if (const std::vector<std::string>* names = listing::names_of(where)) {
        for (const std::string& name : *names) {
            // The leading dot test drops "." and ".." along with hidden files.
            if (name[0] == '.' || !is_8_3_name(name) || !wildcard_match(pattern, name)) continue;
            struct stat st;
            std::string path = where + (where.back() == '/' ? "" : "/") + name;
            if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
            // The listing belongs to the scope and is shared, so the name is copied here, not
            // moved.
            entries_.emplace_back(name, int64_t(st.st_size));
        }
        return next();
    }
    int dfd = open(where.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd < 0) return false;
    // Taken whole at the first call, so files deleted during the walk do no harm.
    std::vector<std::string> names;
    directory_names(dfd, names);
    for (std::string& name : names) {
        if (name[0] == '.' || !is_8_3_name(name) || !wildcard_match(pattern, name)) continue;
        struct stat st;
        // Links are followed, so a link to a regular file counts, with the size of its target.
        if (fstatat(dfd, name.c_str(), &st, 0) != 0 || !S_ISREG(st.st_mode)) continue;
        entries_.emplace_back(std::move(name), int64_t(st.st_size));
    }
    close(dfd);
    return next();
}

// At the end name() and size() keep the last match. Sizes date from first(), not from this call.
bool DirSearch::next() {
    if (pos_ >= entries_.size()) return false;
    name_ = entries_[pos_].first;
    size_ = entries_[pos_].second;
    ++pos_;
    return true;
}

bool any_match(const std::string& dos_pattern) {
    DirSearch search;
    return search.first(dos_pattern);
}

}  // namespace dos
