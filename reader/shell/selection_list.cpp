/*
 * Draws and scrolls a list, formatting items only for rows on the page. The position is held as
 * the selected item and its row; the page's first item is worked out from the two, so they must
 * stay in step. Calls that draw bring the window forward and measure it, then redraw the page or
 * scroll and patch rows. Owners that count lazily are asked for more items as a step needs them.
 */
#include "reader/shell/selection_list.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/keys.h"
#include "reader/shell/configuration.h"
#include "reader/shell/screen_layout.h"

namespace tavrin {

namespace {

constexpr uint8_t kUpMark = 0x1E;
constexpr uint8_t kDownMark = 0x1F;
constexpr uint8_t kVerticalLine = 0xB3;
constexpr int kTabWidth = 8;

// Row 0 holds the heading, so a page_height of 10 leaves rows 1 to 9 for items.
int32_t item_rows(const SelectionList& list) { return list.page_height - 1; }

// `want` is a number of items, not an index: to learn whether item n exists, ask for n + 1.
// Without count_to the count is final.
int32_t count_at_least(SelectionList& list, int32_t want) {
    if (list.count_to && list.count < want) list.count = list.count_to(want);
    return list.count;
}
// With item 12 selected on row 3, the page starts at item 10.
int32_t top_item(const SelectionList& list) { return list.selected - list.selected_row + 1; }

void compute_page_height(SelectionList& list) {
    kit::WindowHandle w = list.window;
    int v = kit::last_row(w) - kit::first_row(w) + 1;
    if (kit::has_border(w)) v -= 2;
    list.page_height = v;
}

void draw_page(SelectionList& list, int32_t top);

// After a new size of screen: the page again from the same top, the
// selection still on it. A hidden list is drawn when it is shown.
void draw_for_new_size(SelectionList& list) {
    if (!list.window) return;
    if (kit::window_hidden(list.window)) {
        // Makes the next list_key draw the whole page.
        list.drawn = 0;
        return;
    }
    if (!list.drawn) return;
    compute_page_height(list);
    if (list.resized) list.resized(list);
    int32_t rows = item_rows(list) < 1 ? 1 : item_rows(list);
    // The top is derived from this row, so pulling it in moves the page: item 20 on row 15, cut to
    // 10 item rows, lands on row 10 under top item 11.
    if (list.selected_row > rows) list.selected_row = rows;
    if (list.selected_row < 1) list.selected_row = 1;
    draw_page(list, top_item(list));
}

void bring_to_front(SelectionList& list) {
    if (kit::active_window() != list.window) kit::activate_window(list.window);
    compute_page_height(list);
    // The list last shown in the window is the one a new size draws again.
    SelectionList* shown = &list;
    // The handler keeps a pointer, so the list must stay at its address for as long as the window
    // may call it.
    kit::set_redraw(list.window, [shown] { draw_for_new_size(*shown); });
}

// Tabs stop at multiples of 8 from the inner left edge; the row keeps the
// window's width so that a long line is cut, not wrapped onto the next row.
std::string expand_tabs(const char* text, int width) {
    std::string out;
    for (const char* p = text; *p && static_cast<int>(out.size()) < width; ++p) {
        if (*p == '\t') {
            // A tab after 3 characters adds 5 blanks, one after 8 adds 8. This can pass the width,
            // hence the cut after the loop.
            out.append(kTabWidth - out.size() % kTabWidth, ' ');
        } else {
            out += *p;
        }
    }
    if (static_cast<int>(out.size()) > width) out.resize(width);
    return out;
}

void draw_row(SelectionList& list, int32_t row, int32_t item) {
    // The formatter is never asked for an item the owner does not have.
    if (item < 0 || item >= list.count || row < 1 || row > item_rows(list)) return;
    uint8_t attr = kit::text_attr(list.window);
    list.row_attrs = nullptr;
    const char* text = list.formatter ? list.formatter(item, attr) : "";
    if (!text) text = "";
    if (list.row_attrs && list.view_only) {
        const uint8_t* attrs = list.row_attrs;
        list.row_attrs = nullptr;
        if (item == list.selected) list.selected_row = row;
        for (int c = 0; text[c]; ++c) kit::write_char(list.window, row, c, uint8_t(text[c]), attrs[c]);
        return;
    }
    if (item == list.selected) {
        // This is how the row follows a move: move_to sets only list.selected, and drawing that
        // item records where it landed.
        list.selected_row = row;
        if (!list.view_only) attr = colour(common::SelectWindows, common::SelectionBar);
    }
    if (list.view_only && std::strchr(text, '\t')) {
        kit::write_text(list.window, row, 0, expand_tabs(text, kit::inner_cols(list.window)),
                        kit::text_attr(list.window));
    } else {
        kit::write_text(list.window, row, 0, text, attr);
    }
}

void write_heading(SelectionList& list) {
    kit::Attr a = colour(common::SelectWindows, common::HighlightedText);
    int extra = screen_layout().extra_cols;
    if (list.heading_stretch < 0 || extra == 0) {
        kit::write_text(list.window, 0, 0, list.heading, a);
        return;
    }
    std::string wide = list.heading;
    // insert throws when the position is past the end, so a short heading is widened at its end.
    wide.insert(std::min(size_t(list.heading_stretch), wide.size()), size_t(extra), list.stretch_fill);
    kit::write_text(list.window, 0, 0, wide, a);
}

void write_scroll_marks(SelectionList& list) {
    kit::WindowHandle w = list.window;
    if (list.view_only || !kit::has_border(w)) return;
    int right = kit::last_col(w) - kit::first_col(w);
    // With 10 inner rows 9 items fit, and the tenth turns the marks on.
    bool more = list.count >= list.page_height;
    kit::Attr a = kit::border_attr(w);
    kit::write_border_char(w, 1, right, more ? kUpMark : kVerticalLine, a);
    // Inner row P sits on border row P + 1, which is V.
    kit::write_border_char(w, list.page_height, right, more ? kDownMark : kVerticalLine, a);
}

void draw_page(SelectionList& list, int32_t top) {
    int32_t p = item_rows(list);
    kit::clear_window(list.window);
    write_heading(list);
    // The selection overrules the requested top: with 9 item rows, item 20 selected and top 5, the
    // page becomes items 12 to 20.
    if (list.selected < top) top = list.selected;
    if (list.selected >= top + p) top = list.selected - p + 1;
    if (top < 0) top = 0;
    count_at_least(list, top + p);
    for (int32_t r = 1; r <= p && top + r - 1 < list.count; ++r) draw_row(list, r, top + r - 1);
    list.drawn = 1;
    write_scroll_marks(list);
}

void scroll_items(SelectionList& list, int32_t lines, bool up) {
    int32_t p = item_rows(list);
    if (lines > p) lines = p;
    if (lines > 0) kit::scroll_rows(list.window, 1, p, lines, up);
}

// Chooses the redraw by `target`, the row n would have if the page stood still. With 10 inner
// rows, target 4 redraws two rows, target 12 scrolls three lines and draws rows 7 to 9, and target
// 18 draws a new page.
void move_to(SelectionList& list, int32_t n) {
    int32_t old = list.selected;
    int32_t r = list.selected_row;
    int32_t v = list.page_height;
    int32_t p = item_rows(list);
    if (n == old) {
        if (r > 0 && r < v) draw_row(list, r, old);
        return;
    }
    int32_t target = r + (n - old);
    // Set before the old row is drawn again, or that row would keep the selection bar.
    list.selected = n;
    if (r > 0 && r < v && old < list.count) draw_row(list, r, old);
    if (target > 0 && target < v) {
        draw_row(list, target, n);
        return;
    }
    if (target <= 0 && -target < v) {
        int32_t lines = 1 - target;
        scroll_items(list, lines, false);
        for (int32_t k = 0; k < lines && k < p; ++k) draw_row(list, 1 + k, n + k);
        return;
    }
    if (target >= v && target < 2 * v - 2) {
        int32_t lines = target - v + 1;
        scroll_items(list, lines, true);
        for (int32_t k = 0; k < lines && k < p; ++k) draw_row(list, p - k, n - k);
        return;
    }
    draw_page(list, n < v ? 0 : n - p + 1);
}

void key_up(SelectionList& list) {
    if (list.selected == 0) {
        kit::bell();
        return;
    }
    move_to(list, list.selected - 1);
}

void key_down(SelectionList& list) {
    // A next item exists only if there are selected + 2 items, so that many are asked for before
    // the bell sounds.
    if (list.selected + 1 < count_at_least(list, list.selected + 2)) {
        move_to(list, list.selected + 1);
    } else {
        kit::bell();
    }
}

}  // namespace

void reset_list(SelectionList& list) {
    list.drawn = 0;
    list.selected = 0;
    list.selected_row = 1;
}

void set_heading(SelectionList& list, const char* text, int32_t stretch) {
    list.heading = text ? text : "";
    list.heading_stretch = stretch;
    // The fill returns to a blank, so an owner wanting another character sets it after this call.
    list.stretch_fill = ' ';
}

void list_key(SelectionList& list, uint16_t key) {
    if (!list.window) return;
    bring_to_front(list);
    if (!list.drawn) draw_page(list, top_item(list));
    if (list.view_only) {
        if (key == keys::Up) key = keys::Keypad8;
        if (key == keys::Down) key = keys::Keypad2;
    }
    int32_t p = item_rows(list);
    int32_t top = top_item(list);
    switch (key) {
    case keys::Home:
        if (list.count > 0) move_to(list, 0);
        break;
    case keys::Keypad7:
        if (list.count > 0) move_to(list, top);
        break;
    case keys::Up:
        key_up(list);
        break;
    case keys::Keypad8:
        // The selection keeps its item while the page moves, so its row goes down by one. Once
        // that row is off the page, key_up takes the item now on the last row.
        if (top == 0) break;
        scroll_items(list, 1, false);
        draw_row(list, 1, top - 1);
        ++list.selected_row;
        if (list.selected_row == list.page_height) key_up(list);
        break;
    case keys::PgUp:
        // With 9 item rows and top 20, PgUp shows items 11 to 19, none of them seen before. PgDn
        // keeps one item in view: its new top is 28.
        if (top - p >= 0) {
            list.selected = top - p;
            draw_page(list, list.selected);
        } else if (list.count > 0) {
            move_to(list, 0);
        }
        break;
    case keys::End:
        if (count_at_least(list, INT32_MAX) > 0) move_to(list, list.count - 1);
        break;
    case keys::Keypad1:
        if (count_at_least(list, top + p) > 0) move_to(list, top + p - 1 < list.count ? top + p - 1 : list.count - 1);
        break;
    case keys::Down:
        key_down(list);
        break;
    case keys::Keypad2:
        // Item top + p is the one just below the page. If the selection's row then reaches 0, the
        // heading, key_down selects the item now on row 1.
        if (top + p >= count_at_least(list, top + p + 1)) break;
        scroll_items(list, 1, true);
        draw_row(list, p, top + p);
        --list.selected_row;
        if (list.selected_row == 0) key_down(list);
        break;
    case keys::PgDn:
        if (top + p - 1 < count_at_least(list, top + p)) {
            list.selected = top + p - 1;
            draw_page(list, list.selected);
        } else if (list.count > 0) {
            move_to(list, list.count - 1);
        }
        break;
    default:
        break;
    }
}

uint8_t run_list(SelectionList& list) {
    list_key(list, keys::None);
    for (;;) {
        uint16_t key = kit::read_key();
        uint8_t ch = keys::char_of(key);
        if (ch == 0x0D || ch == 0x1B) return ch;
        list_key(list, key);
    }
}

void select_item(SelectionList& list, int32_t n) {
    if (!list.window) return;
    bring_to_front(list);
    move_to(list, n);
}

void show_items_again(SelectionList& list, int32_t count, int32_t n) {
    if (!list.window) return;
    bring_to_front(list);
    int32_t page = std::max(item_rows(list), int32_t(1));
    int32_t old_top = top_item(list);
    list.count = std::max(count, int32_t(0));
    n = std::clamp(n, int32_t(0), std::max(list.count - 1, int32_t(0)));
    // Keeps the old top if n stays in view, then pulls it back to fill the page. With 9 item rows,
    // old top 10, 15 items and n 12, the top becomes 6 and n goes to row 7.
    int32_t top = std::clamp(old_top, std::max(n - page + 1, int32_t(0)), n);
    top = std::max(std::min(top, list.count - page), int32_t(0));
    list.selected = n;
    list.selected_row = n - top + 1;
    draw_page(list, top);
}

void redraw_item(SelectionList& list, int32_t n) {
    if (!list.window) return;
    bring_to_front(list);
    int32_t top = top_item(list);
    if (n >= top && n <= top + item_rows(list) - 1) draw_row(list, n - top + 1, n);
}

void redraw_heading(SelectionList& list) {
    if (!list.window) return;
    bring_to_front(list);
    kit::clear_to_end_of_row(list.window, 0, 0);
    write_heading(list);
}

namespace {

// Patches the page for an item inserted or removed at n: the rows from n's
// row to the last item row move by one. Returns n's row, or 0 when n is off
// the page (nothing to patch).
int32_t shift_rows_at(SelectionList& list, int32_t n, bool up) {
    if (!list.window) return 0;
    compute_page_height(list);
    int32_t top = top_item(list);
    int32_t p = item_rows(list);
    if (n < top || n > top + p - 1) return 0;
    bring_to_front(list);
    int32_t r = n - top + 1;
    // On the last item row nothing lies below to move; the caller draws or clears that row itself.
    if (r < p) kit::scroll_rows(list.window, r, p, 1, up);
    return r;
}

}  // namespace

void item_inserted(SelectionList& list, int32_t n) {
    // Counted first, because draw_row refuses an item at or past the count.
    ++list.count;
    if (int32_t r = shift_rows_at(list, n, false)) draw_row(list, r, n);
}

void item_removed(SelectionList& list, int32_t n) {
    if (list.count > 0) --list.count;
    if (!shift_rows_at(list, n, true)) return;
    int32_t top = top_item(list);
    int32_t p = item_rows(list);
    // The last row is now free. It takes the item that was just below the page: with 9 item rows,
    // top 0 and 20 items before the removal, row 9 shows item 8, formerly item 9.
    if (top + p - 1 < list.count) {
        draw_row(list, p, top + p - 1);
    } else {
        kit::clear_to_end_of_row(list.window, p, 0);
    }
    // The new last item: the one before the removed selection, and still the
    // user's item when a row above a selected last item went.
    if (list.selected >= list.count && list.count > 0) move_to(list, list.count - 1);
}

}  // namespace tavrin
