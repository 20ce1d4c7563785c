// The Configuration block: every setting of the reader, stored verbatim in
// its executable file and found there by Tavset through its signature.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace common {

constexpr int kBlockSize = 573;
constexpr int kSettingsOffset = 10;
constexpr int kSettingsSize = kBlockSize - kSettingsOffset;  // what Tavset reads and writes
constexpr int kTextField = 65;
constexpr int kPreferredField = 9;
constexpr int kColourGroups = 6;
constexpr int kColourSlots = 5;

// The colour groups in stored order and the slots inside a group.
enum ColourGroup : int { Background = 0, SelectWindows = 1, ViewWindow = 2, MenuBar = 3, ConfirmBox = 4, HelpWindow = 5 };
enum ColourSlot : int { NormalText = 0, HighlightedText = 1, Border = 2, Title = 3, SelectionBar = 4 };

using ColourTable = uint8_t[kColourGroups][kColourSlots];

enum QuoteMode : uint8_t { QuoteNever = 1, QuoteAlways = 2, QuotePrompt = 3 };
enum VideoMode : uint8_t { VideoDefault = 1, VideoColour = 2, VideoMonochrome = 3, VideoCustomise = 4 };

struct ConfigurationBlock {
    char signature[10];
    char mail_directory[kTextField];
    char editor[kTextField];
    char editor_options[kTextField];
    char archive_program[kTextField];
    char archive_options[kTextField];
    char unarchive_program[kTextField];
    char unarchive_options[kTextField];
    char quote_string[kTextField];
    uint8_t quote_mode;
    char preferred_bbs[kPreferredField];
    uint8_t stop_snow;
    uint8_t use_bios;
    uint8_t video_mode;
    uint8_t colours[kColourGroups][kColourSlots];

    uint8_t colour(int group, int slot) const { return colours[group][slot]; }
};

static_assert(sizeof(ConfigurationBlock) == kBlockSize);
static_assert(offsetof(ConfigurationBlock, signature) == 0);
static_assert(offsetof(ConfigurationBlock, mail_directory) == 10);
static_assert(offsetof(ConfigurationBlock, editor) == 75);
static_assert(offsetof(ConfigurationBlock, editor_options) == 140);
static_assert(offsetof(ConfigurationBlock, archive_program) == 205);
static_assert(offsetof(ConfigurationBlock, archive_options) == 270);
static_assert(offsetof(ConfigurationBlock, unarchive_program) == 335);
static_assert(offsetof(ConfigurationBlock, unarchive_options) == 400);
static_assert(offsetof(ConfigurationBlock, quote_string) == 465);
static_assert(offsetof(ConfigurationBlock, quote_mode) == 530);
static_assert(offsetof(ConfigurationBlock, preferred_bbs) == 531);
static_assert(offsetof(ConfigurationBlock, stop_snow) == 540);
static_assert(offsetof(ConfigurationBlock, use_bios) == 541);
static_assert(offsetof(ConfigurationBlock, video_mode) == 542);
static_assert(offsetof(ConfigurationBlock, colours) == 543);

// A text field's characters up to its terminator, or the whole field when a
// patched block holds none, so no read runs on into the next setting.
template <size_t N>
std::string field_text(const char (&field)[N]) {
    return std::string(field, strnlen(field, N));
}

// The ten signature bytes, "######100" and its NUL, kept as separate
// pieces so that the reader's file holds the whole signature only once.
void signature_bytes(uint8_t out[10]);

// The shipped block, byte for byte (for Tavset's tests and the reader's).
const ConfigurationBlock& shipped_block();

// The two built-in colour tables.
extern const uint8_t kColourSet[kColourGroups][kColourSlots];
extern const uint8_t kMonochromeSet[kColourGroups][kColourSlots];

// The slot masks of the groups (bit 1 Normal ... 16 Selection bar).
extern const uint8_t kSlotMask[kColourGroups];

}  // namespace common
