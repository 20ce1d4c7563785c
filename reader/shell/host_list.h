// The host list of boards and changing into a board's directory.
#pragma once
#include <cstdint>
#include <string>

namespace tavrin {

struct BoardRecord;

bool load_host_list();
bool choose_board();
bool enter_board(const char* subdirectory);
const char* board_name(int16_t net, int16_t node);
// The name of the board whose host-list line gives that QWK id in place of
// its address, or none.
const char* board_name_of_id(const std::string& qwk_id);
// Whether the host list has a line for the board at that address.
bool board_listed(int16_t net, int16_t node);
void free_host_list();
// The board entered last (with Board, or the Preferred BBS), or none.
const BoardRecord* current_board();

}  // namespace tavrin
