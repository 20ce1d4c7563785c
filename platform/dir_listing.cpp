// One reading of the current directory for a run of searches and case-blind
// look-ups in it, while a ListingScope lives.
#include "platform/dir_listing.h"

#include <unistd.h>

#include <climits>

#include "platform/ascii_case.h"
#include "platform/dir_names.h"
#include "platform/dos.h"

namespace dos {

namespace {

struct Listing {
    int scopes = 0;
    std::string directory;  // the covered directory's own path
    bool read = false;
    std::vector<std::string> names;
    uint64_t moment = 0;  // counts the scopes and the changes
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
    ++l.moment;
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

uint64_t listing_moment() {
    const Listing& l = state();
    return l.scopes > 0 ? l.moment : 0;
}

namespace listing {

const std::vector<std::string>* names_of(const std::string& posix_dir) {
    Listing& l = state();
    if (l.scopes == 0 || l.directory.empty() || !covers(l, posix_dir)) return nullptr;
    if (!l.read) {
        l.names.clear();
        if (!directory_names("", l.names)) {
            l.names.clear();
            return nullptr;
        }
        l.read = true;
    }
    return &l.names;
}

bool absent(const std::string& posix_path) {
    size_t last = posix_path.rfind('/');
    std::string dir = last == std::string::npos ? "" : posix_path.substr(0, last == 0 ? 1 : last);
    std::string_view name = std::string_view(posix_path).substr(last == std::string::npos ? 0 : last + 1);
    if (name.empty() || name == "." || name == "..") return false;
    const std::vector<std::string>* names = names_of(dir);
    if (!names) return false;
    for (const std::string& entry : *names)
        if (same_ignoring_case(entry, name)) return false;
    return true;
}

const std::string* directory() {
    const Listing& l = state();
    return l.scopes > 0 && !l.directory.empty() ? &l.directory : nullptr;
}

namespace {

// The held names of the directory of `posix_path` and its last part; nullptr
// when no reading is held, or with `unknown` set when the path may lie in
// the covered directory without saying so.
std::vector<std::string>* names_for(const std::string& posix_path, std::string_view& name, bool& unknown) {
    Listing& l = state();
    unknown = false;
    if (l.scopes == 0 || !l.read || l.directory.empty()) return nullptr;
    size_t last = posix_path.rfind('/');
    std::string dir = last == std::string::npos ? "" : posix_path.substr(0, last == 0 ? 1 : last);
    name = std::string_view(posix_path).substr(last == std::string::npos ? 0 : last + 1);
    if (name.empty() || name == "." || name == ".." || !covers(l, dir)) {
        unknown = true;
        return nullptr;
    }
    return &l.names;
}

}  // namespace

void made(const std::string& posix_path) {
    ++state().moment;
    std::string_view name;
    bool unknown;
    std::vector<std::string>* names = names_for(posix_path, name, unknown);
    if (unknown) changed();
    if (!names) return;
    for (const std::string& entry : *names)
        if (entry == name) return;
    names->emplace_back(name);
}

void removed(const std::string& posix_path) {
    ++state().moment;
    std::string_view name;
    bool unknown;
    std::vector<std::string>* names = names_for(posix_path, name, unknown);
    if (unknown) changed();
    if (!names) return;
    for (size_t i = 0; i < names->size();) {
        if ((*names)[i] == name) {
            (*names)[i] = std::move(names->back());
            names->pop_back();
        } else {
            ++i;
        }
    }
}

void wrote() { ++state().moment; }

void changed() {
    Listing& l = state();
    ++l.moment;
    l.read = false;
    // The current directory may be another one now.
    if (l.scopes > 0) {
        char cwd[PATH_MAX];
        if (!getcwd(cwd, sizeof cwd) || l.directory != cwd) l.directory.clear();
    }
}

}  // namespace listing

}  // namespace dos
