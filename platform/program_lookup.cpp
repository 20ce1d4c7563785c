// Finding the program a run starts, the one answer that Tavset's check and
// the reader's runs share.
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/dos.h"

namespace dos {

namespace {

bool runnable(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0;
}

std::string search_path() {
    if (const char* path = get_env("PATH")) return path;
    // execvp's own default when PATH is unset.
    size_t n = confstr(_CS_PATH, nullptr, 0);
    std::string def(n, '\0');
    if (n) confstr(_CS_PATH, def.data(), n);
    if (!def.empty()) def.pop_back();
    return def;
}

// As DOS, a name without extension also stands for that name with ".com"
// and with ".exe".
std::vector<std::string> names_for(const std::string& base) {
    std::vector<std::string> names{base};
    if (base.find('.') == std::string::npos) {
        names.push_back(base + ".com");
        names.push_back(base + ".exe");
    }
    return names;
}

std::string in_directory(const std::string& dir, const std::string& name) {
    return dir.back() == '/' ? dir + name : dir + "/" + name;
}

}  // namespace

std::string find_program(const std::string& name) {
    if (name.empty()) return "";
    std::string program = name;
    // A setting may name the program DOS-style ("c:\tools\zip") or from the home directory.
    if (name.find('\\') != std::string::npos || (name.size() >= 2 && name[1] == ':') || name[0] == '~') {
        program = to_posix(name);
    }
    if (program.empty()) return "";

    size_t slash = program.rfind('/');
    if (slash != std::string::npos) {
        std::string base = program.substr(slash + 1);
        if (base.empty()) return "";
        // The directory is matched case-blind like every DOS path; the
        // program's own name only as written, as the kernel runs it.
        std::string dir = slash == 0 ? "/" : resolve(program.substr(0, slash));
        for (const std::string& n : names_for(base)) {
            std::string path = in_directory(dir, n);
            if (runnable(path)) return path;
        }
        return "";
    }

    std::vector<std::string> dirs;
    std::string all = search_path();
    for (size_t start = 0; start <= all.size();) {
        size_t colon = all.find(':', start);
        if (colon == std::string::npos) colon = all.size();
        std::string dir = all.substr(start, colon - start);
        // An empty or relative entry is the current directory, or hangs from
        // it: a packet unpacked there must never supply a program.
        if (!dir.empty() && dir[0] == '/') dirs.push_back(dir);
        start = colon + 1;
    }
    for (const std::string& n : names_for(program)) {
        for (const std::string& dir : dirs) {
            std::string path = in_directory(dir, n);
            if (runnable(path)) return path;
        }
    }
    return "";
}

bool program_on_path(const std::string& name) { return !find_program(name).empty(); }

}  // namespace dos
