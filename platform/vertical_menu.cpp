// Vertical menus with hot keys, not-selectable items and a selection bar.
#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "platform/keys.h"
#include "platform/window_kit.h"
#include "platform/window_layers.h"

namespace kit {

namespace {

std::vector<WindowHandle> g_menus;  // running menus, innermost last

bool same_letter(char a, char b) {
    return std::toupper(static_cast<unsigned char>(a)) == std::toupper(static_cast<unsigned char>(b));
}

// The hot-key letter shown highlighted: its first occurrence in the text,
// in the case given if there is one.
int hotkey_index(const MenuItem& item) {
    if (!item.hotkey || !item.text) return -1;
    // An exact match wins over an earlier letter in the other case: for 'S' in "Use Set" this
    // gives 4, where the loop below would stop at 1.
    if (const char* p = std::strchr(item.text, item.hotkey)) return static_cast<int>(p - item.text);
    for (int i = 0; item.text[i]; ++i)
        if (same_letter(item.text[i], item.hotkey)) return i;
    return -1;
}

// One run of a menu, from opening its window to closing it. run() reads the keys, move_to() keeps
// the bar on a single item, and choose() either yields the value that ends the run or calls the
// item's action and lets the loop go on. The spec is held by reference and must outlive the run.
class Menu {
public:
    explicit Menu(MenuSpec& spec) : spec_(spec) {}

    int run();

private:
    void draw_item(size_t i, bool current);
    int first_selectable(size_t from, int step) const;
    void move_to(int i);
    // The value of the current item, or nothing when its action ran.
    bool choose(int& value);

    MenuSpec& spec_;
    WindowHandle w_ = nullptr;
    // Stays -1 as long as no item could be selected.
    int current_ = -1;
};

void Menu::draw_item(size_t i, bool current) {
    const MenuItem& item = spec_.items[i];
    std::string text = item.text ? item.text : "";
    // Short text is padded so that the bar spans bar_width; longer text is not cut.
    if (static_cast<int>(text.size()) < spec_.bar_width) text.resize(static_cast<size_t>(spec_.bar_width), ' ');
    if (current) {
        write_text(w_, item.row, spec_.item_col, text, spec_.bar_attr);
        return;
    }
    write_text(w_, item.row, spec_.item_col, text, spec_.text_attr);
    // Padding is added only at the end, so an index into item.text also fits the padded text. A
    // hot key whose letter is not in the text gets no highlight but still works.
    int hot = item.selectable ? hotkey_index(item) : -1;
    if (hot >= 0) write_char(w_, item.row, spec_.item_col + hot, static_cast<uint8_t>(text[static_cast<size_t>(hot)]), spec_.hotkey_attr);
}

// The first selectable item from `from` going by `step`; -1 when none.
int Menu::first_selectable(size_t from, int step) const {
    // A start beyond either end gives -1, which move_to() ignores: Down on the last item leaves
    // the bar where it is.
    for (int i = static_cast<int>(from); i >= 0 && i < static_cast<int>(spec_.items.size()); i += step)
        if (spec_.items[static_cast<size_t>(i)].selectable) return i;
    return -1;
}

void Menu::move_to(int i) {
    if (i < 0 || i == current_) return;
    if (current_ >= 0) draw_item(static_cast<size_t>(current_), false);
    current_ = i;
    draw_item(static_cast<size_t>(current_), true);
}

// Needs a current item, since current_ indexes the items unchecked; run() makes sure of that
// before both calls.
bool Menu::choose(int& value) {
    MenuItem& item = spec_.items[static_cast<size_t>(current_)];
    if (!item.action) {
        value = item.value;
        return true;
    }
    item.action();
    // Whatever the action opened over the menu is gone; the menu takes the keys again.
    if (active_window() != w_) activate_window(w_);
    hide_cursor();
    return false;
}

int Menu::run() {
    w_ = open_window(spec_.r0, spec_.c0, spec_.r1, spec_.c1, spec_.border_style, spec_.border_attr, spec_.inside_attr);
    // The caller gets -1 here as well as after Esc, so an item whose value is -1 cannot be told
    // from either.
    if (!w_) return -1;
    if (spec_.title) set_title(w_, spec_.title, TitlePos::Centre, spec_.title_attr);
    bool cursor_was_shown = cursor_shown();
    hide_cursor();
    for (size_t i = 0; i < spec_.items.size(); ++i) draw_item(i, false);
    // A start item that cannot be selected passes the bar to the next one below, then to the first
    // of all: with only items 0 and 1 selectable, a start of 3 ends on 0.
    int start = spec_.start >= 0 ? first_selectable(static_cast<size_t>(spec_.start), 1) : -1;
    if (start < 0) start = first_selectable(0, 1);
    move_to(start);
    // The window goes and the menu leaves the stack however the run ends.
    struct Running {
        WindowHandle w;
        bool cursor;
        // Pushed before on_open and the actions run, so current_menu_window() names this menu
        // inside them; a menu started by an action goes on top.
        explicit Running(WindowHandle h, bool c) : w(h), cursor(c) { g_menus.push_back(w); }
        ~Running() {
            // reset_menus() may have emptied the stack during the run, and pop_back() on an empty
            // vector is undefined.
            if (!g_menus.empty()) g_menus.pop_back();
            close_window(w);
            if (cursor) show_cursor();
        }
        Running(const Running&) = delete;
        Running& operator=(const Running&) = delete;
    } running(w_, cursor_was_shown);
    if (spec_.on_open) spec_.on_open(w_);

    int value = -1;
    for (;;) {
        uint16_t key = read_key();
        uint8_t ch = keys::char_of(key);
        if (ch == 0x1B) break;
        if (ch == 0x0D) {
            if (current_ >= 0 && choose(value)) break;
            continue;
        }
        // Keys without a character are told apart by their full code and never reach the hot-key
        // search.
        if (ch == 0) {
            switch (key) {
            case keys::Up:
                if (current_ > 0) move_to(first_selectable(static_cast<size_t>(current_ - 1), -1));
                break;
            case keys::Down: move_to(first_selectable(static_cast<size_t>(current_ + 1), 1)); break;
            case keys::Home: move_to(first_selectable(0, 1)); break;
            case keys::End:
                if (!spec_.items.empty()) move_to(first_selectable(spec_.items.size() - 1, -1));
                break;
            default: break;
            }
            continue;
        }
        // Of several selectable items with the same hot key, the first in the list wins.
        int hit = -1;
        for (size_t i = 0; i < spec_.items.size(); ++i) {
            const MenuItem& item = spec_.items[i];
            if (item.selectable && item.hotkey && same_letter(item.hotkey, static_cast<char>(ch))) {
                hit = static_cast<int>(i);
                break;
            }
        }
        if (hit < 0) continue;
        // The bar moves first because choose() acts on the current item.
        move_to(hit);
        if (choose(value)) break;
    }
    return value;
}

}  // namespace

// Only forgets the handles; the windows are not closed here.
void reset_menus() { g_menus.clear(); }

WindowHandle current_menu_window() { return g_menus.empty() ? nullptr : g_menus.back(); }

int run_menu(MenuSpec& spec) {
    Menu menu(spec);
    return menu.run();
}

}  // namespace kit
