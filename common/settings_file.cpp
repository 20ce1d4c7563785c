/*
 * Finds, checks, reads and creates the per-user settings file, which is a raw copy of the
 * Configuration block. Reading goes through a local buffer and reaches the caller's block only
 * after size and signature have passed. Creating makes the parent directories, writes a temporary
 * file beside the target and renames it into place.
 */
#include "common/settings_file.h"

#include <cstring>

#include "platform/dos.h"

namespace common {

namespace {

constexpr const char* kSettingsName = "tavrin/tavrin.cfg";

std::string env(const char* name) {
    const char* v = dos::get_env(name);
    // An unset variable and an empty one look the same to the callers.
    return v ? v : "";
}

std::string below(const std::string& dir, const char* rest) {
    // back() needs a non-empty dir, which the callers check first.
    return dir.back() == '/' ? dir + rest : dir + "/" + rest;
}

// Every missing directory above the file, outermost first.
bool make_parent_directories(const std::string& path) {
    // Starting at 1 skips the root slash: "/a/b/x.cfg" tries "/a", then "/a/b", and never the file
    // itself.
    for (size_t i = path.find('/', 1); i != std::string::npos; i = path.find('/', i + 1)) {
        std::string dir = path.substr(0, i);
        if (dos::is_directory(dir)) continue;
        // Something that exists here but is no directory ends the attempt.
        if (dos::exists(dir) || !dos::make_directory(dir)) return false;
    }
    return true;
}

}  // namespace

std::string user_settings_path() {
    std::string own = env("TAVRIN_CONFIG");
    if (!own.empty()) return own;
    // A relative XDG_CONFIG_HOME is to be ignored, as the XDG rules say.
    std::string xdg = env("XDG_CONFIG_HOME");
    if (!xdg.empty() && xdg[0] == '/') return below(xdg, kSettingsName);
    std::string home = env("HOME");
    if (home.empty()) return "";
    return below(below(home, ".config"), kSettingsName);
}

bool is_settings_file_content(const void* bytes, size_t size) {
    uint8_t sig[kSettingsOffset];
    signature_bytes(sig);
    // The size is compared first, so memcmp never reads beyond a short buffer.
    return size == size_t(kBlockSize) && std::memcmp(bytes, sig, sizeof sig) == 0;
}

SettingsFile read_settings_file(const std::string& path, ConfigurationBlock& block) {
    if (path.empty() || !dos::exists(path)) return SettingsFile::Missing;
    if (dos::is_directory(path)) return SettingsFile::Invalid;
    dos::FilePtr f = dos::open_file(path, "rb");
    // A file that exists but cannot be opened is Invalid, not Missing.
    if (!f) return SettingsFile::Invalid;
    // One byte more than a block, to tell a longer file from a whole one.
    uint8_t bytes[kBlockSize + 1];
    size_t n = f->read(bytes, sizeof bytes);
    if (f->error() || !is_settings_file_content(bytes, n)) return SettingsFile::Invalid;
    std::memcpy(&block, bytes, sizeof block);
    return SettingsFile::Valid;
}

std::string settings_temp_name(const std::string& path) { return path + ".tmp"; }

bool create_settings_file(const std::string& path, const ConfigurationBlock& block) {
    if (path.empty() || dos::exists(path) || !make_parent_directories(path)) return false;
    std::string temp = settings_temp_name(path);
    bool written = false;
    {
        dos::FilePtr f = dos::open_file(temp, "wb");
        if (!f) return false;
        // A short write or a failed sync leaves written false, which skips the rename. The file
        // object goes out of scope before the rename.
        written = f->write(&block, sizeof block) == sizeof block && f->sync();
    }
    if (written && dos::rename_file(temp, path)) return true;
    dos::remove_file(temp);
    return false;
}

}  // namespace common
