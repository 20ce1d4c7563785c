/*
 * Turns a file name into the path of an existing file, stopping at the first hit, so the order of
 * the PATH decides between files of the same name.
 */
#include "config/program_search.h"

#include "platform/dos.h"

namespace tavset {

namespace {

// PATH entries on Linux are separated by colons, not semicolons.
constexpr char kPathSeparator = ':';

bool is_file(const std::string& path) { return dos::exists(path) && !dos::is_directory(path); }

}  // namespace

std::string join_path_entry(const std::string& entry, const std::string& name) {
    // A backslash before the name would point it at the root.
    if (entry.empty()) return name;
    char last = entry.back();
    if (last == ':' || last == '/' || last == '\\') return entry + name;
    return entry + "\\" + name;
}

std::string find_on_path(const std::string& name) {
    if (name.empty()) return "";
    if (is_file(name)) return name;
    const char* path = dos::get_env("PATH");
    if (!path) return "";
    std::string all = path;
    size_t start = 0;
    // With "/a:/b" (size 5) the entries start at 0 and 3; the next start, 6, ends the loop.
    while (start <= all.size()) {
        size_t end = all.find(kPathSeparator, start);
        if (end == std::string::npos) end = all.size();
        std::string entry = all.substr(start, end - start);
        // An empty entry is the current directory, already tried.
        if (!entry.empty()) {
            std::string candidate = join_path_entry(entry, name);
            if (is_file(candidate)) return candidate;
        }
        start = end + 1;
    }
    return "";
}

}  // namespace tavset
