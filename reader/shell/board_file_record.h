// Which Unpack brought which of the board's files, kept in the board's
// directory: the list orders the files by the packet that brought them (a
// file's date is the board's, not the packet's) and knows the welcome, news
// and goodbye files (and more screens) a packet named after its work files
// are gone.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace tavrin {

// "tavrin.*" is a name no packet can bring up into the board's directory.
constexpr const char kBoardFileRecord[] = "tavrin.brd";

// Unpacks counted past this are read as a damaged record: a billion unpacks
// are none a board's caller makes, and the count never wraps.
constexpr uint32_t kBoardFileUnpackMax = 999999999;

enum class BoardFileRole : uint8_t {
    Named,  // titled by its own name ("BLT-1", "NEWFILES.DAT")
    Welcome,
    News,
    Goodbye,
    Screen4,  // a Blue Wave packet's fourth and fifth display files
    Screen5,
};

struct BoardFileEntry {
    uint32_t unpack = 0;  // 1 for the first Unpack recorded, counting up
    BoardFileRole role = BoardFileRole::Named;
    std::string name;
};

struct BoardFileRecord {
    uint32_t last_unpack = 0;
    std::vector<BoardFileEntry> entries;
    // The entry of a file of the directory, found case-blind, or none.
    const BoardFileEntry* find(const std::string& name) const;
};

// The current directory's record; empty when there is none. A line that is
// damaged is passed over: the files it named fall back to their dates.
BoardFileRecord read_board_file_record();
// Written through a temporary file and a rename; false after "Error
// writing to file", with the record as it was.
bool write_board_file_record(const BoardFileRecord& record);

}  // namespace tavrin
