/*
 * Tells whether a reply text came back from the editor untouched, by comparing its size and hash
 * with those taken before, and deletes it if so.
 */
#include "reader/replies/unchanged_reply.h"

#include "platform/dos.h"
#include "platform/whole_file.h"
#include "reader/shell/message_box.h"

namespace tavrin {

ReplyFingerprint fingerprint_of(std::string_view bytes) {
    // FNV-1a: no secret to keep, only a change to notice.
    uint32_t h = 2166136261u;
    for (unsigned char ch : bytes) h = (h ^ ch) * 16777619u;
    return {static_cast<int64_t>(bytes.size()), h};
}

ReplyFingerprint fingerprint_of_file(const std::string& name) {
    std::string bytes;
    if (!dos::read_whole_file(name, bytes)) return {};
    return fingerprint_of(bytes);
}

bool reply_unchanged(const std::string& name, const ReplyFingerprint& written) {
    // An unknown fingerprint must stop here: an unreadable file also yields size -1, and the two
    // would compare equal.
    if (written.size < 0 || dos::file_size(name) != written.size) return false;
    return fingerprint_of_file(name) == written;
}

bool take_back_unchanged(const std::string& name, const ReplyFingerprint& written) {
    if (!reply_unchanged(name, written)) return false;
    dos::remove_file(name);
    show_error("Reply not changed: not kept");
    return true;
}

}  // namespace tavrin
