/*
 * Writes and reads a text file made of a mark line, labelled header lines, tab-separated area
 * lines and one line per message, with a count before each of the two lists. The writer builds the
 * whole text in memory before saving it. The reader takes the lines in the same fixed order,
 * cutting values off the front of each, so a change to one side needs the same change on the
 * other. It fills a local record and hands it over only when all it has read is well formed.
 * Messages are kept in rising order of offset because the lookup is a binary search.
 */
#include "reader/formats/bluewave/bw_companion.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/ascii_case.h"
#include "platform/whole_file.h"
#include "reader/shell/message_box.h"

namespace tavrin {

namespace {

// The reader wants this line exactly, so changing it makes it refuse files already written.
constexpr const char* kMark = "Tavrin Blue Wave companion 1";

// A line end or tab inside a value would break the line it is written on.
std::string one_line(std::string s) {
    for (char& ch : s)
        if (ch == '\n' || ch == '\r' || ch == '\t') ch = ' ';
    return s;
}

std::string temporary_name(const std::string& path) {
    size_t dot = path.rfind('.');
    size_t slash = path.find_last_of("\\/");
    // A dot before the last slash belongs to a directory, so DATA.DIR/MAIL has no extension and
    // becomes DATA.DIR/MAIL.$$$.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash) || dot + 1 == path.size())
        return path + ".$$$";
    // The first letter of the extension gives way to a dollar sign: MAIL.ABC becomes MAIL.$BC, in
    // the same directory.
    return path.substr(0, dot + 1) + "$" + path.substr(dot + 2);
}

// Keeps a reference to the text and hands out views into it, so the text must outlive both and
// stay unchanged.
class Lines {
public:
    explicit Lines(const std::string& text) : text_(text) {}
    // False at the end, and for a last line without its line end.
    bool next(std::string_view& line) {
        size_t end = text_.find('\n', at_);
        if (end == std::string::npos) return false;
        line = std::string_view(text_).substr(at_, end - at_);
        // Lines ending in a bare line feed are accepted as well as those with a carriage return.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        at_ = end + 1;
        return true;
    }
    bool at_end() const { return at_ == text_.size(); }

private:
    const std::string& text_;
    size_t at_ = 0;
};

// Takes decimal digits off the front and leaves the rest: "25 7" gives 25 and leaves " 7". With no
// digit, or a value above max, it fails and changes neither argument. Digits past the twentieth
// stay in the text, where the caller's next check refuses them.
bool number(std::string_view& s, uint64_t max, uint64_t& value) {
    size_t i = 0;
    uint64_t v = 0;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9' && i < 20) {
        v = v * 10 + uint64_t(s[i] - '0');
        if (v > max) return false;
        ++i;
    }
    if (i == 0) return false;
    value = v;
    s.remove_prefix(i);
    return true;
}

bool expect(std::string_view& s, char ch) {
    if (s.empty() || s[0] != ch) return false;
    s.remove_prefix(1);
    return true;
}

// "LABEL value"
bool labelled(Lines& lines, const char* label, std::string& value) {
    std::string_view line;
    size_t n = std::strlen(label);
    // The space must follow the label directly, so "Ids 5" does not pass for "Id". An empty value
    // is allowed, as the writer produces one for an empty name.
    if (!lines.next(line) || line.substr(0, n) != label || line.size() < n + 1 || line[n] != ' ') return false;
    value = std::string(line.substr(n + 1));
    return true;
}

bool address_in(std::string_view& s, BwAddress& a) {
    uint64_t z, n, d, p = 0;
    if (!number(s, 0xFFFF, z) || !expect(s, ':') || !number(s, 0xFFFF, n) || !expect(s, '/') ||
        !number(s, 0xFFFF, d))
        return false;
    // The point may be missing and is then 0, but a dot without a number after it is refused.
    if (!s.empty() && s[0] == '.' && (s.remove_prefix(1), !number(s, 0xFFFF, p))) return false;
    a = {uint16_t(z), uint16_t(n), uint16_t(d), uint16_t(p)};
    return true;
}

}  // namespace

std::string format_bw_address(const BwAddress& a) {
    // Four parts of up to five digits and three separators need 23 characters and the closing
    // zero.
    char text[40];
    if (a.point) std::snprintf(text, sizeof text, "%u:%u/%u.%u", a.zone, a.net, a.node, a.point);
    else std::snprintf(text, sizeof text, "%u:%u/%u", a.zone, a.net, a.node);
    return text;
}

bool parse_bw_address(const std::string& text, BwAddress& a) {
    std::string_view s(text);
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    BwAddress got;
    // Text left over after the address makes it invalid, so "1:2/3x" is refused and the caller's
    // address stays untouched.
    if (!address_in(s, got) || !s.empty()) return false;
    a = got;
    return true;
}

const BwCompanionArea* BwCompanion::area_named(const std::string& name) const {
    // The first match wins. The pointer leads into the areas vector and is good only until that
    // vector changes.
    for (const BwCompanionArea& a : areas)
        if (dos::same_ignoring_case(a.name, name)) return &a;
    return nullptr;
}

const BwCompanionMessage* BwCompanion::message_at(uint64_t offset) const {
    auto it = std::lower_bound(messages.begin(), messages.end(), offset,
                               [](const BwCompanionMessage& m, uint64_t o) { return m.offset < o; });
    // The search stops at the first offset not below the one asked for. With blocks at 0 and 500,
    // asking for 300 finds 500, which is not equal, so the answer is none.
    return it != messages.end() && it->offset == offset ? &*it : nullptr;
}

