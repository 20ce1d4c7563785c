/*
 * Reads the user's settings file into a local block and copies it over the global configuration
 * only when the read reports Valid, so a missing or invalid file leaves config() untouched.
 */
#include "reader/shell/user_settings.h"

#include <string>

#include "common/settings_file.h"
#include "reader/shell/configuration.h"

namespace tavrin {

bool use_user_settings(std::FILE* err) {
    std::string path = common::user_settings_path();
    common::ConfigurationBlock block;
    switch (common::read_settings_file(path, block)) {
    case common::SettingsFile::Missing: return false;
    case common::SettingsFile::Valid: config() = block; return false;
    case common::SettingsFile::Invalid:
        std::fprintf(err, "tavrin: %s is not a settings file; using the built-in settings\n", path.c_str());
        return true;
    }
    return false;
}

}  // namespace tavrin
