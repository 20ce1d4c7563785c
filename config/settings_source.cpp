#include "config/settings_source.h"

#include "common/settings_file.h"
#include "platform/dos.h"

namespace tavset {

namespace {

ReaderFileError open_user_file(const std::string& path, ReaderExecutable& out, Access access) {
    ReaderFileError e = open_reader_executable(path, out, access);
    out.settings_file = true;
    return e;
}

}  // namespace

ReaderFileError open_settings_source(const std::string& given, ReaderExecutable& out, Access access) {
    if (!given.empty()) return open_reader_executable(given, out, access);
    std::string user = common::user_settings_path();
    if (!user.empty() && dos::exists(user)) return open_user_file(user, out, access);
    // Showing writes nothing, and with no home to keep a settings file in
    // the executable's block is the only one the reader reads.
    if (access == Access::ReadOnly || user.empty()) return open_reader_executable("", out, access);

    // Never the executable itself: the next install of the reader would
    // replace it, and the settings with it.
    ReaderExecutable installed;
    common::ConfigurationBlock block;
    ReaderFileError e = open_reader_executable("", installed, Access::ReadOnly);
    if (e == ReaderFileError::None) e = read_settings(installed, block);
    if (e != ReaderFileError::None) {
        out.path = installed.path;
        return e;
    }
    if (!common::create_settings_file(user, block)) {
        out.path = user;
        return ReaderFileError::CannotCreate;
    }
    return open_user_file(user, out, access);
}

std::string shown_path(const std::string& path) {
    std::string p = dos::to_posix(path);
    if (!p.empty() && p[0] == '/') return p;
    std::string here = dos::to_posix(dos::current_directory());
    return here.back() == '/' ? here + p : here + "/" + p;
}

}  // namespace tavset
