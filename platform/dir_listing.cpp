// One reading of the current directory for a run of searches and case-blind
// look-ups in it, while a ListingScope lives.
#include "platform/dir_listing.h"

#include <dirent.h>
#include <unistd.h>

#include <climits>

#include "platform/dos.h"

namespace dos {

namespace {

struct Listing {
    int scopes = 0;
    std::string directory;  // the covered directory's own path
    bool read = false;
    std::vector<std::string> names;
};

Listing& state() {
    static Listing l;
    return l;
}

bool covers(const Listing& l, const std::string& dir) {
    if (dir.empty() || dir == "." || dir == "./") return true;
    if (dir.size() == l.directory.size() + 1 && dir.back() == '/') return dir.compare(0, l.directory.size(), l.directory) == 0;
    return dir == l.directory;
}

}  // namespace

ListingScope::ListingScope() {
    Listing& l = state();
    if (l.scopes++ > 0) return;
    char cwd[PATH_MAX];
    l.directory = getcwd(cwd, sizeof cwd) ? cwd : "";
    l.read = false;
}

ListingScope::~ListingScope() {
    Listing& l = state();
    if (--l.scopes > 0) return;
    l.read = false;
    l.names.clear();
}

namespace listing {

const std::vector<std::string>* names_of(const std::string& posix_dir) {
    Listing& l = state();
    if (l.scopes == 0 || l.directory.empty() || !covers(l, posix_dir)) return nullptr;
    if (!l.read) {
        l.names.clear();
        DIR* d = opendir(".");
        if (!d) return nullptr;
        while (struct dirent* e = readdir(d)) l.names.emplace_back(e->d_name);
        closedir(d);
        l.read = true;
    }
    return &l.names;
}

void changed() {
    Listing& l = state();
    l.read = false;
    // The current directory may be another one now.
    if (l.scopes > 0) {
        char cwd[PATH_MAX];
        if (!getcwd(cwd, sizeof cwd) || l.directory != cwd) l.directory.clear();
    }
}

}  // namespace listing

}  // namespace dos
