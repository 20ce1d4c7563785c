// The layer's side of ListingScope (dos.h): the names of the directory a
// scope covers, read once, and the changes that make them be read again.
#pragma once
#include <string>
#include <vector>

namespace dos::listing {

// Every name in `posix_dir` ("", "." or the covered directory's own path),
// from the scope's listing; nullptr when no scope covers that directory.
const std::vector<std::string>* names_of(const std::string& posix_dir);
// True when a scope's listing covers the directory of `posix_path` and
// holds no name like its last part under any letter case: no need to ask
// the system about it.
bool absent(const std::string& posix_path);
// The current directory's own path while a scope covers it, else nullptr:
// the scope has it already.
const std::string* directory();
// A program ran, the current directory changed, or a change failed half
// way: a listing is read again when next asked for.
void changed();
// The file or directory `posix_path` was made (or opened for writing), or
// removed: a listing that covers it takes the change in, with no reading
// again. (A path it cannot tell is in its directory is taken as changed().)
void made(const std::string& posix_path);
void removed(const std::string& posix_path);
// A file that is there was opened for writing or cut: no name changed, but
// what was read of it may have.
void wrote();

}  // namespace dos::listing
