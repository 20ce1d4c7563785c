#include "reader/shell/host_list.h"
// Placeholder until the boards are built.
namespace tavrin {
bool load_host_list() { return false; }
bool choose_board() { return false; }
bool enter_board(const char*) { return false; }
const char* board_name(int16_t, int16_t) { return ""; }
void free_host_list() {}
}  // namespace tavrin
