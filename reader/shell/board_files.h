// The board's files: the welcome screen, news, bulletins and new-files list
// a packet brings, kept in the board's directory. F in the main menu lists
// them; Enter shows one in the picture view.
#pragma once
#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace tavrin {

// The title of a board file by its name ("Bulletin 1", "New files",
// "Welcome"), or "" for a file that is none.
std::string board_file_title(const std::string& name);

// The board files of the current directory, newest first.
struct BoardFile {
    std::string name, title;
    int64_t size = 0;
    int64_t stamp = 0;  // for the order: later is larger
    std::string when;   // "1990-03-15 14:30"
};
std::vector<BoardFile> board_files();

// The names of the board files there now, with their size and time, to tell
// later which ones an Unpack brought.
std::set<std::string> board_file_marks();
// "This packet brought 3 bulletins and a new-files list: F shows them", or
// "" when the files now are those of `before`.
std::string brought_message(const std::set<std::string>& before);

// The list of the current directory's board files, until Esc.
void run_board_files();

}  // namespace tavrin
