// "tavedit.utf": the mark left beside a Reply file while the editor has it,
// so that a run that never came back (the terminal closed, a crash) is put
// right at the next open. It is outside input: a packet could bring one.
#pragma once
#include <string>
#include <string_view>

#include "reader/replies/unchanged_reply.h"

namespace tavrin {

constexpr const char* kEditorMark = "tavedit.utf";

struct EditorMark {
    std::string reply;        // a Reply file of this directory, by name only
    bool utf8 = true;         // the editor had the text in UTF-8
    bool fresh = false;       // the reader had just written it
    ReplyFingerprint written; // what the reader wrote, for a fresh one
};

std::string format_editor_mark(const EditorMark& mark);
// False when the text names no Reply file of this directory; a mark of one
// line (the name) is a text the editor had in UTF-8, not fresh.
bool parse_editor_mark(std::string_view text, EditorMark& mark);
// A Reply file's name: the Packet id's eight hex digits, ".", "_" or "@",
// and two digits of a number above 0.
bool is_reply_file_name(const std::string& name);

}  // namespace tavrin
