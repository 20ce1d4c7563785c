/*
 * Reads help sources line by line into categories, pages and references, and converts the text to
 * the bytes the help file holds. parse_source() handles the lines that begin with a single @
 * itself and passes the others to convert_line(), which checks one line and collects the names it
 * refers to. An error drops the line it is found in and parsing goes on, so one run can report
 * many. Whether a referenced name exists is not decided here, as that needs the categories of all
 * sources.
 */
#include "tools/help_compiler/help_source.h"

#include <cstdio>
#include <cstdlib>

#include "platform/cp437.h"
#include "reader/shell/help_file_format.h"

namespace helpc {

namespace {

constexpr int kMaxText = help_format::kMaxLine - 1;       // the line feed takes the last place
constexpr int kMaxName = help_format::kNameSize - 1;      // the zero byte takes the last place

bool starts_with(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

std::string trim(const std::string& s) {
    size_t b = s.find_first_not_of(" \t");
    if (b == std::string::npos) return "";
    size_t e = s.find_last_not_of(" \t");
    return s.substr(b, e - b + 1);
}

// Also drops a carriage return, so sources with CRLF line ends read the same as those with LF, and
// blanks at a line's end do not count towards its length or width.
std::string trim_end(const std::string& s) {
    size_t e = s.find_last_not_of(" \t\r");
    return e == std::string::npos ? "" : s.substr(0, e + 1);
}

// Decodes one UTF-8 character at `i` (advancing it); 0xFFFFFFFF when malformed.
char32_t next_utf8(const std::string& s, size_t& i) {
    auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    unsigned char b = byte(i);
    // The high bits of the first byte tell how many bytes follow. A continuation byte in first
    // place, such as 0x80, fits none of the patterns and gives -1.
    int extra = b < 0x80 ? 0 : (b & 0xE0) == 0xC0 ? 1 : (b & 0xF0) == 0xE0 ? 2 : (b & 0xF8) == 0xF0 ? 3 : -1;
    if (extra <= 0 || i + extra >= s.size()) {
        ++i;
        return 0xFFFFFFFF;
    }
    // Keeps the payload bits of the first byte; each following byte then adds six. For C3 A9, 0xC3
    // & 0x1F is 3, and (3 << 6) | 0x29 is 0xE9.
    char32_t cp = extra == 0 ? b : b & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) {
        if (i + k >= s.size() || (byte(i + k) & 0xC0) != 0x80) {
            ++i;
            return 0xFFFFFFFF;
        }
        cp = (cp << 6) | (byte(i + k) & 0x3F);
    }
    i += extra + 1;
    return cp;
}

std::string hex(char32_t cp) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%04X", static_cast<unsigned>(cp));
    return buf;
}

// Control bytes the reader's text writer acts on (and the zero byte) cannot
// stand for their PC glyphs in the help file.
bool writer_control(uint8_t ch) { return ch == 0 || ch == 7 || ch == 8 || ch == 9 || ch == 10 || ch == 13; }

bool blank(const std::string& s) { return s.find_first_not_of(" \t") == std::string::npos; }

// Parses "NUMBER NAME" after "@category".
bool parse_heading(const std::string& rest, int16_t& number, std::string& name, std::string& message) {
    std::string t = trim(rest);
    size_t i = 0;
    while (i < t.size() && t[i] >= '0' && t[i] <= '9') ++i;
    // At most five digits pass, so strtol cannot overflow; the range check below deals with values
    // such as 99999. Leading zeros count as digits, so 000001 is refused.
    if (i == 0 || i > 5) {
        message = "@category needs a number from 1 to 32767 and a name";
        return false;
    }
    long n = std::strtol(t.substr(0, i).c_str(), nullptr, 10);
    // 0 means "no category" to the reader, so no text may carry it.
    if (n < 1 || n > 32767) {
        message = "category number " + t.substr(0, i) + " is not from 1 to 32767";
        return false;
    }
    if (i < t.size() && t[i] != ' ' && t[i] != '\t') {
        message = "@category needs a number from 1 to 32767 and a name";
        return false;
    }
    name = trim(t.substr(i));
    if (name.empty()) {
        message = "category " + std::to_string(n) + " has no name";
        return false;
    }
    if (name.size() > kMaxName) {
        message = "category name \"" + name + "\" is longer than " + std::to_string(kMaxName) + " characters";
        return false;
    }
    // Names are held to printable ASCII without the caret and braces, because those mark a
    // reference in the help file and in the source.
    for (unsigned char ch : name) {
        if (ch == '^' || ch == '{' || ch == '}' || ch < 0x20 || ch > 0x7E) {
            message = "category name \"" + name + "\" holds a character a reference cannot name";
            return false;
        }
    }
    number = static_cast<int16_t>(n);
    return true;
}

}  // namespace

