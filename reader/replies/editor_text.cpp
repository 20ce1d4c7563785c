#include "reader/replies/editor_text.h"

#include <string>

#include "platform/cp437.h"
#include "platform/dos.h"
#include "platform/file_replace.h"
#include "platform/temporary_files.h"
#include "platform/text_charset.h"
#include "reader/shell/message_box.h"

namespace tavrin {

namespace {

constexpr const char* kWorkFile = "tavconv.tmp";

bool read_whole(const std::string& name, std::string& text) {
    dos::FilePtr f = dos::open_file(name, "rb");
    if (!f) return false;
    char buf[65536];
    size_t n;
    while ((n = f->read(buf, sizeof buf)) > 0) text.append(buf, n);
    return !f->error();
}

// Writes the text beside the file and puts it in the file's place, so a full
// disk leaves the file exactly as it was.
bool write_whole(const std::string& name, const std::string& text) {
    dos::TemporaryFile unfinished(kWorkFile);
    bool written = false;
    if (dos::FilePtr f = dos::open_file(kWorkFile, "wb")) {
        written = f->write(text.data(), text.size()) == text.size() && f->sync();
        written = f->close() && written;
    }
    if (written && dos::replace_file(kWorkFile, name)) return true;
    dos::remove_file(kWorkFile);
    show_error("Error writing to file");
    return false;
}

bool has_high_bytes(const std::string& text) {
    for (unsigned char ch : text)
        if (ch >= 0x80) return true;
    return false;
}

}  // namespace

bool reply_text_to_editor(const std::string& name) {
    if (!dos::user_text_is_utf8()) return true;
    std::string text;
    if (!read_whole(name, text)) {
        show_error("Cannot open " + name);
        return false;
    }
    if (!has_high_bytes(text)) return true;
    return write_whole(name, cp437::text_to_utf8(text));
}

bool reply_text_from_editor(const std::string& name) {
    if (!dos::user_text_is_utf8()) return true;
    std::string text;
    // An editor that removed the file leaves nothing to convert.
    if (!dos::exists(name)) return true;
    if (!read_whole(name, text)) {
        show_error("Cannot open " + name);
        return false;
    }
    if (!has_high_bytes(text)) return true;
    size_t replaced = 0;
    std::string pc = cp437::text_from_utf8(text, replaced);
    if (!write_whole(name, pc)) return false;
    if (replaced > 0)
        show_error(std::to_string(replaced) + " characters have no PC form and were replaced by ?");
    return true;
}

}  // namespace tavrin
