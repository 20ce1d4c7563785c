// HEADERS.DAT of a Synchronet QWK packet: the full To, From and Subject of
// each message, by the offset of its header record in MESSAGES.DAT.
#pragma once
#include <cstdint>
#include <string>
#include <unordered_map>

namespace tavrin {

struct QwkLongHeader {
    std::string to, from, subject;
    std::string sender;  // taken when there is no From
    bool utf8 = false;  // the message's fields and text are UTF-8
};
using QwkLongHeaders = std::unordered_map<uint64_t, QwkLongHeader>;

// What can be read of the file; damaged lines and sections are passed over,
// and a missing file gives none.
QwkLongHeaders read_qwk_headers(const std::string& dos_path);
// UTF-8 text in the PC code page: a character without a PC form, or a
// broken sequence, becomes '?'.
std::string utf8_to_cp437(const char* text, size_t length);

}  // namespace tavrin
