// State of the reader shell: start-up values, the pre-built windows, the
// main menu and the lists that live under it.
#pragma once
#include <cstdint>
#include <string>

#include "platform/window_kit.h"
#include "reader/shell/command_bar.h"
#include "reader/shell/selection_list.h"

namespace tavrin {

enum class SideFiles : uint8_t { Undecided, No, Yes };

struct PrebuiltWindow {
    kit::WindowHandle handle = nullptr;
    bool first_use = true;
};

struct BoardRecord {
    int16_t net = 0;
    int16_t node = 0;
    char qwk_id[9] = {};  // a line "ID:subdir:name": the board of that QWK id; net and node then mean nothing
    char* subdirectory = nullptr;
    char* name = nullptr;
};

struct ShellState {
    uint8_t start_attr = 0x07;
    platform::CursorShape start_cursor;
    bool start_cursor_visible = true;
    std::string start_directory;      // "c:\home\ann"
    std::string help_path;
    // The Mail directory as entered at start-up, as a full DOS path, so that
    // every later path built from it resolves wherever the reader is.
    std::string mail_directory;
    bool snow_check = false;
    bool bios_output = false;

    PrebuiltWindow area_list, message_list, viewer, reply_form, mailbox, board_list, mail_files;

    kit::WindowHandle menu_window = nullptr;
    CommandBar main_menu;
    CommandItem main_items[7] = {
        {"Board", 'B'}, {"Unpack mail", 'U'}, {"Open mail", 'O'}, {"Pack replies", 'P'},
        {"DOS", 'D'},   {"eXit", 'X'},        {nullptr, 0},
    };
    SelectionList* current_area_list = nullptr;
    SideFiles side_files = SideFiles::Undecided;

    // Host list.
    BoardRecord* boards = nullptr;
    int32_t board_count = 0;
    SelectionList board_list_state;
    char board_name_text[16] = {};
    int32_t current_board = -1;  // the board entered last, or -1

    // The bottom row says what the last Unpack brought, until the next choice.
    bool board_files_told = false;

    // Set by the exit sequence: main prints it once the terminal is given back.
    const char* farewell = nullptr;
};

// Indexes of the main menu items.
enum MainItem : int { kItemBoard = 0, kItemUnpack, kItemOpen, kItemPack, kItemDos, kItemExit };

}  // namespace tavrin