bool write_bw_companion(const std::string& dos_path, const BwCompanion& c) {
    std::string text = std::string(kMark) + "\r\n";
    text += "Id " + c.id + "\r\n";
    text += "Board " + one_line(c.board_name) + "\r\n";
    text += "Login " + one_line(c.login_name) + "\r\n";
    text += "Alias " + one_line(c.alias_name) + "\r\n";
    text += "Address " + format_bw_address(c.address) + "\r\n";
    text += "Lengths " + std::to_string(c.from_to_max) + " " + std::to_string(c.subject_max) + "\r\n";
    text += "Areas " + std::to_string(c.areas.size()) + "\r\n";
    for (const BwCompanionArea& a : c.areas)
        text += one_line(a.number) + "\t" + std::to_string(a.flags) + "\t" + std::to_string(a.network_type) + "\t" +
                one_line(a.echo_tag) + "\t" + one_line(a.name) + "\r\n";
    text += "Messages " + std::to_string(c.messages.size()) + "\r\n";
    text.reserve(text.size() + c.messages.size() * 32);
    for (const BwCompanionMessage& m : c.messages) {
        // A few hundred thousand lines: no printf, one append each.
        char line[96];
        // The longest line has 57 characters: 20 digits of offset, 10 of number, four values of 5,
        // five separators and the line end. A new field must still fit the buffer.
        char* p = line;
        auto number = [&](uint64_t v, char after) {
            char digits[20];
            // Digits come out lowest first and are copied back in reverse: 305 is collected as 5,
            // 0, 3. The loop runs at least once, so zero is written as "0".
            int n = 0;
            do digits[n++] = char('0' + v % 10);
            while ((v /= 10) != 0);
            while (n > 0) *p++ = digits[--n];
            *p++ = after;
        };
        // Offset 1024, number 17, origin 1:234/5 and flags 3 give "1024 17 1:234/5 3".
        number(m.offset, ' ');
        number(m.number, ' ');
        number(m.origin.zone, ':');
        number(m.origin.net, '/');
        number(m.origin.node, ' ');
        number(m.flags, '\r');
        *p++ = '\n';
        text.append(line, size_t(p - line));
    }
    if (dos::write_whole_file(dos_path, temporary_name(dos_path), text)) return true;
    show_error("Error writing to file");
    return false;
}

bool read_bw_companion(const std::string& dos_path, BwCompanion& c, bool messages) {
    std::string bytes;
    if (!dos::read_whole_file(dos_path, bytes)) return false;
    Lines lines(bytes);
    std::string_view line;
    if (!lines.next(line) || line != kMark) return false;
    BwCompanion got;
    std::string value;
    if (!labelled(lines, "Id", got.id) || !valid_bw_id(got.id)) return false;
    if (!labelled(lines, "Board", got.board_name) || !labelled(lines, "Login", got.login_name) ||
        !labelled(lines, "Alias", got.alias_name))
        return false;
    if (!labelled(lines, "Address", value) || !parse_bw_address(value, got.address)) return false;
    if (!labelled(lines, "Lengths", value)) return false;
    std::string_view s(value);
    uint64_t from_to, subject, count;
    if (!number(s, 255, from_to) || !expect(s, ' ') || !number(s, 255, subject) || !s.empty()) return false;
    got.from_to_max = from_to, got.subject_max = subject;

    if (!labelled(lines, "Areas", value)) return false;
    s = value;
    if (!number(s, UINT32_MAX, count) || !s.empty()) return false;
    // Nothing is reserved from the count, so one that is too high simply fails at the first
    // missing line.
    for (uint64_t i = 0; i < count; ++i) {
        if (!lines.next(line)) return false;
        BwCompanionArea a;
        size_t tab = line.find('\t');
        if (tab == std::string_view::npos) return false;
        a.number = std::string(line.substr(0, tab));
        line.remove_prefix(tab + 1);
        uint64_t flags, network;
        if (!number(line, 0xFFFF, flags) || !expect(line, '\t') || !number(line, 255, network) ||
            !expect(line, '\t'))
            return false;
        tab = line.find('\t');
        if (tab == std::string_view::npos) return false;
        a.echo_tag = std::string(line.substr(0, tab));
        // The name is last and takes the rest of the line.
        a.name = std::string(line.substr(tab + 1));
        a.flags = uint16_t(flags);
        a.network_type = uint8_t(network);
        got.areas.push_back(std::move(a));
    }
    if (!labelled(lines, "Messages", value)) return false;
    s = value;
    if (!number(s, UINT32_MAX, count) || !s.empty()) return false;
    // Without messages the reading ends at their count, so damage in the lines after it goes
    // unnoticed and the list stays empty.
    if (messages) {
        // The count comes from the file, so the size of the file limits it: a file of 8,000 bytes
        // reserves at most 1,000 entries, whatever it claims.
        got.messages.reserve(std::min<uint64_t>(count, bytes.size() / 8));
        uint64_t last = 0;
        for (uint64_t i = 0; i < count; ++i) {
            if (!lines.next(line)) return false;
            BwCompanionMessage m;
            uint64_t offset, board_number, flags;
            if (!number(line, UINT64_MAX / 10, offset) || !expect(line, ' ') ||
                !number(line, UINT32_MAX, board_number) || !expect(line, ' ') || !address_in(line, m.origin) ||
                !expect(line, ' ') || !number(line, 0xFFFF, flags) || !line.empty())
                return false;
            // The lookup by offset needs them in order, as the converter writes them.
            if (i > 0 && offset <= last) return false;
            last = offset;
            m.offset = offset;
            m.number = uint32_t(board_number);
            m.flags = uint16_t(flags);
            got.messages.push_back(m);
        }
        // Catches a count that is too low, which would otherwise drop the remaining messages
        // silently.
        if (!lines.at_end()) return false;
    }
    c = std::move(got);
    return true;
}

}  // namespace tavrin
