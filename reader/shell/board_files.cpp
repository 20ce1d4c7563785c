/*
 * Finds the board's files in the current directory, tells what a packet brought and runs the
 * window where files are viewed or deleted. The directory and the record file are joined by name
 * in board_files(), which gives each file a kind, a title and its unpack number, then sorts.
 * Around an unpack the calls have an order: board_file_marks() before it, note_unpacked_files()
 * once the files are in place, then brought_message() with the earlier marks. No list is kept
 * between calls: the disk is read afresh, and deleting a file also takes its entry out of the
 * record.
 */
#include "reader/shell/board_files.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <utility>

#include "platform/ascii_case.h"
#include "platform/dos.h"
#include "platform/file_time.h"
#include "platform/keys.h"
#include "platform/window_kit.h"
#include "reader/reading/picture_view.h"
#include "reader/shell/board_file_record.h"
#include "reader/shell/configuration.h"
#include "reader/shell/message_box.h"
#include "reader/shell/screen_layout.h"
#include "reader/shell/screen_windows.h"
#include "reader/shell/selection_list.h"

namespace tavrin {

namespace {

constexpr const char* kTitle = " Board files ";
constexpr const char* kHeading = "  File            Name             Size  Date";
constexpr const char* kNone = "No board files here";

std::string upper(const std::string& s) {
    std::string u = s;
    for (char& c : u) c = char(std::toupper(static_cast<unsigned char>(c)));
    return u;
}

// NAME or NAME.EXT.
bool named(const std::string& u, const char* base) {
    // `u` must already be in capitals. For "NEWS", both "NEWS" and "NEWS.TXT" match; "NEWSLTR.TXT"
    // does not, having no dot at position 4, nor does "NEWS." with nothing after the dot.
    std::string b = base;
    return u == b || (u.size() > b.size() + 1 && u.compare(0, b.size(), b) == 0 && u[b.size()] == '.');
}

BoardFileKind kind_of_name(const std::string& name) {
    std::string u = upper(name);
    if (named(u, "WELCOME")) return BoardFileKind::Welcome;
    if (named(u, "NEWS")) return BoardFileKind::News;
    if (named(u, "GOODBYE")) return BoardFileKind::Goodbye;
    if (u == "NEWFILES.DAT") return BoardFileKind::NewFiles;
    if (u == "SESSION.TXT") return BoardFileKind::Session;
    // BLT-x or BLT-x.y, x a number.
    if (u.size() > 4 && u.compare(0, 4, "BLT-") == 0 && std::isdigit(static_cast<unsigned char>(u[4])))
        return BoardFileKind::Bulletin;
    return BoardFileKind::None;
}

// Named gives None, as such a role says nothing of the kind; board_files() then goes by the name
// instead.
BoardFileKind kind_of_role(BoardFileRole role) {
    switch (role) {
        case BoardFileRole::Welcome: return BoardFileKind::Welcome;
        case BoardFileRole::News: return BoardFileKind::News;
        case BoardFileRole::Goodbye: return BoardFileKind::Goodbye;
        case BoardFileRole::Screen4: return BoardFileKind::Screen4;
        case BoardFileRole::Screen5: return BoardFileKind::Screen5;
        case BoardFileRole::Named: break;
    }
    return BoardFileKind::None;
}

std::string title_of(BoardFileKind kind, const std::string& name) {
    switch (kind) {
        case BoardFileKind::Welcome: return "Welcome";
        case BoardFileKind::News: return "News";
        case BoardFileKind::Goodbye: return "Goodbye";
        case BoardFileKind::Screen4: return "Board screen 4";
        case BoardFileKind::Screen5: return "Board screen 5";
        case BoardFileKind::NewFiles: return "New files";
        case BoardFileKind::Session: return "Session";
        // The kind Bulletin comes only from kind_of_name(), which has checked for "BLT-" and a
        // digit, so there is something after position 4: "BLT-3.1" becomes "Bulletin 3.1".
        case BoardFileKind::Bulletin: return "Bulletin " + name.substr(4);
        case BoardFileKind::None: break;
    }
    return "";
}

// The numbers of "BLT-x.y", so that bulletin 10 comes after bulletin 9;
// digits past nine count as the largest number.
void bulletin_numbers(const std::string& name, uint64_t& x, uint64_t& y) {
    // Reads digits from `at` and leaves it on the first character that is not one, where the
    // caller looks for the dot. No digits give 0.
    auto number = [&](size_t& at) {
        uint64_t v = 0;
        size_t digits = 0;
        for (; at < name.size() && std::isdigit(static_cast<unsigned char>(name[at])); ++at, ++digits)
            v = digits < 9 ? v * 10 + uint64_t(name[at] - '0') : UINT64_MAX;
        return v;
    };
    size_t at = 4;
    x = number(at);
    y = 0;
    if (at < name.size() && name[at] == '.') y = number(++at);
}

// Files with a recorded unpack come first, the latest unpack at the top; the others follow, newest
// date first. Ties go by kind, in the order of its enumerators, then by bulletin number and last
// by name. The date is compared only when neither file has an unpack, so that the order stays
// consistent, as std::sort requires.
bool listed_before(const BoardFile& a, const BoardFile& b) {
    if ((a.unpack == 0) != (b.unpack == 0)) return a.unpack != 0;
    if (a.unpack != b.unpack) return a.unpack > b.unpack;
    if (a.unpack == 0 && a.stamp != b.stamp) return a.stamp > b.stamp;
    if (a.kind != b.kind) return a.kind < b.kind;
    if (a.kind == BoardFileKind::Bulletin) {
        uint64_t ax, ay, bx, by;
        bulletin_numbers(a.name, ax, ay);
        bulletin_numbers(b.name, bx, by);
        if (ax != bx) return ax < bx;
        if (ay != by) return ay < by;
    }
    return upper(a.name) < upper(b.name);
}

int64_t stamp_of(const dos::FileTime& t) {
    // Not a count of real seconds, only a number that sorts as the dates do: each factor is larger
    // than the highest value of the field added after it. For the day part, 31 January 2024 gives
    // (2024*13+1)*32+31 = 842047 and 1 February 842049.
    return ((((int64_t(t.year) * 13 + t.month) * 32 + t.day) * 24 + t.hour) * 60 + t.minute) * 60 + t.second;
}

std::string mark_of(const BoardFile& f) { return f.name + "\n" + std::to_string(f.size) + "\n" + f.when; }

// A file deleted from the list is no packet's any more.
void forget_board_file(const std::string& name) {
    // Without this, a later file of the same name would take over the deleted one's unpack and
    // role. The record is written only when an entry was really removed.
    BoardFileRecord record = read_board_file_record();
    size_t had = record.entries.size();
    std::erase_if(record.entries, [&](const BoardFileEntry& e) { return dos::same_ignoring_case(e.name, name); });
    if (record.entries.size() != had) write_board_file_record(record);
}

}  // namespace

// Goes by the name alone, without the record, so a welcome file under an unusual name gets "" here
// though board_files() gives it a title.
std::string board_file_title(const std::string& name) { return title_of(kind_of_name(name), name); }

std::vector<BoardFile> board_files() {
    BoardFileRecord record = read_board_file_record();
    std::vector<BoardFile> files;
    dos::DirSearch search;
    if (search.first("*.*")) {
        do {
            BoardFile f;
            f.name = search.name();
            const BoardFileEntry* entry = record.find(f.name);
            // A recorded role wins over the name; an entry without one still gives the file its
            // unpack number, while its kind comes from the name.
            f.kind = entry && entry->role != BoardFileRole::Named ? kind_of_role(entry->role) : kind_of_name(f.name);
            // In a do-while loop this jumps to the condition, so the search still moves on to the
            // next file.
            if (f.kind == BoardFileKind::None) continue;
            f.title = title_of(f.kind, f.name);
            f.unpack = entry ? entry->unpack : 0;
            f.size = search.size();
            dos::FileTime t{};
            // A file whose time cannot be read stays in the list, without a date.
            if (dos::file_time(f.name, t)) {
                f.stamp = stamp_of(t);
                char when[32];
                std::snprintf(when, sizeof when, "%04d-%02d-%02d %02d:%02d", t.year, t.month, t.day, t.hour, t.minute);
                f.when = when;
            }
            files.push_back(std::move(f));
        } while (search.next());
    }
    std::sort(files.begin(), files.end(), listed_before);
    return files;
}

// Gives the files in `moved` a new unpack number and the roles that `named` assigns them. It must
// run when they are already in the current directory, and drops entries that are out of date on
// the way.
void note_unpacked_files(const std::vector<std::string>& moved, const NamedBoardFiles& named) {
    BoardFileRecord record = read_board_file_record();
    auto brought = [&](const std::string& name) {
        for (const std::string& m : moved)
            if (dos::same_ignoring_case(m, name)) return true;
        return false;
    };
    // A later packet's file of the same name is that packet's now; a file
    // gone from the directory needs no entry.
    std::vector<BoardFileEntry> kept;
    for (BoardFileEntry& e : record.entries)
        if (!brought(e.name) && dos::exists(e.name)) kept.push_back(std::move(e));
    // Moving entries out leaves the old vector's size as it was, so a difference means that some
    // were dropped.
    bool changed = kept.size() != record.entries.size();
    // Stops at the largest number the record's reader accepts: after 999999999 comes 999999999
    // again. A higher one would make the whole record unreadable.
    uint32_t unpack = std::min(record.last_unpack + 1, kBoardFileUnpackMax);
    std::vector<BoardFileEntry> entries;
    const std::pair<BoardFileRole, const std::string*> roles[] = {{BoardFileRole::Welcome, &named.welcome},
                                                                   {BoardFileRole::News, &named.news},
                                                                   {BoardFileRole::Goodbye, &named.goodbye},
                                                                   {BoardFileRole::Screen4, &named.screen4},
                                                                   {BoardFileRole::Screen5, &named.screen5}};
    for (const std::string& m : moved) {
        BoardFileRole role = BoardFileRole::Named;
        // An empty name means the packet named no such file. If one file is named for two roles,
        // the earlier in the table wins.
        for (const auto& [r, name] : roles)
            if (!name->empty() && dos::same_ignoring_case(m, *name)) {
                role = r;
                break;
            }
        // A file with neither a role nor a known name would not be listed, so it gets no entry.
        if (role == BoardFileRole::Named && kind_of_name(m) == BoardFileKind::None) continue;
        entries.push_back({unpack, role, m});
    }
    // Dropped entries alone are reason enough to write the record, but the unpack number goes up
    // only when a file was entered.
    if (entries.empty() && !changed) return;
    if (!entries.empty()) record.last_unpack = unpack;
    entries.insert(entries.end(), std::make_move_iterator(kept.begin()), std::make_move_iterator(kept.end()));
    record.entries = std::move(entries);
    write_board_file_record(record);
}

BoardFileMarks board_file_marks() {
    BoardFileMarks marks;
    for (const BoardFile& f : board_files()) marks.files.insert(mark_of(f));
    marks.last_unpack = read_board_file_record().last_unpack;
    return marks;
}

std::string brought_message(const BoardFileMarks& before, size_t width) {
    int bulletins = 0, screens = 0, board_screens = 0, others = 0;
    bool new_files = false, welcome = false, news = false, goodbye = false;
    for (const BoardFile& f : board_files()) {
        // A recorded file is new when its unpack number is above the one noted before. One without
        // an entry has only its name, size and date to go by, so it is new when that mark was not
        // there.
        bool brought = f.unpack ? f.unpack > before.last_unpack : !before.files.count(mark_of(f));
        if (!brought) continue;
        switch (f.kind) {
            case BoardFileKind::Bulletin: ++bulletins; break;
            case BoardFileKind::NewFiles: new_files = true; break;
            // `screens` counts the welcome, news, goodbye and numbered screens together, for the
            // shorter wording further down.
            case BoardFileKind::Welcome: welcome = true, ++screens; break;
            case BoardFileKind::News: news = true, ++screens; break;
            case BoardFileKind::Goodbye: goodbye = true, ++screens; break;
            case BoardFileKind::Screen4:
            case BoardFileKind::Screen5: ++board_screens, ++screens; break;
            default: ++others; break;
        }
    }
    auto count = [](int n, const char* one, const char* many) {
        return n == 1 ? std::string(one) : std::to_string(n) + " " + many;
    };
    // Joins the parts with commas and a last "and": three parts read "a, b and c". `one` chooses
    // between "it" and "them".
    auto said = [](const std::vector<std::string>& parts, bool one) {
        std::string text = "This packet brought ";
        for (size_t i = 0; i < parts.size(); ++i) {
            if (i > 0) text += i + 1 == parts.size() ? " and " : ", ";
            text += parts[i];
        }
        return text + (one ? ": F shows it" : ": F shows them");
    };
    std::vector<std::string> parts;
    if (bulletins) parts.push_back(count(bulletins, "a bulletin", "bulletins"));
    if (new_files) parts.push_back("a new-files list");
    if (welcome) parts.push_back("a welcome screen");
    if (news) parts.push_back("the news");
    if (goodbye) parts.push_back("a goodbye screen");
    if (board_screens) parts.push_back(count(board_screens, "a board screen", "board screens"));
    if (others) parts.push_back(count(others, "another file", "other files"));
    if (parts.empty()) return "";
    // A single part may still stand for several files, as in "3 bulletins", so the counts are
    // checked too.
    std::string text = said(parts, parts.size() == 1 && bulletins <= 1 && board_screens <= 1 && others <= 1);
    if (text.size() <= width) return text;
    // The bottom row holds one line: the screens go with the other files, or all together.
    int rest = screens + others;
    // With 2 bulletins, a new-files list, a welcome screen and the news, `rest` is 2 and the line
    // reads "2 bulletins, a new-files list and 2 more".
    if (bulletins || new_files) {
        parts.clear();
        if (bulletins) parts.push_back(count(bulletins, "a bulletin", "bulletins"));
        if (new_files) parts.push_back("a new-files list");
        if (rest) parts.push_back(count(rest, "another file", "more"));
        text = said(parts, false);
        if (text.size() <= width) return text;
    }
    // The same packet gives 2 + 2 + 1, "5 board files". This last form is returned without a check
    // against `width`.
    int all = bulletins + rest + (new_files ? 1 : 0);
    return said({count(all, "a board file", "board files")}, all == 1);
}

void run_board_files() {
    std::vector<BoardFile> files = board_files();
    if (files.empty()) {
        show_error(kNone);
        return;
    }
    const ScreenLayout& layout = screen_layout();
    kit::WindowHandle w = open_hidden_window(centred_box(layout, 3, std::min(layout.rows - 4, 20), 60));
    bool first_use = true;
    show_list_window(w, first_use, true);
    kit::set_title(w, kTitle, kit::TitlePos::Centre, colour(common::SelectWindows, common::Title));
    SelectionList list;
    reset_list(list);
    set_heading(list, kHeading);
    list.window = w;
    list.view_only = 0;
    std::string row;
    // The returned pointer is into `row`, which outlives the call but is overwritten by the next
    // one. `files` is captured by reference, so rows follow deletions.
    list.formatter = [&](int32_t item, uint8_t& attr) -> const char* {
        attr = colour(common::SelectWindows, common::NormalText);
        const BoardFile& f = files[size_t(item)];
        char text[128];
        // The name too: a packet's welcome file may have any name, and two packets' may differ.
        std::snprintf(text, sizeof text, "  %-15.15s %-12.12s %8lld  %s", f.title.c_str(), f.name.c_str(),
                      static_cast<long long>(f.size), f.when.c_str());
        row = text;
        return row.c_str();
    };
    // The formatter and window are set by now, as the rows are made through them.
    show_items_again(list, int32_t(files.size()), 0);
    for (;;) {
        uint16_t key = kit::read_key();
        uint8_t ch = uint8_t(std::toupper(keys::char_of(key)));
        // A negative selection would turn into a huge number here, so the tests against
        // files.size() cover it as well.
        size_t at = size_t(list.selected);
        if (ch == 0x1B) break;
        if (ch == '\r' && at < files.size()) {
            view_file_picture(files[at].name.c_str(), files[at].title.c_str());
            kit::activate_window(w);
            continue;
        }
        if ((ch == 'D' || key == keys::Del) && at < files.size()) {
            std::string question = "Delete " + files[at].title + " (" + files[at].name + ")";
            if (ask_confirm(question.c_str())) {
                // The disk comes first: if the removal fails, the record and the list keep the
                // file. The record is updated before the erase, while files[at] is still the
                // deleted file.
                if (dos::remove_file(files[at].name)) {
                    forget_board_file(files[at].name);
                    files.erase(files.begin() + int64_t(at));
                    if (files.empty()) break;
                    // The selection stays in place, or moves up when the last row went: with three
                    // files and `at` 2, two are left and min(2, 1) selects row 1.
                    show_items_again(list, int32_t(files.size()), std::min(int32_t(at), int32_t(files.size()) - 1));
                } else {
                    show_error("Cannot delete " + files[at].name);
                }
            }
            kit::activate_window(w);
            continue;
        }
        list_key(list, key);
    }
    kit::close_window(w);
}

}  // namespace tavrin
