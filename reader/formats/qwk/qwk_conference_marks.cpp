/*
 * Keeps requests to join or drop conferences in a small text file beside the Mail file, then turns
 * them into messages for the board. Marking an area looks its name up in the companion's
 * conference list, checks that the board takes such a request, and rewrites the marks file.
 * Packing passes the marks to control_messages, which checks them again against the companion it
 * is given. Nothing is held in memory between calls, so the two files are the only state.
 */
#include "reader/formats/qwk/qwk_conference_marks.h"

#include <algorithm>
#include <cstdio>

#include "platform/ascii_case.h"
#include "platform/whole_file.h"
#include "reader/formats/qwk/qwk_area_names.h"
#include "reader/formats/qwk/qwk_door.h"
#include "reader/formats/qwk/qwk_lines.h"
#include "reader/shell/message_box.h"

namespace tavrin {

namespace {

constexpr const char* kNoControl = "This board takes no message to join or drop a conference";

// The place just after the first dot of the base name, or npos. Dots in a directory part do not
// count: "C:\MAIL\19900315.qvm" has its base at 8 and its dot at 16, so this gives 17.
size_t extension_at(const std::string& path) {
    size_t base = path.find_last_of("\\/:");
    base = base == std::string::npos ? 0 : base + 1;
    size_t dot = path.find('.', base);
    return dot == std::string::npos ? std::string::npos : dot + 1;
}

// The conference an area name stands for in the companion's list.
const QwkConference* conference_of(const QwkCompanion& c, const std::vector<std::string>& names,
                                   const std::string& area) {
    // The names are matched to conferences by place alone, so `names` must come from this same
    // list, in its order. The pointer returned points into `c` and lives no longer than it.
    for (size_t i = 0; i < names.size() && i < c.conferences.size(); ++i)
        if (dos::same_ignoring_case(names[i], area)) return &c.conferences[i];
    return nullptr;
}

std::string counted(size_t n, const char* what) {
    return std::to_string(n) + (n == 1 ? " conference to " : " conferences to ") + what;
}

}  // namespace

std::string conference_marks_name(const std::string& mail_file_name) {
    size_t ext = extension_at(mail_file_name);
    // Only a three-character extension has a middle letter to change; an empty name reads back as
    // no marks.
    if (ext == std::string::npos || mail_file_name.size() - ext != 3) return "";
    std::string name = mail_file_name;
    name[ext + 1] = (name[ext + 1] >= 'A' && name[ext + 1] <= 'Z') ? 'J' : 'j';
    return name;
}

std::vector<ConferenceMark> read_conference_marks(const std::string& dos_path) {
    std::vector<ConferenceMark> marks;
    if (dos_path.empty()) return marks;
    dos::FilePtr f = dos::open_file(dos_path, "rb");
    if (!f) return marks;
    std::string line;
    // The cap on lines is above the 65536 possible conference numbers, so a full list fits, yet a
    // damaged file cannot hold the loop for long.
    for (int n = 0; n < 70000 && read_qwk_line(*f, line, 16); ++n) {
        if (line.size() < 3 || (line[0] != '+' && line[0] != '-') || line[1] != ' ') continue;
        unsigned long v = 0;
        size_t i = 2;
        // At most six digits are taken, so `v` cannot overflow. A seventh digit or a stray
        // character leaves `i` short of the end and the line is passed over, as is "+ 65536".
        for (; i < line.size() && i < 8 && line[i] >= '0' && line[i] <= '9'; ++i) v = v * 10 + unsigned(line[i] - '0');
        if (i != line.size() || v > 0xFFFF) continue;
        auto same = [&](const ConferenceMark& m) { return m.conference == v; };
        // The last line for a conference wins: "+ 5" and later "- 5" leave one mark, to drop.
        marks.erase(std::remove_if(marks.begin(), marks.end(), same), marks.end());
        marks.push_back({uint16_t(v), line[0] == '+'});
    }
    return marks;
}

bool write_conference_marks(const std::string& dos_path, const std::vector<ConferenceMark>& marks) {
    if (marks.empty()) {
        if (dos::exists(dos_path)) dos::remove_file(dos_path);
        return true;
    }
    std::string text;
    for (const ConferenceMark& m : marks) text += std::string(m.join ? "+ " : "- ") + std::to_string(m.conference) + "\r\n";
    std::string temp = dos_path;
    temp[extension_at(temp)] = '$';  // no pattern of the reader matches it
    if (dos::write_whole_file(dos_path, temp, text)) return true;
    show_error("Error writing to file");
    return false;
}

void qwk_offered_areas(dos::File& mail_file, std::vector<std::string>& names) {
    QwkCompanion c;
    // When the companion cannot be read, `names` stays as the caller gave it.
    if (read_qwk_companion(qwk_companion_name(mail_file.name()), c)) names = qwk_area_names(c.conferences);
}

void qwk_conference_marks(dos::File& mail_file, std::vector<std::pair<std::string, int>>& out) {
    QwkCompanion c;
    if (!read_qwk_companion(qwk_companion_name(mail_file.name()), c)) return;
    std::vector<std::string> names = qwk_area_names(c.conferences);
    // A mark whose number is not in the list adds nothing here, though it stays in the file.
    for (const ConferenceMark& m : read_conference_marks(conference_marks_name(mail_file.name())))
        for (size_t i = 0; i < c.conferences.size() && i < names.size(); ++i)
            if (c.conferences[i].number == m.conference) out.emplace_back(names[i], m.join ? 1 : -1);
}

// A positive `mark` asks to join, a negative one to drop, and 0 takes back an earlier request.
bool qwk_mark_conference(dos::File& mail_file, const std::string& area_name, int mark) {
    QwkCompanion c;
    const std::string companion_name = qwk_companion_name(mail_file.name());
    if (!read_qwk_companion(companion_name, c)) {
        show_error("Cannot open " + companion_name);
        return false;
    }
    std::vector<std::string> names = qwk_area_names(c.conferences);
    const QwkConference* conf = conference_of(c, names, area_name);
    if (!conf) {
        show_error("Area " + area_name.substr(0, 60) + " is not on the board");
        return false;
    }
    std::string to;
    // Taking a mark back skips this check, so it works even where the board accepts no requests.
    // The address in `to` is not kept; control_messages asks for it again.
    if (mark != 0 && !qwk_control_target(c.door, mark > 0, to)) {
        show_error(kNoControl);
        return false;
    }
    const std::string path = conference_marks_name(mail_file.name());
    std::vector<ConferenceMark> marks = read_conference_marks(path);
    // The old mark goes first, so a change from join to drop leaves one entry. Clearing the last
    // mark leaves an empty list, which removes the file.
    marks.erase(std::remove_if(marks.begin(), marks.end(),
                               [&](const ConferenceMark& m) { return m.conference == conf->number; }),
                marks.end());
    if (mark != 0) marks.push_back({conf->number, mark > 0});
    return write_conference_marks(path, marks);
}

std::vector<RepMessage> control_messages(const QwkCompanion& c, const std::vector<ConferenceMark>& marks,
                                         const std::string& from, std::string& report) {
    std::vector<RepMessage> out;
    size_t joins = 0, drops = 0;
    report.clear();
    // Taken once, so messages made in one call bear the same date even across midnight.
    dos::Date d = dos::today();
    for (const ConferenceMark& m : marks) {
        // This comes before the look at the door, so a conference that has gone is reported even
        // when the board takes no requests.
        bool listed = std::any_of(c.conferences.begin(), c.conferences.end(),
                                  [&](const QwkConference& conf) { return conf.number == m.conference; });
        std::string to;
        if (!listed) {
            show_error("Conference " + std::to_string(m.conference) + " is no longer on the board: not asked");
            continue;
        }
        if (!qwk_control_target(c.door, m.join, to)) continue;  // the board takes none: asked for nothing
        RepMessage r;
        r.conference = m.conference;
        r.to = to;
        r.from = from;
        r.subject = m.join ? "ADD" : "DROP";
        r.written = {d.year, d.month, d.day, 0, 0, 0};
        r.lines = {""};
        out.push_back(std::move(r));
        // Counted only once the message is made, so marks passed over are not in the report.
        ++(m.join ? joins : drops);
    }
    // One join and two drops give "1 conference to join, 2 to drop"; with neither, the report
    // stays empty.
    if (joins && drops) report = counted(joins, "join") + ", " + std::to_string(drops) + " to drop";
    else if (joins) report = counted(joins, "join");
    else if (drops) report = counted(drops, "drop");
    return out;
}

}  // namespace tavrin