std::string Error::text() const { return path + ":" + std::to_string(line) + ": " + message; }

bool convert_line(const std::string& line, std::string& out, std::vector<std::string>& references,
                  std::string& message) {
    // Two lengths are tracked at once: out.size() counts bytes in the help file and `col` counts
    // columns on the screen. They part at carets, references and tabs, so each has its own limit
    // at the end.
    out.clear();
    int col = 0;                  // window column the next shown character takes
    bool tab_seen = false;
    for (size_t i = 0; i < line.size(); ++i) {
        unsigned char ch = static_cast<unsigned char>(line[i]);
        if (ch == '\t') {
            out += '\t';
            // Tab stops are eight columns apart: from column 5 the next character lands in column
            // 8, from column 8 in column 16.
            col = (col / 8 + 1) * 8;
            tab_seen = true;
        } else if (ch == '^') {
            if (i + 1 < line.size() && line[i + 1] == '^') {
                out += "^^";
                ++col;
                ++i;
            } else {
                message = "a single caret; write ^^ for a caret";
                return false;
            }
        } else if (ch == '{') {
            // A doubled opening brace is a shown brace. A closing brace outside a reference needs
            // no doubling, since it only has meaning after an opening one, and is copied as plain
            // text.
            if (i + 1 < line.size() && line[i + 1] == '{') {
                out += '{';
                ++col;
                ++i;
                continue;
            }
            size_t end = line.find('}', i + 1);
            if (end == std::string::npos) {
                message = "a reference without its closing brace";
                return false;
            }
            std::string name = line.substr(i + 1, end - i - 1);
            if (name.empty()) {
                message = "an empty reference {}";
                return false;
            }
            if (name.find_first_of("{^\t") != std::string::npos) {
                message = "reference {" + name + "} holds a brace, caret or tab";
                return false;
            }
            // The reader places a reference by counting characters, which a tab breaks.
            if (tab_seen) {
                message = "a tab before reference {" + name + "} on its line";
                return false;
            }
            // The carets take bytes but no columns: {Map} becomes ^Map^, which is five bytes and
            // three columns.
            out += '^';
            out += name;
            out += '^';
            col += static_cast<int>(name.size());
            references.push_back(name);
            i = end;
        } else if (ch < 0x20 || ch == 0x7F) {
            message = "a control character (code " + std::to_string(ch) + ")";
            return false;
        } else if (ch < 0x80) {
            out += static_cast<char>(ch);
            ++col;
        } else {
            // The source is UTF-8; the help file holds the PC's own characters.
            size_t at = i;
            char32_t cp = next_utf8(line, at);
            // from_unicode() is asked only about a decoded character; a malformed sequence takes
            // the same error path with its own message.
            auto pc = cp == 0xFFFFFFFF ? std::nullopt : cp437::from_unicode(cp);
            if (!pc || writer_control(*pc)) {
                message = cp == 0xFFFFFFFF ? "a byte that is not UTF-8"
                                           : "a character the PC screen cannot show (U+" + hex(cp) + ")";
                return false;
            }
            out += static_cast<char>(*pc);
            ++col;
            // `at` is already past the whole character, and the loop adds one again.
            i = at - 1;
        }
    }
    if (static_cast<int>(out.size()) > kMaxText) {
        message = "line longer than " + std::to_string(kMaxText) + " characters in the help file";
        return false;
    }
    if (col > help_format::kPageCols) {
        message = "line wider than the help window's " + std::to_string(help_format::kPageCols) + " columns";
        return false;
    }
    // A line that began with a marker would end the page or the category.
    if (starts_with(out, help_format::kPageMarker) || starts_with(out, help_format::kEndMarker)) {
        message = "a text line may not begin with *P or *E";
        return false;
    }
    return true;
}

