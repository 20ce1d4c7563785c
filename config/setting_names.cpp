/*
 * Gives the settings text names and converts their values between text and the bytes of a
 * Configuration block. One table, built on first use, holds for each name the kind, the byte
 * offset and the limits; setting_value and set_setting follow the offset into the block they are
 * given and let the kind choose the conversion. Callers look a name up with find_setting and pass
 * the entry on.
 */
#include "config/setting_names.h"

#include <cstring>

#include "platform/ascii_case.h"

namespace tavset {

// Here and in kSlotNames the order is that of the colour bytes in the block: build_names turns a
// name's position into an offset, so reordering would attach names to the wrong bytes.
const char* const kGroupNames[common::kColourGroups] = {
    "background", "select-windows", "view-window", "menu-bar", "confirm-box", "help-window",
};
const char* const kSlotNames[common::kColourSlots] = {
    "normal", "highlighted", "border", "title", "selection-bar",
};

namespace {

using Block = common::ConfigurationBlock;

// The words of a numbered setting, indexed by the stored value.
struct Word {
    const char* text;
    uint8_t value;
};
// Searched by value, so the order is free; word_list shows it to the user as it stands.
constexpr Word kQuoteWords[] = {{"never", common::QuoteNever}, {"always", common::QuoteAlways}, {"prompt", common::QuotePrompt}};
constexpr Word kVideoWords[] = {{"default", common::VideoDefault},
                                {"colour", common::VideoColour},
                                {"monochrome", common::VideoMonochrome},
                                {"customise", common::VideoCustomise}};
// Used only to parse a value; showing one treats any nonzero byte as on.
constexpr Word kSwitchWords[] = {{"off", 0}, {"on", 1}};

template <size_t N>
std::string word_of(const Word (&words)[N], uint8_t value) {
    for (const Word& w : words) {
        if (w.value == value) return w.text;
    }
    // A value no Tavset stores is shown as its number rather than hidden.
    return std::to_string(value);
}

// Case is ignored, and `value` is left alone when no word fits. Numbers are not accepted, so a
// number that word_of shows for an unnamed value cannot be set back.
template <size_t N>
bool value_of(const Word (&words)[N], const std::string& text, uint8_t& value) {
    for (const Word& w : words) {
        if (dos::same_ignoring_case(text, w.text)) {
            value = w.value;
            return true;
        }
    }
    return false;
}

template <size_t N>
std::string word_list(const Word (&words)[N]) {
    std::string list;
    for (const Word& w : words) {
        if (!list.empty()) list += ", ";
        list += w.text;
    }
    return list;
}

// Either letter case counts; -1 marks anything else, since 0 is a valid digit.
int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::vector<SettingName> build_names() {
    // The most characters a text may have, not the field's size: the terminator needs one byte
    // more.
    constexpr int kLong = 50;
    constexpr int kShort = 8;
    std::vector<SettingName> names = {
        {"mail-directory", SettingKind::Text, offsetof(Block, mail_directory), kLong, common::kTextField},
        {"editor", SettingKind::Text, offsetof(Block, editor), kLong, common::kTextField},
        {"editor-options", SettingKind::Text, offsetof(Block, editor_options), kLong, common::kTextField},
        {"archive-program", SettingKind::Text, offsetof(Block, archive_program), kLong, common::kTextField},
        {"archive-options", SettingKind::Text, offsetof(Block, archive_options), kLong, common::kTextField},
        {"unarchive-program", SettingKind::Text, offsetof(Block, unarchive_program), kLong, common::kTextField},
        {"unarchive-options", SettingKind::Text, offsetof(Block, unarchive_options), kLong, common::kTextField},
        {"quote-string", SettingKind::Text, offsetof(Block, quote_string), kLong, common::kTextField},
        {"quote-mode", SettingKind::QuoteMode, offsetof(Block, quote_mode), 0, 1},
        {"preferred-bbs", SettingKind::Text, offsetof(Block, preferred_bbs), kShort, common::kPreferredField},
        {"stop-snow", SettingKind::Switch, offsetof(Block, stop_snow), 0, 1},
        {"use-bios", SettingKind::Switch, offsetof(Block, use_bios), 0, 1},
        {"video-mode", SettingKind::VideoMode, offsetof(Block, video_mode), 0, 1},
    };
    for (int g = 0; g < common::kColourGroups; ++g) {
        for (int s = 0; s < common::kColourSlots; ++s) {
            // The colour bytes lie group after group, one per slot: colour.menu-bar.title is group
            // 3, slot 3, with five slots a group, so it is byte 3 * 5 + 3 = 18 of the colours.
            names.push_back({std::string("colour.") + kGroupNames[g] + "." + kSlotNames[s], SettingKind::Colour,
                             offsetof(Block, colours) + size_t(g * common::kColourSlots + s), 0, 1});
        }
    }
    return names;
}

}  // namespace

const std::vector<SettingName>& setting_names() {
    // Built once and not changed afterwards, so pointers from find_setting stay valid while the
    // program runs.
    static const std::vector<SettingName> names = build_names();
    return names;
}

const SettingName* find_setting(const std::string& name) {
    for (const SettingName& s : setting_names()) {
        // Case matters here, unlike in the value words: "Editor" is unknown.
        if (s.name == name) return &s;
    }
    return nullptr;
}

std::string setting_value(const SettingName& s, const Block& block) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(&block) + s.offset;
    switch (s.kind) {
    case SettingKind::Text: {
        // A field without a terminator is shown no further than its end.
        const char* text = reinterpret_cast<const char*>(bytes);
        const void* end = std::memchr(text, 0, s.field_size);
        return std::string(text, end ? static_cast<const char*>(end) - text : s.field_size);
    }
    case SettingKind::QuoteMode: return word_of(kQuoteWords, *bytes);
    case SettingKind::Switch: return *bytes ? "on" : "off";
    case SettingKind::VideoMode: return word_of(kVideoWords, *bytes);
    case SettingKind::Colour: {
        static const char digits[] = "0123456789ABCDEF";
        // High half first: byte 30 is shown as "1E".
        return {digits[*bytes >> 4], digits[*bytes & 15]};
    }
    }
    return "";
}

