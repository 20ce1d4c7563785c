// The user's settings file: exactly the Configuration block's bytes, so an
// installed reader that nobody may rewrite can still be set up per user.
#pragma once
#include <cstddef>
#include <string>

#include "common/configuration_block.h"

namespace common {

// $TAVRIN_CONFIG when set, else $XDG_CONFIG_HOME/tavrin/tavrin.cfg, else
// $HOME/.config/tavrin/tavrin.cfg; "" when none of them can be named.
std::string user_settings_path();

// Whether the bytes are a whole settings file: the signature at offset 0
// (version 100) and exactly the block's size.
bool is_settings_file_content(const void* bytes, size_t size);

enum class SettingsFile { Missing, Valid, Invalid };
// Reads the file into `block` when it is Valid; `block` is left alone otherwise.
SettingsFile read_settings_file(const std::string& path, ConfigurationBlock& block);

// The temporary file a new settings file is written to before its rename.
std::string settings_temp_name(const std::string& path);
// Makes a new settings file holding `block`, with the directories it lies
// in, through the temporary file and a rename: a crash leaves no file or
// the whole one. Never replaces an existing file. False on any failure,
// with no temporary file left.
bool create_settings_file(const std::string& path, const ConfigurationBlock& block);

}  // namespace common
