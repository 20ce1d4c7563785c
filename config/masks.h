// The input masks of Tavset's forms, one mask character per position.
#pragma once

namespace tavset {

// A drive and colon or a leading separator, then file-name characters.
inline constexpr const char* kPathMask = "**FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF";
// Options and quote strings: any character.
inline constexpr const char* kAnyMask = "??????????????????????????????????????????????????";
// A board's subdirectory name.
inline constexpr const char* kBoardMask = "FFFFFFFF";
// The screen switches.
inline constexpr const char* kYesNoMask = "Y";

}  // namespace tavset