// Checks before it stores: on failure the block is untouched and `why` tells the reason, on
// success `why` is left alone. The text kind stores and returns by itself; the other kinds put a
// byte in `number` and share the store at the end.
bool set_setting(const SettingName& s, const std::string& value, Block& block, std::string& why) {
    auto* bytes = reinterpret_cast<uint8_t*>(&block) + s.offset;
    uint8_t number = 0;
    switch (s.kind) {
    case SettingKind::Text:
        // Counted in bytes: a long field takes 50 and refuses 51. An empty value passes and clears
        // the text.
        if (value.size() > size_t(s.max_length)) {
            why = "longer than " + std::to_string(s.max_length) + " characters";
            return false;
        }
        // A Tab or an Esc in a program name or a directory is never meant,
        // and would reach the terminal when the value is shown.
        for (unsigned char ch : value) {
            if (ch < 0x20 || ch == 0x7F) {
                why = "control characters are not allowed";
                return false;
            }
        }
        // Only the text and its terminator change, as when a form stores it.
        std::memcpy(bytes, value.data(), value.size());
        bytes[value.size()] = 0;
        return true;
    case SettingKind::QuoteMode:
        if (!value_of(kQuoteWords, value, number)) {
            why = "\"" + value + "\" is not one of " + word_list(kQuoteWords);
            return false;
        }
        break;
    case SettingKind::Switch:
        if (!value_of(kSwitchWords, value, number)) {
            why = "\"" + value + "\" is not one of " + word_list(kSwitchWords);
            return false;
        }
        break;
    case SettingKind::VideoMode:
        if (!value_of(kVideoWords, value, number)) {
            why = "\"" + value + "\" is not one of " + word_list(kVideoWords);
            return false;
        }
        break;
    case SettingKind::Colour: {
        // A wrong length takes the same way out as a bad digit, and no character is read that may
        // not exist.
        int high = value.size() == 2 ? hex_digit(value[0]) : -1;
        int low = value.size() == 2 ? hex_digit(value[1]) : -1;
        if (high < 0 || low < 0) {
            why = "\"" + value + "\" is not two hex digits";
            return false;
        }
        // "1e" gives 1 * 16 + 14 = 30.
        number = uint8_t(high * 16 + low);
        break;
    }
    }
    *bytes = number;
    return true;
}

}  // namespace tavset
