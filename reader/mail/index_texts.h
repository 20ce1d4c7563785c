// The messages of the Mail file readers and the Message index.
#pragma once

namespace tavrin::index_texts {

inline constexpr const char* kBadHeader = "Mail file has bad header";
inline constexpr const char* kExtractReplies = "Extract messages from FASTRPLY archive";
inline constexpr const char* kUnpackFailed = "Unpack failed";
// Indexing stops at this point, but the areas found so far are kept and the build still reports
// success.
inline constexpr const char* kTooManyAreas = "Too many message areas for available memory";
// Shown when reloading a single area; a full build drops the message lists instead and goes on
// counting.
inline constexpr const char* kTooManyMessages = "Too many messages for available memory";
inline constexpr const char* kErrorReading = "Error reading mail file";
inline constexpr const char* kBadMessageHeader = "Warning: bad header in message";
inline constexpr const char* kUnknownArea = "Warning: unknown area in message";

}  // namespace tavrin::index_texts
