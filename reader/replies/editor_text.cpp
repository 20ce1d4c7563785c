#include "reader/replies/editor_text.h"

#include <string>

#include "platform/cp437.h"
#include "platform/dos.h"
#include "platform/text_charset.h"
#include "platform/whole_file.h"
#include "reader/replies/editor_mark.h"
#include "reader/shell/message_box.h"

namespace tavrin {

namespace {

constexpr const char* kWorkFile = "tavconv.tmp";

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

// Back to PC bytes, telling how many characters had no PC form.
bool convert_back(const std::string& name, std::string& text) {
    if (!has_high_bytes(text)) return true;
    size_t replaced = 0;
    std::string pc = cp437::text_from_utf8(text, replaced);
    if (!write_whole(name, pc)) return false;
    text = std::move(pc);
    if (replaced > 0) show_error(replaced_message(replaced));
    return true;
}

// What nano (on a hang-up) and vim leave beside a file they were editing.
void tell_of_rescue_copy(const std::string& name) {
    for (const std::string& copy : {name + ".save", "." + name + ".swp"}) {
        if (!dos::exists(copy)) continue;
        show_error("Your editor kept a copy of unfinished text in " + copy);
        return;
    }
}

bool read_mark(EditorMark& mark) {
    std::string text;
    if (!dos::exists(kEditorMark) || !dos::read_whole_file(kEditorMark, text)) return false;
    return parse_editor_mark(text, mark);
}

}  // namespace

std::string replaced_message(size_t count) {
    if (count == 1) return "1 character has no PC form and was replaced by ?";
    return std::to_string(count) + " characters have no PC form and were replaced by ?";
}

bool reply_text_to_editor(const std::string& name, const ReplyFingerprint& written) {
    // A text an earlier editor run left goes back first: the mark is one.
    if (!recover_reply_text()) return false;
    std::string text;
    if (!dos::read_whole_file(name, text)) {
        show_error("Cannot open " + name);
        return false;
    }
    EditorMark mark;
    mark.reply = name;
    mark.utf8 = dos::user_text_is_utf8();
    mark.fresh = written.size >= 0;
    mark.written = written;
    // Written before the text changes form, so that whatever happens
    // meanwhile the next open knows what the file holds.
    if (!dos::write_whole_file(kEditorMark, kWorkFile, format_editor_mark(mark))) {
        show_error("Error writing to file");
        return false;
    }
    if (!mark.utf8 || !has_high_bytes(text) || write_whole(name, cp437::text_to_utf8(text))) return true;
    dos::remove_file(kEditorMark);
    return false;
}

bool reply_text_from_editor(const std::string& name) {
    EditorMark mark;
    bool utf8 = read_mark(mark) && mark.reply == name ? mark.utf8 : dos::user_text_is_utf8();
    std::string text;
    // An editor that removed the file leaves nothing to convert.
    if (utf8 && dos::exists(name)) {
        if (!dos::read_whole_file(name, text)) {
            show_error("Cannot open " + name);
            return false;
        }
        if (!convert_back(name, text)) return false;  // the mark stays for the next reader of the file
    }
    dos::remove_file(kEditorMark);
    return true;
}

bool recover_reply_text() {
    if (!dos::exists(kEditorMark)) return true;
    EditorMark mark;
    // A mark that names no Reply file of this directory, or one that is
    // gone, names nothing to put right.
    if (!read_mark(mark) || !dos::is_plain_file(mark.reply)) {
        dos::remove_file(kEditorMark);
        return true;
    }
    std::string text;
    if (!dos::read_whole_file(mark.reply, text)) {
        show_error("Cannot open " + mark.reply);
        return false;
    }
    // Still as the reader wrote it: the editor never changed its form.
    bool as_written = mark.fresh && fingerprint_of(text) == mark.written;
    if (mark.utf8 && !as_written && !convert_back(mark.reply, text)) return false;
    tell_of_rescue_copy(mark.reply);
    take_back_unchanged(mark.reply, mark.written);
    dos::remove_file(kEditorMark);
    return true;
}

}  // namespace tavrin
