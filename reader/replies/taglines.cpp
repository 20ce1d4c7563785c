#include "reader/replies/taglines.h"

#include <algorithm>
#include <cstdio>

#include "common/settings_file.h"
#include "platform/cp437.h"
#include "platform/dos.h"
#include "platform/text_charset.h"
#include "platform/whole_file.h"
#include "reader/replies/reply_state.h"
#include "reader/shell/message_box.h"
#include "reader/shell/reader.h"

namespace tavrin {

namespace {

constexpr const char* kErrorWriting = "Error writing to file";
constexpr const char* kTaglinesTemp = "taglines.tmp";
constexpr const char* kSignTemp = "tavsign.tmp";
// A signature is a few lines; a larger file is cut here rather than copied whole into every reply.
constexpr size_t kSignatureMost = 64 * 1024;

std::string directory_of(const std::string& path) {
    size_t cut = path.find_last_of('/');
    return cut == std::string::npos ? std::string() : path.substr(0, cut + 1);
}

// A file of the user's in their character set, as PC text.
std::string pc_text(std::string_view bytes, bool utf8) {
    if (!utf8) return std::string(bytes);
    size_t replaced = 0;
    return cp437::text_from_utf8(bytes, replaced);
}

// Control bytes (a NUL, a Ctrl-Z) never go into a message: blanks instead.
std::string blank_controls(std::string s, bool keep_line_ends) {
    for (char& c : s) {
        auto b = uint8_t(c);
        if (keep_line_ends && (c == '\n' || c == '\r' || c == '\t')) continue;
        if (b < 0x20 || b == 0x7F) c = ' ';
    }
    return s;
}

std::string trimmed_blanks(const std::string& s) {
    size_t a = s.find_first_not_of(" \t");
    if (a == std::string::npos) return "";
    size_t b = s.find_last_not_of(" \t");
    return s.substr(a, b - a + 1);
}

bool is_tagline_line(const std::string& line) { return !line.empty() && line[0] != '#'; }

std::string cleaned(const std::string& raw, bool utf8) {
    std::string t = trimmed_blanks(blank_controls(pc_text(raw, utf8), false));
    if (t.size() > kTaglineWidth) t.resize(kTaglineWidth);
    return trimmed_blanks(t);
}

void index_taglines(TaglineFile& f) {
    bool utf8 = dos::user_text_is_utf8();  // asked once: it makes a locale
    f.tagline_line.clear();
    f.taglines.clear();
    for (size_t i = 0; i < f.lines.size(); ++i) {
        if (!is_tagline_line(f.lines[i])) continue;
        std::string t = cleaned(f.lines[i], utf8);
        if (t.empty()) continue;  // blanks and control bytes only
        f.tagline_line.push_back(i);
        f.taglines.push_back(std::move(t));
    }
}

// Lines split at LF, each without its CR.
std::vector<std::string> split_lines(const std::string& bytes) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < bytes.size()) {
        size_t end = bytes.find('\n', start);
        if (end == std::string::npos) end = bytes.size();
        std::string line = bytes.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(std::move(line));
        start = end + 1;
    }
    return lines;
}

// The start of the last line that holds more than blanks, or npos.
size_t last_text_line(const std::string& text, size_t end) {
    while (end > 0) {
        size_t start = text.rfind('\n', end - 1);
        start = start == std::string::npos ? 0 : start + 1;
        if (text.find_first_not_of(" \t\r\n", start) < end) return start;
        end = start == 0 ? 0 : start - 1;  // before the line end of the line above
    }
    return std::string::npos;
}

bool starts_as_tagline(std::string_view line) {
    return line.substr(0, 4) == "... " || line.substr(0, 2) == "* ";
}

std::string pick_tagline(const std::vector<std::string>& taglines) {
    ReplyState& rs = reader().replies;
    std::vector<size_t> choices;
    for (size_t i = 0; i < taglines.size(); ++i)
        if (taglines[i] != rs.last_tagline) choices.push_back(i);
    if (choices.empty()) return taglines.empty() ? "" : taglines[0];  // one tagline only: that one again
    if (!rs.tagline_random) rs.tagline_random.emplace(std::random_device{}());
    std::uniform_int_distribution<size_t> pick(0, choices.size() - 1);
    return taglines[choices[pick(*rs.tagline_random)]];
}

}  // namespace

std::string settings_file_beside(const char* name) {
    std::string settings = common::user_settings_path();
    if (settings.empty()) return "";
    return directory_of(settings) + name;
}

bool read_taglines(TaglineFile& f) {
    f = TaglineFile{};
    f.path = settings_file_beside("taglines");
    if (f.path.empty() || !dos::exists(f.path)) return true;
    f.exists = true;
    std::string bytes;
    if (dos::is_directory(f.path) || !dos::read_whole_file(f.path, bytes)) {
        show_error("Cannot open " + f.path);
        return false;
    }
    f.lines = split_lines(bytes);
    index_taglines(f);
    return true;
}

