/*
 * Turns an EditorMark into its two-line text and reads such text back. Reading goes in stages: a
 * bad file name rejects the mark, while a fault in the second line only leaves the fields not yet
 * read at their defaults. A change to the words written has to be matched in the parser.
 */
#include "reader/replies/editor_mark.h"

#include <cctype>
#include <cinttypes>
#include <cstdio>

#include "reader/replies/reply_files.h"

namespace tavrin {

bool is_reply_file_name(const std::string& name) {
    if (name.size() != 12 || name[8] != '.' || (name[9] != kReplyKind && name[9] != kNewKind)) return false;
    for (int i = 0; i < 8; ++i)
        if (!std::isxdigit(static_cast<unsigned char>(name[i]))) return false;
    return reply_file_number(name.c_str()) > 0;
}

std::string format_editor_mark(const EditorMark& mark) {
    char line[64];
    if (mark.fresh) {
        // At most 39 characters, so the buffer holds any size and checksum.
        std::snprintf(line, sizeof line, "%s new %" PRId64 " %08" PRIx32, mark.utf8 ? "utf-8" : "cp437",
                      mark.written.size, mark.written.checksum);
    } else {
        std::snprintf(line, sizeof line, "%s old", mark.utf8 ? "utf-8" : "cp437");
    }
    return mark.reply + "\r\n" + line + "\r\n";
}

namespace {

// Cuts off the first line and every line-end character after it, so blank lines vanish; without a
// line end the whole text is taken.
std::string_view next_line(std::string_view& text) {
    size_t end = text.find_first_of("\r\n");
    std::string_view line = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end);
    while (!text.empty() && (text[0] == '\r' || text[0] == '\n')) text.remove_prefix(1);
    return line;
}

// The length limits keep stoll and stoul from throwing: 18 decimal digits fit int64_t, 8 hex
// digits fit uint32_t. A sign is refused too.
bool all_digits(std::string_view s, bool hex) {
    if (s.empty() || s.size() > (hex ? 8 : 18)) return false;
    for (char ch : s)
        if (!(hex ? std::isxdigit(static_cast<unsigned char>(ch)) : std::isdigit(static_cast<unsigned char>(ch))))
            return false;
    return true;
}

}  // namespace

bool parse_editor_mark(std::string_view text, EditorMark& mark) {
    mark = EditorMark{};
    mark.reply = std::string(next_line(text));
    if (!is_reply_file_name(mark.reply)) return false;
    std::string_view state = next_line(text);
    // One word at a time: "utf-8 new 1234 89abcdef" or "cp437 old".
    auto word = [&state] {
        size_t end = state.find(' ');
        std::string_view w = state.substr(0, end);
        // Drops one blank only, so a doubled blank yields an empty word.
        state.remove_prefix(end == std::string_view::npos ? state.size() : end + 1);
        return w;
    };
    std::string_view charset = word();
    if (charset != "utf-8" && charset != "cp437") return true;  // the name alone
    mark.utf8 = charset == "utf-8";
    std::string_view age = word();
    if (age != "new") return true;
    std::string_view size = word(), sum = word();
    // Anything left over, even a trailing blank, makes the mark not fresh, but the character set
    // already read is kept.
    if (!all_digits(size, false) || !all_digits(sum, true) || !state.empty()) return true;
    mark.fresh = true;
    mark.written.size = std::stoll(std::string(size));
    mark.written.checksum = static_cast<uint32_t>(std::stoul(std::string(sum), nullptr, 16));
    return true;
}

}  // namespace tavrin
