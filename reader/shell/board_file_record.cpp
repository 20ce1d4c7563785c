/*
 * Reads and writes the small text record of which unpack brought which file: a mark line, an
 * "Unpack" line with the latest number, then one line an entry. Reading stops with an empty record
 * when either of the first two lines is wrong, but only skips a bad entry line. What is read thus
 * keeps two rules: no entry is newer than the latest unpack, and no name occurs twice.
 */
#include "reader/shell/board_file_record.h"

#include <cstring>
#include <iterator>

#include "platform/ascii_case.h"
#include "platform/dos.h"
#include "platform/whole_file.h"
#include "reader/shell/message_box.h"

namespace tavrin {

namespace {

constexpr const char* kMark = "Tavrin board files 1";
// "*.$??" and "tavrin.*": neither a packet's file nor one the reader lists.
constexpr const char* kTemporary = "tavrin.$rd";
// An entry is a number, a role and an 8.3 name: anything longer is damage.
constexpr size_t kLineMax = 64;

// Indexed by BoardFileRole for writing and searched for reading, so the words must stand in the
// order of the enumerators.
constexpr const char* kRoleWords[] = {"-", "Welcome", "News", "Goodbye", "Screen4", "Screen5"};
static_assert(std::size(kRoleWords) == size_t(BoardFileRole::Screen5) + 1);

bool read_line(dos::File& f, std::string& line) {
    line.clear();
    int ch = f.getc();
    if (ch == EOF) return false;
    // Keeps up to 65 characters, one over the limit, so that parse_entry can tell a line that is
    // too long from one that just fits.
    for (; ch != EOF && ch != '\n'; ch = f.getc())
        if (line.size() <= kLineMax) line.push_back(char(ch));
    return true;
}

// Digits only, 1 to kBoardFileUnpackMax.
bool parse_unpack(const std::string& text, uint32_t& value) {
    if (text.empty() || text.size() > 9) return false;
    uint64_t v = 0;
    for (char ch : text) {
        if (ch < '0' || ch > '9') return false;
        v = v * 10 + uint64_t(ch - '0');
    }
    if (v == 0 || v > kBoardFileUnpackMax) return false;
    value = uint32_t(v);
    return true;
}

// For "12 News NEWS.TXT" the blanks are at 2 and 7, giving unpack 12, role "News" and the rest as
// the name. `e` may be partly filled when this returns false.
bool parse_entry(const std::string& line, BoardFileEntry& e) {
    if (line.size() > kLineMax) return false;
    size_t a = line.find(' ');
    size_t b = a == std::string::npos ? a : line.find(' ', a + 1);
    if (b == std::string::npos || !parse_unpack(line.substr(0, a), e.unpack)) return false;
    std::string role = line.substr(a + 1, b - a - 1);
    bool known = false;
    for (size_t i = 0; i < std::size(kRoleWords); ++i)
        if (role == kRoleWords[i]) {
            e.role = BoardFileRole(i);
            known = true;
        }
    e.name = line.substr(b + 1);
    return known && dos::is_8_3_name(e.name) && e.name.find('/') == std::string::npos;
}

}  // namespace

const BoardFileEntry* BoardFileRecord::find(const std::string& name) const {
    for (const BoardFileEntry& e : entries)
        if (dos::same_ignoring_case(e.name, name)) return &e;
    return nullptr;
}

BoardFileRecord read_board_file_record() {
    BoardFileRecord record;
    dos::FilePtr f = dos::open_file(kBoardFileRecord, "rt");
    std::string line;
    if (!f || !read_line(*f, line) || line != kMark) return record;
    if (!read_line(*f, line) || line.compare(0, 7, "Unpack ") != 0 ||
        !parse_unpack(line.substr(7), record.last_unpack))
        return record;
    while (read_line(*f, line)) {
        BoardFileEntry e;
        // One entry a name: a second would only repeat or contradict the first.
        if (parse_entry(line, e) && e.unpack <= record.last_unpack && !record.find(e.name))
            record.entries.push_back(std::move(e));
    }
    return record;
}

bool write_board_file_record(const BoardFileRecord& record) {
    std::string text = std::string(kMark) + "\r\nUnpack " + std::to_string(record.last_unpack) + "\r\n";
    for (const BoardFileEntry& e : record.entries)
        text += std::to_string(e.unpack) + " " + kRoleWords[size_t(e.role)] + " " + e.name + "\r\n";
    if (dos::write_whole_file(kBoardFileRecord, kTemporary, text)) return true;
    show_error("Error writing to file");
    return false;
}

}  // namespace tavrin
