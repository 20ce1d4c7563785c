// The Command bar: one row of words with hot-key letters on the top row.
#pragma once
#include <cstdint>

#include "platform/window_kit.h"

namespace tavrin {

struct SelectionList;

enum CommandItemFlag : uint8_t { kItemSelected = 1, kItemDisabled = 2 };

struct CommandItem {
    const char* text;
    char letter;
    uint8_t flags = 0;
    uint16_t key = 0;     // scan code of the letter's key
    uint8_t column = 0;
};

struct CommandBar {
    kit::WindowHandle window = nullptr;
    uint8_t help_category = 0;
    CommandItem* items = nullptr;   // ends with an item whose text is nullptr
    const char* extra_keys = "";
    const uint16_t* extra_codes = nullptr;  // keys with no character (F3) handed back whole; ends with 0
    uint8_t item_count = 0;
    uint8_t gap = 0;
};

void init_command_bar(CommandBar& bar, kit::WindowHandle window, uint8_t help_category, CommandItem* items,
                      const char* extra_keys);
// Returns the bar that was current before.
CommandBar* draw_command_bar(CommandBar& bar);
// The chosen item's letter or an extra key's character.
uint16_t run_command_bar(CommandBar& bar, SelectionList* list);
void set_command_item(CommandItem& item, bool enabled);
CommandBar* current_command_bar();
void forget_current_command_bar();

}  // namespace tavrin