bool write_taglines(const TaglineFile& f) {
    if (f.path.empty()) {  // neither TAVRIN_CONFIG, XDG_CONFIG_HOME nor HOME names a place
        show_error(kErrorWriting);
        return false;
    }
    std::string bytes;
    for (const std::string& line : f.lines) bytes += line + "\n";
    std::string dir = directory_of(f.path);
    if (!dir.empty() && !dos::is_directory(dir)) dos::make_directory(dir.substr(0, dir.size() - 1));
    if (dos::write_whole_file(f.path, dir + kTaglinesTemp, bytes)) return true;
    show_error(kErrorWriting);
    return false;
}

bool add_tagline(TaglineFile& f, const std::string& text) {
    std::string t = cleaned(text, false);
    if (t.empty()) return false;
    TaglineFile changed = f;
    changed.lines.push_back(dos::user_text_is_utf8() ? cp437::text_to_utf8(t) : t);
    index_taglines(changed);
    if (!write_taglines(changed)) return false;
    changed.exists = true;
    f = std::move(changed);
    return true;
}

bool delete_tagline(TaglineFile& f, size_t which) {
    if (which >= f.tagline_line.size()) return false;
    TaglineFile changed = f;
    changed.lines.erase(changed.lines.begin() + std::ptrdiff_t(f.tagline_line[which]));
    index_taglines(changed);
    if (!write_taglines(changed)) return false;
    f = std::move(changed);
    return true;
}

std::string tagline_in_text(const std::vector<std::string>& lines) {
    for (size_t i = lines.size(); i-- > 0;) {
        std::string line = lines[i];
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.substr(0, 4) == "... ") return cleaned(line.substr(4), false);
        if (line.substr(0, 2) == "* ") return cleaned(line.substr(2), false);
    }
    return "";
}

void choose_next_tagline(const std::string& tagline) { reader().replies.next_tagline = tagline; }

void sign_reply(const std::string& name) {
    ReplyState& rs = reader().replies;
    std::string signature;
    std::string sig_path = settings_file_beside("signature");
    if (!sig_path.empty() && dos::exists(sig_path)) {
        if (dos::is_directory(sig_path) || !dos::read_whole_file(sig_path, signature)) {
            show_error("Cannot open " + sig_path);
            signature.clear();
        }
        if (signature.size() > kSignatureMost) signature.resize(kSignatureMost);
        signature = blank_controls(pc_text(signature, dos::user_text_is_utf8()), true);
        // Its empty lines at the end would only part the tagline from it.
        size_t end = signature.find_last_not_of(" \t\r\n");
        signature = end == std::string::npos ? "" : signature.substr(0, end + 1);
    }

    std::string tagline = rs.next_tagline;
    if (tagline.empty()) {
        TaglineFile file;
        if (read_taglines(file)) tagline = pick_tagline(file.taglines);
    }
    // No files, nothing to add: the reply is not even read.
    if (signature.empty() && tagline.empty()) return;

    std::string text;
    if (!dos::read_whole_file(name, text)) return;  // the reply is as the editor left it
    size_t last = last_text_line(text, text.size());
    bool typed_tagline = last != std::string::npos && starts_as_tagline(std::string_view(text).substr(last));
    if (typed_tagline) tagline.clear();  // the caller's own stays, and the chosen one waits
    if (signature.empty() && tagline.empty() && !typed_tagline) return;
    if (signature.empty() && typed_tagline) return;

    // The Reply file's own line ends (CR LF as written in text mode).
    std::string head = typed_tagline ? text.substr(0, last) : text;
    std::string tail = typed_tagline ? text.substr(last) : "";
    while (!head.empty() && (head.back() == '\n' || head.back() == '\r' || head.back() == ' ')) head.pop_back();
    std::string out = head + "\r\n";
    if (!signature.empty()) {
        out += "\r\n";
        for (const std::string& line : split_lines(signature)) out += line + "\r\n";
    }
    // The tagline follows the signature at once, or the text after an empty line.
    const char* before_tagline = signature.empty() ? "\r\n" : "";
    if (typed_tagline) {
        out += before_tagline + tail;
    } else if (!tagline.empty()) {
        out += before_tagline + std::string("... ") + tagline + "\r\n";
    }
    if (!dos::write_whole_file(name, kSignTemp, out)) {
        show_error(kErrorWriting);
        return;
    }
    if (!tagline.empty()) {
        rs.last_tagline = tagline;
        rs.next_tagline.clear();
    }
}

}  // namespace tavrin
