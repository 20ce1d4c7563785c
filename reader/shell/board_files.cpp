#include "reader/shell/board_files.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "platform/ascii_case.h"
#include "platform/dos.h"
#include "platform/file_time.h"
#include "platform/keys.h"
#include "platform/window_kit.h"
#include "reader/reading/picture_view.h"
#include "reader/shell/configuration.h"
#include "reader/shell/message_box.h"
#include "reader/shell/screen_layout.h"
#include "reader/shell/screen_windows.h"
#include "reader/shell/selection_list.h"

namespace tavrin {

namespace {

constexpr const char* kTitle = " Board files ";
constexpr const char* kHeading = "  File                       Size  Date";
constexpr const char* kNone = "No board files here";

std::string upper(const std::string& s) {
    std::string u = s;
    for (char& c : u) c = char(std::toupper(static_cast<unsigned char>(c)));
    return u;
}

// NAME or NAME.EXT.
bool named(const std::string& u, const char* base) {
    std::string b = base;
    return u == b || (u.size() > b.size() + 1 && u.compare(0, b.size(), b) == 0 && u[b.size()] == '.');
}

int64_t stamp_of(const dos::FileTime& t) {
    return ((((int64_t(t.year) * 13 + t.month) * 32 + t.day) * 24 + t.hour) * 60 + t.minute) * 60 + t.second;
}

}  // namespace

std::string board_file_title(const std::string& name) {
    std::string u = upper(name);
    if (named(u, "WELCOME")) return "Welcome";
    if (named(u, "NEWS")) return "News";
    if (named(u, "GOODBYE")) return "Goodbye";
    if (u == "NEWFILES.DAT") return "New files";
    if (u == "SESSION.TXT") return "Session";
    // BLT-x or BLT-x.y, x a number.
    if (u.size() > 4 && u.compare(0, 4, "BLT-") == 0 && std::isdigit(static_cast<unsigned char>(u[4])))
        return "Bulletin " + name.substr(4);
    return "";
}

std::vector<BoardFile> board_files() {
    std::vector<BoardFile> files;
    dos::DirSearch search;
    if (search.first("*.*")) {
        do {
            std::string title = board_file_title(search.name());
            if (title.empty()) continue;
            BoardFile f;
            f.name = search.name();
            f.title = title;
            f.size = dos::file_size(f.name);
            dos::FileTime t{};
            if (dos::file_time(f.name, t)) {
                f.stamp = stamp_of(t);
                char when[32];
                std::snprintf(when, sizeof when, "%04d-%02d-%02d %02d:%02d", t.year, t.month, t.day, t.hour, t.minute);
                f.when = when;
            }
            files.push_back(std::move(f));
        } while (search.next());
    }
    // Newest packet first; one packet's files by title.
    std::stable_sort(files.begin(), files.end(), [](const BoardFile& a, const BoardFile& b) {
        if (a.stamp != b.stamp) return a.stamp > b.stamp;
        return a.title < b.title;
    });
    return files;
}

std::set<std::string> board_file_marks() {
    std::set<std::string> marks;
    for (const BoardFile& f : board_files()) marks.insert(f.name + "\n" + std::to_string(f.size) + "\n" + f.when);
    return marks;
}

std::string brought_message(const std::set<std::string>& before) {
    int bulletins = 0, others = 0;
    bool new_files = false, welcome = false, news = false;
    for (const BoardFile& f : board_files()) {
        if (before.count(f.name + "\n" + std::to_string(f.size) + "\n" + f.when)) continue;
        if (f.title.compare(0, 9, "Bulletin ") == 0)
            ++bulletins;
        else if (f.title == "New files")
            new_files = true;
        else if (f.title == "Welcome")
            welcome = true;
        else if (f.title == "News")
            news = true;
        else
            ++others;
    }
    std::vector<std::string> parts;
    if (bulletins == 1) parts.push_back("a bulletin");
    if (bulletins > 1) parts.push_back(std::to_string(bulletins) + " bulletins");
    if (new_files) parts.push_back("a new-files list");
    if (welcome) parts.push_back("a welcome screen");
    if (news) parts.push_back("the news");
    if (others == 1) parts.push_back("another file");
    if (others > 1) parts.push_back(std::to_string(others) + " other files");
    if (parts.empty()) return "";
    std::string text = "This packet brought ";
    for (size_t i = 0; i < parts.size(); ++i) {
        if (i > 0) text += i + 1 == parts.size() ? " and " : ", ";
        text += parts[i];
    }
    bool one = parts.size() == 1 && bulletins <= 1 && others <= 1;
    return text + (one ? ": F shows it" : ": F shows them");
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
    list.formatter = [&](int32_t item, uint8_t& attr) -> const char* {
        attr = colour(common::SelectWindows, common::NormalText);
        const BoardFile& f = files[size_t(item)];
        char text[128];
        std::snprintf(text, sizeof text, "  %-20.20s %10lld  %s", f.title.c_str(), static_cast<long long>(f.size),
                      f.when.c_str());
        row = text;
        return row.c_str();
    };
    show_items_again(list, int32_t(files.size()), 0);
    for (;;) {
        uint16_t key = kit::read_key();
        uint8_t ch = uint8_t(std::toupper(keys::char_of(key)));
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
                if (dos::remove_file(files[at].name)) {
                    files.erase(files.begin() + int64_t(at));
                    if (files.empty()) break;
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
