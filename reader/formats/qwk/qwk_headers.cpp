/*
 * Reads the long header fields into a map keyed by record offset, and converts UTF-8 text to the
 * PC code page. Bracketed hexadecimal headings choose the map entry that the lines after them
 * fill. The two jobs are separate: fields are stored as read, and the `utf8` flag only records
 * that they need utf8_to_cp437.
 */
#include "reader/formats/qwk/qwk_headers.h"

#include "platform/ascii_case.h"
#include "platform/cp437.h"
#include "platform/dos.h"
#include "reader/formats/qwk/qwk_lines.h"

namespace tavrin {

namespace {

bool parse_hex(const std::string& s, uint64_t& value) {
    // Twelve hex digits are 48 bits, so the sum below cannot overflow.
    if (s.empty() || s.size() > 12) return false;
    uint64_t v = 0;
    for (char ch : s) {
        int d = (ch >= '0' && ch <= '9') ? ch - '0' : (ch >= 'a' && ch <= 'f') ? ch - 'a' + 10
              : (ch >= 'A' && ch <= 'F') ? ch - 'A' + 10 : -1;
        if (d < 0) return false;
        v = v * 16 + uint64_t(d);
    }
    value = v;
    return true;
}

}  // namespace

QwkLongHeaders read_qwk_headers(const std::string& dos_path) {
    QwkLongHeaders headers;
    dos::FilePtr f = dos::open_file(dos_path, "rb");
    if (!f) return headers;
    // Stays valid while the map grows, since unordered_map does not move its elements on a rehash.
    QwkLongHeader* section = nullptr;
    std::string line;
    while (read_qwk_line(*f, line)) {
        std::string t = trimmed(line);
        if (t.empty() || t[0] == ';') continue;
        if (t[0] == '[') {
            uint64_t offset;
            // "[1F80]" selects offset 8064, and a repeated offset goes on filling the same entry.
            // A bad heading sets null, so its lines are skipped instead of landing in the section
            // before.
            section = t.back() == ']' && parse_hex(t.substr(1, t.size() - 2), offset) ? &headers[offset] : nullptr;
            continue;
        }
        if (!section) continue;
        // Both "Key: value" and "Key=value" are written by boards.
        size_t sep = t.find_first_of(":=");
        // The first separator splits the line, so "Subject: a=b" keeps "a=b" whole.
        if (sep == std::string::npos) continue;
        std::string key = trimmed(t.substr(0, sep));
        std::string value = trimmed(t.substr(sep + 1));
        if (dos::same_ignoring_case(key, "To")) section->to = value;
        else if (dos::same_ignoring_case(key, "From")) section->from = value;
        // Synchronet names the sender twice; "From" wins where both are given.
        else if (dos::same_ignoring_case(key, "Sender")) section->sender = value;
        else if (dos::same_ignoring_case(key, "Subject")) section->subject = value;
        else if (dos::same_ignoring_case(key, "Utf8")) section->utf8 = dos::same_ignoring_case(value, "true");
    }
    return headers;
}

std::string utf8_to_cp437(const char* text, size_t length) {
    std::string out;
    out.reserve(length);
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
    const unsigned char* end = p + length;
    while (p < end) {
        unsigned char c = *p++;
        if (c < 0x80) {
            out.push_back(char(c));
            continue;
        }
        // Continuation bytes to expect; -1 marks a stray one in the lead position.
        int more = c >= 0xF0 && c < 0xF8 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : -1;
        if (more < 0 || c >= 0xF8) {
            out.push_back('?');
            continue;
        }
        // The mask keeps the lead byte's payload: for C3 A9, C3 & 1F is 3, then 3 * 64 + 29 hex
        // gives E9 hex.
        char32_t cp = c & (0x3F >> more);
        int i = 0;
        // Stops before a byte that continues nothing, so that byte is decoded afresh: C3 followed
        // by "A" gives "?A".
        for (; i < more && p < end && (*p & 0xC0) == 0x80; ++i) cp = (cp << 6) | (*p++ & 0x3F);
        std::optional<uint8_t> pc = i == more ? cp437::from_unicode(cp) : std::nullopt;
        // Control characters are not text here, whatever the PC shows for them.
        out.push_back(pc && *pc >= 0x20 ? char(*pc) : '?');
    }
    return out;
}

}  // namespace tavrin
