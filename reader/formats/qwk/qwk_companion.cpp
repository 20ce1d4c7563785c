/*
 * Keeps what a QWK packet says beyond its messages in a small text file beside the Mail file, and
 * reads it back. The writer puts a mark, the id, the counted conferences and the counted numbers
 * in fixed order, then optional labelled lines; the reader demands the first part exactly and
 * passes over labelled lines it does not know. So new facts can be added as further lines at the
 * end, while a change to the fixed part would make the file unreadable to this reader.
 * read_qwk_companion remembers the last file read, going by dos::listing_moment.
 */
#include "reader/formats/qwk/qwk_companion.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/dos.h"
#include "platform/whole_file.h"
#include "reader/shell/message_box.h"

namespace tavrin {

namespace {

constexpr const char* kMark = "Tavrin QWK companion 1";
constexpr uint32_t kMaxCount = 0xFFFFFFFFu;

// The index just after the first dot of the base name, so dots in directory names do not count.
size_t extension_at(const std::string& path) {
    size_t base = path.find_last_of("\\/:");
    base = base == std::string::npos ? 0 : base + 1;
    size_t dot = path.find('.', base);
    return dot == std::string::npos ? std::string::npos : dot + 1;
}

// The same name with '$' for the extension's first letter: no pattern of
// the reader matches it, and it stays in the target's directory.
std::string temporary_name(const std::string& path) {
    // 19900315.qcm gives 19900315.$cm; a name without an extension, or ending in its dot, gets
    // ".$$$" added.
    size_t ext = extension_at(path);
    if (ext == std::string::npos || ext == path.size()) return path + ".$$$";
    return path.substr(0, ext) + "$" + path.substr(ext + 1);
}

bool read_line(dos::File& f, std::string& line) {
    char buf[512];
    line.clear();
    // A line longer than the buffer comes in several gets calls, joined until the LF appears. At a
    // clean end of file line is left empty, which read_companion_file relies on.
    while (f.gets(buf, sizeof buf)) {
        line += buf;
        if (!line.empty() && line.back() == '\n') {
            line.pop_back();
            return true;
        }
    }
    return false;  // a line cut by the end of the file is damage too
}

bool parse_number(const char* s, const char** end, uint32_t max, uint32_t& value) {
    // Ten digits at most are taken, so v cannot overflow 64 bits; an eleventh digit or a value
    // over max is refused. 4294967295 passes as a count, 4294967296 does not.
    uint64_t v = 0;
    const char* p = s;
    while (*p >= '0' && *p <= '9' && p - s < 10) v = v * 10 + uint64_t(*p++ - '0');
    if (p == s || (*p >= '0' && *p <= '9') || v > max) return false;
    value = uint32_t(v);
    *end = p;
    return true;
}

// "LABEL COUNT", the count not trusted for anything but the lines to read.
bool read_count(dos::File& f, const char* label, uint32_t& count) {
    std::string line;
    size_t n = std::strlen(label);
    if (!read_line(f, line) || line.compare(0, n, label) != 0 || line.size() <= n || line[n] != ' ') return false;
    const char* end;
    return parse_number(line.c_str() + n + 1, &end, kMaxCount, count) && *end == 0;
}

}  // namespace

bool QwkCompanion::is_private(uint64_t block_offset) const {
    // Needs private_blocks in ascending order; whoever fills the list without reading a file must
    // see to that.
    return std::binary_search(private_blocks.begin(), private_blocks.end(), block_offset);
}

bool valid_qwk_id(const std::string& id) {
    if (id.empty() || id.size() > 8 || !((id[0] >= 'A' && id[0] <= 'Z') || (id[0] >= 'a' && id[0] <= 'z')))
        return false;
    for (unsigned char ch : id) {
        bool alnum = (ch >= '0' && ch <= '9') || (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z');
        if (!alnum && !std::strchr("_-$!#%&'()@^{}~", ch)) return false;
    }
    return true;
}

std::string qwk_companion_name(const std::string& mail_file_name) {
    size_t ext = extension_at(mail_file_name);
    // Only a three-letter extension has its second letter changed, in the same case: 19900315.QVM
    // gives 19900315.QCM. "mail" and "mail.x" both give "mail.qc".
    if (ext == std::string::npos || mail_file_name.size() - ext != 3) {
        return mail_file_name.substr(0, ext == std::string::npos ? mail_file_name.size() : ext - 1) + ".qc";
    }
    std::string name = mail_file_name;
    name[ext + 1] = (name[ext + 1] >= 'A' && name[ext + 1] <= 'Z') ? 'C' : 'c';
    return name;
}

bool write_qwk_companion(const std::string& dos_path, const QwkCompanion& c) {
    std::string text = std::string(kMark) + "\r\nId " + c.id + "\r\nConferences " +
                       std::to_string(c.conferences.size()) + "\r\n";
    for (const QwkConference& conf : c.conferences) {
        // A line end inside a name would end its line early.
        std::string name = conf.name;
        for (char& ch : name)
            if (ch == '\n' || ch == '\r') ch = ' ';
        text += std::to_string(conf.number) + " " + name + "\r\n";
    }
    text += "Numbers " + std::to_string(c.numbers.size()) + "\r\n";
    text.reserve(text.size() + c.numbers.size() * 9);
    char digits[16];
    for (uint32_t n : c.numbers) {
        int len = std::snprintf(digits, sizeof digits, "%lu\r\n", static_cast<unsigned long>(n));
        text.append(digits, size_t(len));
    }
    if (!c.damaged_packet.empty())
        text += "Damaged " + std::to_string(c.damaged_size) + " " + c.damaged_packet + "\r\n";
    if (!c.board_name.empty()) text += "Board " + c.board_name + "\r\n";
    // A line an older reader passes over: "Door ADD DROP NAME", each type 0 or 1.
    if (c.door.present)
        text += std::string("Door ") + (c.door.add ? "1 " : "0 ") + (c.door.drop ? "1" : "0") +
                (c.door.control_name.empty() ? "" : " " + c.door.control_name) + "\r\n";
    // One line "Private OFFSET" for each message sent as private.
    for (uint64_t at : c.private_blocks) {
        char entry[40];
        int len = std::snprintf(entry, sizeof entry, "Private %llu\r\n", static_cast<unsigned long long>(at));
        text.append(entry, size_t(len));
    }
    if (dos::write_whole_file(dos_path, temporary_name(dos_path), text)) return true;
    show_error("Error writing to file");
    return false;
}

namespace {

bool read_companion_file(const std::string& dos_path, QwkCompanion& c) {
    // Text mode matters: read_line takes off only the LF, so a CR left on the line would make the
    // comparison with the mark fail.
    dos::FilePtr f = dos::open_file(dos_path, "rt");
    if (!f) return false;
    // Filled aside and moved out at the end, so c is untouched when the file turns out damaged.
    QwkCompanion got;
    std::string line;
    if (!read_line(*f, line) || line != kMark) return false;
    if (!read_line(*f, line) || line.compare(0, 3, "Id ") != 0) return false;
    got.id = line.substr(3);
    if (!valid_qwk_id(got.id)) return false;

    uint32_t count;
    if (!read_count(*f, "Conferences", count)) return false;
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t number;
        const char* end;
        // The limit of 0xFFFF keeps the narrowing to uint16_t from losing anything. The name is
        // all that follows the first blank, and may hold blanks or be empty.
        if (!read_line(*f, line) || !parse_number(line.c_str(), &end, 0xFFFF, number) || *end != ' ') return false;
        got.conferences.push_back({uint16_t(number), std::string(end + 1)});
    }
    if (!read_count(*f, "Numbers", count)) return false;
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t number;
        const char* end;
        if (!read_line(*f, line) || !parse_number(line.c_str(), &end, kMaxCount, number) || *end != 0) return false;
        got.numbers.push_back(number);
    }
    // These lines may come in any order or not at all, and one that is badly formed is passed
    // over, not taken as damage.
    while (read_line(*f, line)) {
        const char* end;
        uint32_t size;
        if (line.compare(0, 8, "Damaged ") == 0 && parse_number(line.c_str() + 8, &end, kMaxCount, size) &&
            *end == ' ' && end[1]) {
            got.damaged_size = size;
            got.damaged_packet = end + 1;
        } else if (line.compare(0, 6, "Board ") == 0) {
            got.board_name = line.substr(6);
        } else if (line.compare(0, 8, "Private ") == 0 && parse_number(line.c_str() + 8, &end, kMaxCount, size) &&
                   *end == 0) {
            got.private_blocks.push_back(size);
        }
        // "Door 1 0 CTRL" means add yes, drop no, with the control name from column 9; at just
        // eight characters there is no control name.
        if (line.size() >= 8 && line.compare(0, 5, "Door ") == 0 && (line[5] == '0' || line[5] == '1') &&
            line[6] == ' ' && (line[7] == '0' || line[7] == '1') && (line.size() == 8 || line[8] == ' ')) {
            got.door.present = true;
            got.door.add = line[5] == '1';
            got.door.drop = line[7] == '1';
            got.door.control_name = line.size() > 9 ? line.substr(9) : "";
        }
    }
    // The last read_line left line empty at a clean end; anything in it is a final line cut short,
    // and the whole file is refused.
    if (!line.empty() || f->error()) return false;
    // Written in order, but the lookup must not depend on it.
    std::sort(got.private_blocks.begin(), got.private_blocks.end());
    c = std::move(got);
    return true;
}

// The companion last read: an open reads it for several of its steps, and
// nothing changes it in between.
struct Remembered {
    uint64_t moment = 0;
    std::string path;
    // A missing or damaged file is remembered too, and not tried again in the same moment.
    bool read = false;
    QwkCompanion companion;
};

}  // namespace

bool read_qwk_companion(const std::string& dos_path, QwkCompanion& c) {
    static Remembered r;
    uint64_t moment = dos::listing_moment();
    // At moment 0 nothing is remembered, so the 0 that r.moment starts with cannot pass for a
    // match.
    if (moment == 0) return read_companion_file(dos_path, c);
    if (r.moment != moment || r.path != dos_path) {
        r.companion = QwkCompanion{};
        r.read = read_companion_file(dos_path, r.companion);
        r.moment = moment;
        r.path = dos_path;
    }
    if (r.read) c = r.companion;
    return r.read;
}

}  // namespace tavrin
