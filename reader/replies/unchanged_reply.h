// Whether a Reply file is still exactly what the reader wrote before the
// editor: such a text was abandoned and must never reach the board.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace tavrin {

// Enough of a text to know it again: its size and a checksum of its bytes.
struct ReplyFingerprint {
    int64_t size = -1;  // -1: nothing known
    uint32_t checksum = 0;
    bool operator==(const ReplyFingerprint&) const = default;
};

ReplyFingerprint fingerprint_of(std::string_view bytes);
// The file's fingerprint; nothing known when it cannot be read.
ReplyFingerprint fingerprint_of_file(const std::string& name);
// True when the file is byte for byte the text `written` was taken of.
bool reply_unchanged(const std::string& name, const ReplyFingerprint& written);
// Removes an unchanged reply with "Reply not changed: not kept"; true when it did.
bool take_back_unchanged(const std::string& name, const ReplyFingerprint& written);

}  // namespace tavrin
