/*
 * Draws a one-row menu of words and turns key presses into a choice from it. Initialising a bar
 * works out each item's key and column, which drawing and key matching then rely on, so it must
 * come first. Running a bar draws it, makes it the current one and reads keys until one belongs to
 * the bar; the others go to the selection list, if there is one. The current bar is a shared
 * pointer, which the redraw callback uses too.
 */
#include "reader/shell/command_bar.h"

#include <cctype>
#include <cstring>

#include "platform/keys.h"
#include "reader/shell/configuration.h"
#include "reader/shell/help.h"
#include "reader/shell/selection_list.h"

namespace tavrin {

namespace {

CommandBar* g_current = nullptr;

void draw_item(CommandBar& bar, const CommandItem& item) {
    kit::Attr normal = colour(common::MenuBar, common::NormalText);
    kit::Attr hot = colour(common::MenuBar, common::HighlightedText);
    kit::Attr sel = colour(common::MenuBar, common::SelectionBar);
    // A disabled item starts as if its letter were already found, so no character is highlighted;
    // otherwise only the first match is.
    bool letter_done = (item.flags & kItemDisabled) != 0;
    int col = item.column;
    for (const char* p = item.text; *p; ++p, ++col) {
        kit::Attr a = normal;
        if (!letter_done && *p == item.letter) {
            a = hot;
            letter_done = true;
        }
        if (item.flags & kItemSelected) a = sel;
        kit::write_char(bar.window, 0, col, static_cast<uint8_t>(*p), a);
    }
}

// The bar drawn last, again on its window's new width, with its choice still shown.
void draw_for_new_size() {
    if (!g_current) return;
    kit::clear_window(g_current->window);
    for (CommandItem* it = g_current->items; it->text; ++it) draw_item(*g_current, *it);
}

}  // namespace

void init_command_bar(CommandBar& bar, kit::WindowHandle window, uint8_t help_category, CommandItem* items,
                      const char* extra_keys) {
    bar.window = window;
    // The callback takes no bar, so it redraws whichever bar is current, at the columns computed
    // here.
    kit::set_redraw(window, draw_for_new_size);
    bar.help_category = help_category;
    bar.items = items;
    bar.extra_keys = extra_keys;
    int count = 0;
    int total = 0;
    for (CommandItem* it = items; it->text; ++it) {
        uint8_t letter = static_cast<uint8_t>(it->letter);
        it->key = letter > 127 ? 0 : keys::scan_code_of(static_cast<uint8_t>(std::toupper(letter)));
        total += static_cast<int>(std::strlen(it->text));
        ++count;
    }
    bar.item_count = static_cast<uint8_t>(count);
    int cols = kit::screen_cols();
    // The quotient is kept in 8 bits, so a negative one reads as large: both give 2.
    uint8_t gap = count ? static_cast<uint8_t>((cols - 1 - total) / count) : 2;
    if (gap > 2) gap = 2;
    bar.gap = gap;
    int column = 1;
    for (CommandItem* it = items; it->text; ++it) {
        it->column = static_cast<uint8_t>(column);
        column += static_cast<int>(std::strlen(it->text)) + gap;
    }
}

CommandBar* draw_command_bar(CommandBar& bar) {
    CommandBar* previous = g_current;
    g_current = &bar;
    kit::activate_window(bar.window);
    set_help_category(bar.help_category);
    kit::clear_window(bar.window);
    for (CommandItem* it = bar.items; it->text; ++it) {
        // Clears the choice left by an earlier run; the redraw for a new size skips this and so
        // keeps it.
        it->flags &= static_cast<uint8_t>(~kItemSelected);
        draw_item(bar, *it);
    }
    return previous;
}

uint16_t run_command_bar(CommandBar& bar, SelectionList* list) {
    if (list) list_key(*list, 0);
    draw_command_bar(bar);
    for (;;) {
        uint16_t key = kit::read_key();
        uint8_t scan = keys::scan_of(key);
        CommandItem* hit = nullptr;
        for (CommandItem* it = bar.items; it->text; ++it) {
            // Scan codes are compared, so the letter's case does not matter.
            if (it->key == scan) {
                hit = it;
                break;
            }
        }
        if (hit) {
            // A disabled item's key is swallowed: neither chosen nor passed on.
            if (hit->flags & kItemDisabled) continue;
            hit->flags |= kItemSelected;
            kit::activate_window(bar.window);
            draw_item(bar, *hit);
            return static_cast<uint8_t>(hit->letter);
        }
        uint8_t ch = keys::char_of(key);
        // Zero is ruled out first because strchr would match it to the string's terminator.
        if (ch != 0 && std::strchr(bar.extra_keys, ch)) return ch;
        if (ch == 0 && bar.extra_codes) {
            for (const uint16_t* k = bar.extra_codes; *k; ++k)
                if (*k == key) return key;
        }
        if (list) list_key(*list, key);
    }
}

// Changes only the flag: key handling follows at once, the highlighted letter at the next draw.
void set_command_item(CommandItem& item, bool enabled) {
    if (enabled)
        item.flags &= static_cast<uint8_t>(~kItemDisabled);
    else
        item.flags |= kItemDisabled;
}

CommandBar* current_command_bar() { return g_current; }
// Needed before the current bar's storage goes away, since a later redraw would follow the
// pointer.
void forget_current_command_bar() { g_current = nullptr; }

}  // namespace tavrin
