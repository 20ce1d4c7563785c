// The settings of the Configuration block under the names scripts use, with
// their values as text: "mail-directory", "quote-mode", "colour.menu-bar.normal".
#pragma once
#include <cstddef>
#include <string>
#include <vector>

#include "common/configuration_block.h"

namespace tavset {

enum class SettingKind { Text, QuoteMode, Switch, VideoMode, Colour };

struct SettingName {
    std::string name;
    SettingKind kind;
    size_t offset;    // of the field in the Configuration block
    int max_length;   // characters a text may hold (the forms' limit)
    size_t field_size;  // bytes of the field
};

// Every setting, in the order --show prints them.
const std::vector<SettingName>& setting_names();
// nullptr when there is no setting of that name.
const SettingName* find_setting(const std::string& name);

// The value as --show prints it.
std::string setting_value(const SettingName& s, const common::ConfigurationBlock& block);
// Stores a value given as text. On a value that is not allowed, returns false
// with `why` saying what is wrong; the block is then unchanged.
bool set_setting(const SettingName& s, const std::string& value, common::ConfigurationBlock& block, std::string& why);

// Names of the colour groups and slots as they appear in colour.GROUP.SLOT.
extern const char* const kGroupNames[common::kColourGroups];
extern const char* const kSlotNames[common::kColourSlots];

}  // namespace tavset
