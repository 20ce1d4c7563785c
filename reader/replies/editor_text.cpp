#include "reader/replies/editor_text.h"

#include <string>

#include "platform/cp437.h"
#include "platform/dos.h"
#include "platform/text_charset.h"
#include "platform/whole_file.h"
#include "reader/replies/reply_files.h"
#include "reader/shell/message_box.h"

namespace tavrin {

namespace {

constexpr const char* kWorkFile = "tavconv.tmp";
constexpr const char* kPendingMark = "tavedit.utf";

// Puts the text in the file's place through a file beside it, so a full
// disk leaves the file exactly as it was.
bool write_whole(const std::string& name, const std::string& text) {
    if (dos::write_whole_file(name, kWorkFile, text)) return true;
    show_error("Error writing to file");
    return false;
}

bool has_high_bytes(const std::string& text) {
    for (unsigned char ch : text)
        if (ch >= 0x80) return true;
    return false;
}

}  // namespace

std::string replaced_message(size_t count) {
    if (count == 1) return "1 character has no PC form and was replaced by ?";
    return std::to_string(count) + " characters have no PC form and were replaced by ?";
}

bool reply_text_to_editor(const std::string& name) {
    if (!dos::user_text_is_utf8()) return true;
    // A text left in UTF-8 by an earlier editor run goes back first.
    recover_reply_text();
    std::string text;
    if (!dos::read_whole_file(name, text)) {
        show_error("Cannot open " + name);
        return false;
    }
    // While the editor has the file it may hold UTF-8: the mark says so, so
    // that a hang-up or a crash meanwhile is put right at the next open.
    if (!dos::write_whole_file(kPendingMark, kWorkFile, name + "\r\n")) {
        show_error("Error writing to file");
        return false;
    }
    if (!has_high_bytes(text) || write_whole(name, cp437::text_to_utf8(text))) return true;
    dos::remove_file(kPendingMark);
    return false;
}

namespace {

// Back to PC bytes; the count of characters that had no PC form.
bool convert_back(const std::string& name, size_t& replaced) {
    std::string text;
    if (!dos::read_whole_file(name, text)) {
        show_error("Cannot open " + name);
        return false;
    }
    if (!has_high_bytes(text)) return true;
    return write_whole(name, cp437::text_from_utf8(text, replaced));
}

}  // namespace

bool reply_text_from_editor(const std::string& name) {
    if (!dos::user_text_is_utf8()) return true;
    size_t replaced = 0;
    // An editor that removed the file leaves nothing to convert.
    if (dos::exists(name) && !convert_back(name, replaced)) return false;  // the mark stays for the next open
    dos::remove_file(kPendingMark);
    if (replaced > 0)
        show_error(replaced_message(replaced));
    return true;
}

void recover_reply_text() {
    std::string mark;
    if (!dos::exists(kPendingMark) || !dos::read_whole_file(kPendingMark, mark)) return;
    size_t end = mark.find_first_of("\r\n");
    std::string name = mark.substr(0, end);
    // Only a Reply file of this directory: the mark never leads elsewhere.
    bool reply_file = name.find_first_of("/\\:") == std::string::npos && dos::is_8_3_name(name) &&
                      name.size() == 12 && (name[9] == kReplyKind || name[9] == kNewKind) &&
                      reply_file_number(name.c_str()) > 0;
    size_t replaced = 0;
    if (reply_file && dos::exists(name) && !convert_back(name, replaced)) return;
    dos::remove_file(kPendingMark);
}

}  // namespace tavrin
