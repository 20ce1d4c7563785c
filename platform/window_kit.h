// The window kit: bordered, titled, shadowed windows stacked over the PC
// screen, with save-under, text writing, scrolling, a help-aware key reader,
// vertical menus, masked input forms and the one-line error pop-up.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/screen.h"

namespace kit {

using Attr = uint8_t;
struct Window;
using WindowHandle = Window*;

// Border styles: 0 single, 1 double, 2 single horizontal / double vertical,
// 3 double horizontal / single vertical, 4 half blocks, 5 none.
enum BorderStyle : int { Single = 0, Double = 1, SingleHDoubleV = 2, DoubleHSingleV = 3, HalfBlock = 4, NoBorder = 5 };
// Title placement in the top border.
enum class TitlePos : int { Right = 0, Left = 1, Centre = 2 };

// The line characters of a border style: top-left, top, top-right, left,
// right, bottom-left, bottom, bottom-right.
struct BorderChars { uint8_t tl, top, tr, left, right, bl, bottom, br; };
BorderChars border_chars(int style);

// Throws away every window and key hook; the screen is left as it is.
void reset();
// Mapping every drawn attribute to monochrome (on by default on a monochrome
// display; Tavset turns it off).
void set_mono_mapping(bool on);
bool mono_mapping();
Attr map_attr(Attr a);

// Rows and columns are absolute and inclusive. Returns nullptr when the
// window does not fit the screen (a negative or too large edge) or memory is short.
WindowHandle open_window(int r0, int c0, int r1, int c1, int border_style, Attr border_attr, Attr text_attr);
void close_window(WindowHandle w);      // screen under it comes back
void hide_window(WindowHandle w);       // keeps its contents
void unhide_window(WindowHandle w);     // shown again, front-most and active
void activate_window(WindowHandle w);   // front-most and active (unhides too)
WindowHandle active_window();
bool window_hidden(WindowHandle w);

// ---------------------------------------------------------------- sizes
// A window's outer edges, absolute and inclusive.
struct Place {
    int r0 = 0, c0 = 0, r1 = 0, c1 = 0;
    bool operator==(const Place&) const = default;
};
// Where a window goes on a screen of rows x cols.
using Placement = std::function<Place(int rows, int cols)>;
// Without a placement a window keeps the place it was opened at, moved in
// only as far as it must to stay on the screen.
void set_placement(WindowHandle w, Placement placement);
// Draws the window's contents for its new size; runs when the screen has
// taken a new size, for every window, lowest first. It must not change the
// order of the windows.
void set_redraw(WindowHandle w, std::function<void()> redraw);
// The screen takes a new size: what lies under the windows stays where it
// is (new cells blank in `blank`), every window is placed again and keeps
// the contents it still has room for, the redraw hooks run, and the screen
// is composed anew. The cursor moves with the window it is in.
void resize_screen(int rows, int cols, Attr blank);
// What the key reader does with keys::Resize: this handler with the new
// size (without one, resize_screen in attribute 07).
void set_resize_handler(std::function<void(int rows, int cols)> handler);

void set_border(WindowHandle w, int border_style);            // redraws the frame and title
void set_colours(WindowHandle w, Attr border_attr, Attr text_attr);
Attr text_attr(WindowHandle w);
Attr border_attr(WindowHandle w);
int border_style(WindowHandle w);
void set_title(WindowHandle w, const char* title, TitlePos pos, Attr attr);  // nullptr removes it
void set_shadow(WindowHandle w, Attr attr = 0x07);  // at most one shadow per window

// Window geometry: absolute outer edges and inner size.
int first_row(WindowHandle w);
int first_col(WindowHandle w);
int last_row(WindowHandle w);
int last_col(WindowHandle w);
int inner_rows(WindowHandle w);
int inner_cols(WindowHandle w);
bool has_border(WindowHandle w);

// Drawing inside the inner area (row 0, column 0 is the first inner cell).
// Text is CP437 bytes, written as they are and cut at the inner right edge.
void write_text(WindowHandle w, int r, int c, const char* text, Attr attr);
void write_text(WindowHandle w, int r, int c, const std::string& text, Attr attr);
void write_char(WindowHandle w, int r, int c, uint8_t ch, Attr attr);
void write_repeat(WindowHandle w, int r, int c, uint8_t ch, int count, Attr attr);
void clear_window(WindowHandle w);                 // in its text colour
void clear_to_end_of_row(WindowHandle w, int r, int c);
// Scrolls inner rows first..last by `lines`: up moves text towards row first.
// Uncovered rows are blanked in the text colour.
void scroll_rows(WindowHandle w, int first, int last, int lines, bool up);
// A cell of the border, counted from the outer top-left corner of the window.
void write_border_char(WindowHandle w, int r, int c, uint8_t ch, Attr attr);
void write_border_text(WindowHandle w, int r, int c, const char* text, Attr attr);

// The window's text writer: writes from its own cursor, tabs to multiples of
// 8, bell 7, backspace 8, CR 13 to column 0, LF 10 to a new row; wraps at
// the right edge and scrolls at the bottom.
void set_writer_pos(WindowHandle w, int r, int c);
int writer_row(WindowHandle w);
int writer_col(WindowHandle w);
void writer_text(WindowHandle w, const char* text, Attr attr);
void writer_printf(WindowHandle w, Attr attr, const char* fmt, ...) __attribute__((format(printf, 3, 4)));

// Straight onto the screen, over whatever window covers the cell.
void put_text(int r, int c, const char* text, Attr attr);
void put_char(int r, int c, uint8_t ch, Attr attr);
void put_repeat(int r, int c, uint8_t ch, int count, Attr attr);
void fill_screen(int r0, int c0, int r1, int c1, uint8_t ch, Attr attr);
platform::Cell cell_at(int r, int c);   // what is shown there now
int screen_rows();
int screen_cols();

// Hardware cursor, absolute; window-relative helper puts it at an inner cell.
void cursor_to(int r, int c);
void cursor_to_window(WindowHandle w, int r, int c);
int cursor_row();
int cursor_col();
void show_cursor();
void hide_cursor();
bool cursor_shown();
platform::CursorShape cursor_shape();
void set_cursor_shape(platform::CursorShape s);

// Keys. read_key hands the help key to the help handler (when one is
// registered and not already running) and goes on waiting.
uint16_t read_key();
bool key_waiting();
// Throws away the keys typed ahead. A key script marks with keys::None where
// the typing ahead ends: flushing stops there and read_key passes over it.
void flush_keys();
void bell();
void set_help_handler(uint16_t help_key, std::function<void()> handler);
uint16_t help_key();
// Taken out while help runs so that F1 inside help does nothing further.
void suspend_help(bool suspended);
// Runs each time read_key is about to ask the terminal for a key (the
// reader keeps what the user did there, so a closed terminal loses nothing).
void set_before_wait(std::function<void()> handler);
// When the terminal closes or the process is told to end, read_key runs
// this (boxes it shows close at once) and ends the process with
// kHangUpStatus, or by the signal that came.
void set_leave_handler(std::function<void()> handler);
constexpr int kHangUpStatus = 129;  // as a shell reports a hang-up

// One-key question: waits for a key whose character (case ignored) is in
// `accepted`; returns it upper-cased. Esc returns 0x1B when `esc_ok`.
uint8_t ask_key(const char* accepted, bool esc_ok);

// The one-line "[ Error ]" pop-up: two rows below the cursor, border 4Fh,
// text 4Eh after one blank, a beep, any key closes it.
void error_popup(const char* text);

// ---------------------------------------------------------------- menus
struct MenuItem {
    int row = 0;                 // inner row of the item
    const char* text = nullptr;
    char hotkey = 0;             // 0: no hot key
    int value = 0;               // returned when an item without action is chosen
    bool selectable = true;      // false: the bar passes over it, its hot key does nothing
    std::function<void()> action;  // set: runs it and the menu stays open
};

struct MenuSpec {
    int r0 = 0, c0 = 0, r1 = 0, c1 = 0;
    int border_style = DoubleHSingleV;
    Attr border_attr = 0x1F;
    Attr inside_attr = 0x1F;
    Attr text_attr = 0x1F;       // item text
    Attr hotkey_attr = 0x1E;     // first occurrence of the hot-key letter
    Attr bar_attr = 0x5F;        // the current item
    int item_col = 2;            // inner column of the item texts
    int bar_width = 13;
    const char* title = nullptr;
    Attr title_attr = 0x1E;
    std::vector<MenuItem> items;
    int start = 0;               // index of the item the bar starts on
    std::function<void(WindowHandle)> on_open;  // after the window is drawn
};

// Runs a vertical menu in its own window; returns the value of the chosen
// item that has no action, or -1 after Esc. The window is closed on return.
int run_menu(MenuSpec& spec);
// The window of the innermost menu that is running (nullptr when none).
WindowHandle current_menu_window();

// ---------------------------------------------------------------- forms
// Mask characters: '*' printable 20h-7Eh, 'F' file-name character (not
// * ? ; , = + < > | / [ ] "), '?' any character, 'Y' yes/no (Y N y n), and
// "<...>" one of the listed characters. A space is accepted in every position.
struct FormField {
    int row = 0, col = 0;        // inner position in the form's window
    char* buffer = nullptr;      // holds `length` characters and a terminator
    const char* mask = nullptr;  // defines the length
    Attr attr = 0x1E;
    bool type_over = true;       // first printable key empties the field
    bool upper = false;          // typed letters converted to upper case
    // Runs when the field is left or the form accepted in it: 0 accepts,
    // otherwise the column (from 1) to put the cursor at.
    std::function<int(const char* text)> check;
    // Columns shown; 0 shows the whole mask. A longer field scrolls under
    // the cursor.
    int width = 0;
    int unmapped = 0;  // out: how many keys::Unmapped were typed into it, each a '?'
};

enum class FormResult { Accepted, Abandoned };

// Mask length (a "<...>" list counts as one position).
int mask_length(const char* mask);
// Whether `ch` is accepted at `position` of the mask.
bool mask_accepts(const char* mask, int position, uint8_t ch);

// Runs the fields in the given window. Enter: next field, on the last one
// accepts; Tab/Shift-Tab next/previous; Up/Down field above/below; Ctrl-Enter
// accepts; Esc abandons and gives every field back its value from the start.
// Buffers are padded with blanks to their length while the form runs and
// keep that padding afterwards (callers trim).
// The cursor starts in field `start` (or the first enterable one after it).
FormResult run_form(WindowHandle w, std::vector<FormField>& fields, size_t start = 0);

// Formatted line input: typed characters replace the old text from the first
// position; Backspace takes back the last one; Enter ends with exactly what
// was typed; Esc abandons (returns false, `out` untouched).
bool line_input(WindowHandle w, int r, int c, const char* mask, Attr attr, char* out, size_t out_size);

}  // namespace kit
