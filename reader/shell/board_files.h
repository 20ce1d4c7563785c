// The board's files: the welcome screen, news, bulletins and new-files list
// a packet brings, kept in the board's directory. F in the main menu lists
// them; Enter shows one in the picture view.
#pragma once
#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace tavrin {

// In the order one packet's files are listed: the screens a packet names
// before its bulletins, the goodbye screen last.
enum class BoardFileKind : uint8_t { None, Welcome, News, Screen4, Screen5, Bulletin, NewFiles, Session, Goodbye };

// The title of a board file by its name ("Bulletin 1", "New files",
// "Welcome"), or "" for a file that is none.
std::string board_file_title(const std::string& name);

// The board files of the current directory: the latest Unpack's first, the
// files no Unpack recorded last, newest first; one packet's files by kind.
struct BoardFile {
    std::string name, title;
    BoardFileKind kind = BoardFileKind::None;
    uint32_t unpack = 0;  // the Unpack that brought it; 0 when not recorded
    int64_t size = 0;
    int64_t stamp = 0;  // for the order: later is larger
    std::string when;   // "1990-03-15 14:30"
};
std::vector<BoardFile> board_files();

// The files a packet named for its welcome, news and goodbye screens, and a
// Blue Wave packet's two more ("Board screen 4", "Board screen 5"); "" for
// none: files of any name.
struct NamedBoardFiles {
    // Each with its own initializer: a QWK packet names only the first three.
    std::string welcome{}, news{}, goodbye{}, screen4{}, screen5{};
};
// Records what one Unpack brought up into the board's directory (`moved`, as
// it is there now) as that Unpack's files. A name of `named` that is not
// among them is not the packet's: nothing of it is kept. A file named twice
// has the first role.
void note_unpacked_files(const std::vector<std::string>& moved, const NamedBoardFiles& named = {});

// The board files there now, to tell later which ones an Unpack brought.
struct BoardFileMarks {
    std::set<std::string> files;  // name, size and time of each
    uint32_t last_unpack = 0;
};
BoardFileMarks board_file_marks();
// "This packet brought 3 bulletins and a new-files list: F shows them", or
// "" when the files now are those of `before`; in fewer words when that is
// longer than `width`.
std::string brought_message(const BoardFileMarks& before, size_t width = SIZE_MAX);

// The list of the current directory's board files, until Esc.
void run_board_files();

}  // namespace tavrin
