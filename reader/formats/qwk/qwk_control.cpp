#include "reader/formats/qwk/qwk_control.h"

#include <algorithm>
#include <cstdint>

#include "platform/dos.h"
#include "reader/formats/packet_work.h"
#include "reader/formats/qwk/qwk_lines.h"
#include "reader/mail/message_labels.h"
#include "reader/shell/message_box.h"

namespace tavrin {

namespace {

// Longer than any 8.3 name with blanks around it: such a line was cut and names nothing.
constexpr size_t kDisplayLineMax = 64;

// A decimal number and nothing else but blanks around it.
bool whole_number(const std::string& text, uint32_t max, uint32_t& value) {
    std::string t = trimmed(text);
    if (t.empty() || t.size() > 9) return false;
    uint32_t v = 0;
    for (char ch : t) {
        if (ch < '0' || ch > '9') return false;
        v = v * 10 + uint32_t(ch - '0');
    }
    if (v > max) return false;
    value = v;
    return true;
}

// "MM-DD-YYYY,HH:MM:SS"; some boards write the year in two digits.
bool parse_packet_date(const std::string& line, QwkControl& c) {
    std::string t = trimmed(line);
    size_t comma = t.find(',');
    if (comma == std::string::npos) return false;
    auto three = [](const std::string& s, const char* seps, uint32_t v[3]) {
        size_t start = 0;
        for (int i = 0; i < 3; ++i) {
            size_t end = i < 2 ? s.find_first_of(seps, start) : s.size();
            if (end == std::string::npos || !whole_number(s.substr(start, end - start), 9999, v[i])) return false;
            start = end + 1;
        }
        return true;
    };
    uint32_t d[3], h[3];
    if (!three(t.substr(0, comma), "-/", d) || !three(t.substr(comma + 1), ":", h)) return false;
    if (d[0] < 1 || d[0] > 12 || d[1] < 1 || d[1] > 31 || h[0] > 23 || h[1] > 59 || h[2] > 59) return false;
    uint32_t year = d[2];
    if (year < 100) year += year < 70 ? 2000 : 1900;
    if (year < 1970 || year > 2069) return false;  // beyond what a Date key holds
    c.month = int(d[0]), c.day = int(d[1]), c.year = int(year);
    c.hour = int(h[0]), c.minute = int(h[1]), c.second = int(h[2]);
    return true;
}

bool parse_control(dos::File& f, QwkControl& c) {
    std::string line;
    if (!read_qwk_line(f, line)) return false;
    c.board_name = qwk_field_value(line.data(), line.size(), kBoardNameMax);
    for (int i = 0; i < 3; ++i)  // place, phone, sysop
        if (!read_qwk_line(f, line)) return false;
    if (!read_qwk_line(f, line)) return false;
    size_t comma = line.find(',');
    if (comma == std::string::npos) return false;
    c.id = trimmed(line.substr(comma + 1));
    if (!valid_qwk_id(c.id)) return false;
    if (!read_qwk_line(f, line) || !parse_packet_date(line, c)) return false;
    if (!read_qwk_line(f, line)) return false;
    c.user = qwk_field_value(line.data(), line.size(), kNameMax);
    // "For " with nothing after it trims to a line the header reader refuses.
    if (c.user.empty()) return false;
    // The menu name and a number nobody relies on; then the packet's message
    // count, often 0, only ever a hint of how much a damaged packet held.
    for (int i = 0; i < 3; ++i)
        if (!read_qwk_line(f, line)) return false;
    if (!whole_number(line, UINT32_MAX / 2, c.message_count)) c.message_count = 0;
    uint32_t highest;
    if (!read_qwk_line(f, line) || !whole_number(line, UINT16_MAX, highest)) return false;
    // The count only bounds the loop: each pair must be there to be kept.
    for (uint32_t i = 0; i <= highest; ++i) {
        uint32_t number;
        if (!read_qwk_line(f, line) || !whole_number(line, UINT16_MAX, number)) return false;
        if (!read_qwk_line(f, line)) return false;
        std::string name = qwk_field_value(line.data(), line.size(), kNameMax);
        // An empty "   Area: " value would trim to a line that is no label.
        if (name.empty()) name = "Conference " + std::to_string(number);
        c.conferences.push_back({uint16_t(number), name});
    }
    // Optional, and old boards stop after the conferences: a missing line
    // names no file, it does not damage the packet.
    for (std::string* name : {&c.welcome_file, &c.news_file, &c.goodbye_file}) {
        if (!read_qwk_line(f, line, kDisplayLineMax)) break;
        *name = qwk_display_file_name(line);
    }
    return true;
}

}  // namespace

std::string qwk_display_file_name(const std::string& line) {
    if (line.size() >= kDisplayLineMax) return "";
    return display_file_name(qwk_field_value(line.data(), line.size(), kDisplayLineMax));
}

std::string qwk_field_value(const char* text, size_t length, size_t max) {
    size_t b = 0, e = length;
    auto blank = [](char ch) { return uint8_t(ch) <= ' '; };
    while (b < e && blank(text[b])) ++b;
    while (e > b && blank(text[e - 1])) --e;
    std::string value(text + b, std::min(e - b, max));
    for (char& ch : value)
        if (uint8_t(ch) < ' ') ch = ' ';
    while (!value.empty() && value.back() == ' ') value.pop_back();
    return value;
}

bool read_qwk_control(const std::string& dos_path, const std::string& packet, QwkControl& control) {
    dos::FilePtr f = dos::open_file(dos_path, "rb");
    if (!f) {
        show_error("Cannot open CONTROL.DAT of " + packet);
        return false;
    }
    control = QwkControl{};
    if (parse_control(*f, control)) return true;
    show_error("CONTROL.DAT of " + packet + " is damaged");
    return false;
}

}  // namespace tavrin