std::vector<Category> parse_source(const Source& source, std::vector<Error>& errors) {
    std::vector<Category> categories;
    auto error = [&](int line, const std::string& message) { errors.push_back({source.path, line, message}); };

    Category* current = nullptr;
    int page_line = 0;              // where the current page starts, for its messages
    std::vector<int> row_lines;     // source line of each row of the current page
    // Blank lines at the end of a page are left out; the page is checked when it closes.
    auto close_page = [&]() {
        // Does nothing before the first heading or after a rejected one, so callers need not
        // check. It must run while `current` still points at the category whose page is ending.
        if (!current) return;
        auto& page = current->pages.back();
        while (!page.empty() && page.back().empty()) page.pop_back();
        if (page.empty()) error(page_line, "empty page in category " + std::to_string(current->number));
        // row_lines gains one entry for each row added and loses none when trailing blanks are
        // popped, so it is at least as long as the page. Index kPageRows is the first row that
        // does not fit, and the error names that row's source line.
        if (static_cast<int>(page.size()) > help_format::kPageRows)
            error(row_lines[help_format::kPageRows],
                  "page longer than the help window's " + std::to_string(help_format::kPageRows) + " rows");
        row_lines.clear();
    };

    size_t pos = 0;
    int line_no = 0;
    while (pos < source.text.size()) {
        size_t nl = source.text.find('\n', pos);
        std::string raw = source.text.substr(pos, nl == std::string::npos ? std::string::npos : nl - pos);
        pos = nl == std::string::npos ? source.text.size() : nl + 1;
        ++line_no;
        std::string line = trim_end(raw);

        if (starts_with(line, "@") && !starts_with(line, "@@")) {
            // Lines beginning with @# are comments; they add no row to the page but still count in
            // line_no.
            if (starts_with(line, "@#")) continue;
            // The word must end after its nine characters, so @categoryx falls through to the
            // unknown directive message.
            if (starts_with(line, "@category") && (line.size() == 9 || line[9] == ' ' || line[9] == '\t')) {
                close_page();
                Category c;
                std::string message;
                if (!parse_heading(line.substr(9), c.number, c.name, message)) {
                    error(line_no, message);
                    // With no current category, text under the rejected heading is not added to
                    // the category before it.
                    current = nullptr;
                    continue;
                }
                c.path = source.path;
                c.line = line_no;
                // Each category starts with one open page, so pages.back() is valid as soon as
                // `current` is set.
                c.pages.emplace_back();
                categories.push_back(std::move(c));
                // A push_back may move the vector's elements, so the pointer is taken anew after
                // each one and must not be kept across it.
                current = &categories.back();
                page_line = line_no;
                continue;
            }
            if (line == "@page") {
                if (!current) {
                    error(line_no, "@page before the first @category");
                    continue;
                }
                close_page();
                current->pages.emplace_back();
                page_line = line_no;
                continue;
            }
            error(line_no, "unknown directive " + line.substr(0, line.find_first_of(" \t")));
            continue;
        }
        // A doubled @ lets a text line begin with that sign: @@page is shown as @page.
        if (starts_with(line, "@@")) line.erase(0, 1);

        if (!current) {
            if (!blank(line) && categories.empty()) error(line_no, "text before the first @category");
            continue;
        }
        auto& page = current->pages.back();
        // Leading blank lines of a page are layout the author chose; keep them.
        std::string out, message;
        std::vector<std::string> names;
        if (!convert_line(line, out, names, message)) {
            error(line_no, message);
            continue;
        }
        // Names are taken over only once the line has converted, because a failed line may have
        // put some in `names` already.
        for (auto& n : names) current->references.push_back({n, source.path, line_no});
        page.push_back(out);
        row_lines.push_back(line_no);
    }
    // No directive follows the last page, so it is checked here.
    close_page();
    return categories;
}

}  // namespace helpc
