/*
 * Shows short messages in boxes and waits for a key: an error near the cursor, a note wrapped and
 * centred, and a yes/no question. If no box can be opened, the error and the question use the
 * bottom row instead, and the note is passed to the error box. Calls that show something return
 * after a key was read, so callers can go on as if the user has answered. The file opener reports
 * its failures through the same error box.
 */
#include "reader/shell/message_box.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/keys.h"
#include "platform/window_kit.h"
#include "reader/shell/configuration.h"
#include "reader/shell/screen_layout.h"

namespace tavrin {

namespace {

// Fixed colours, unlike the other boxes, which take theirs from the configuration.
constexpr kit::Attr kErrorBorder = 0x4F;
constexpr kit::Attr kErrorText = 0x4E;

kit::Attr bottom_row_attr() { return colour(common::Background, common::HighlightedText); }

void blank_bottom_row() {
    int r = screen_layout().bottom_row;
    kit::put_repeat(r, 0, ' ', kit::screen_cols(), colour(common::Background, common::NormalText));
}

// The Confirm box's keys: Y yes, N no, Esc no without echo, Enter the default yes.
// Returns 'Y', 'N' or 0 for Esc.
char read_answer() {
    for (;;) {
        uint16_t key = kit::read_key();
        uint8_t ch = keys::char_of(key);
        if (ch == 'Y' || ch == 'y' || ch == '\r') return 'Y';
        if (ch == 'N' || ch == 'n') return 'N';
        if (ch == 0x1B) return 0;
    }
}

}  // namespace

void show_error(const char* text) {
    int len = static_cast<int>(std::strlen(text));
    int cur_r = kit::cursor_row();
    int cur_c = kit::cursor_col();
    const ScreenLayout& layout = screen_layout();
    // The box is three rows high and keeps off the cursor's row: with the cursor at row 10 it
    // takes rows 12 to 14, and with a low cursor at row 20 it takes rows 16 to 18.
    int top = cur_r > layout.lowest_box_cursor ? cur_r - 4 : cur_r + 2;
    int left = cur_c;
    // The box is len + 4 columns wide: two borders and a blank on either side of the text. With 80
    // columns, 20 characters and the cursor at column 70, the right edge would be 93, so left
    // moves to 56.
    if (left + len + 3 > layout.cols - 1) left = layout.cols - 1 - (len + 3);

    kit::WindowHandle w = nullptr;
    // left is negative when the text is too long for the screen, from 77 characters on 80 columns;
    // w then stays null and the bottom row is used.
    if (left >= 0) w = kit::open_window(top, left, top + 2, left + len + 3, kit::Single, kErrorBorder, kErrorText);
    if (!w) {
        // No room for the box: the bottom row carries the message instead.
        kit::put_text(layout.bottom_row, 0, text, bottom_row_attr());
        kit::bell();
        kit::read_key();
        blank_bottom_row();
        return;
    }
    kit::set_title(w, "[ Error ]", kit::TitlePos::Centre, kErrorBorder);
    kit::write_text(w, 0, 0, " ", kErrorText);
    kit::write_text(w, 0, 1, text, kErrorText);
    kit::bell();
    // Keys typed before the error must not close it unseen.
    kit::flush_keys();
    kit::read_key();
    kit::close_window(w);
    // Callers find the cursor where they left it.
    kit::cursor_to(cur_r, cur_c);
}

void show_notice(const std::string& text) {
    const ScreenLayout& layout = screen_layout();
    // The box keeps to the first 80 columns, as every box does.
    const int width = std::min(layout.cols, 80) - 8;
    std::vector<std::string> lines;
    // At most eight lines are kept; text beyond them is not shown.
    for (size_t at = 0; at < text.size() && lines.size() < 8;) {
        size_t n = std::min(text.size() - at, size_t(width));
        if (at + n < text.size()) {
            // The search begins one place past the line's width, so a word that ends exactly at
            // the edge stays whole. Requiring a blank after the line's start keeps the loop
            // moving; a word longer than the line is cut at the width.
            size_t blank = text.rfind(' ', at + n);
            if (blank != std::string::npos && blank > at) n = blank - at;
        }
        lines.push_back(text.substr(at, n));
        at += n;
        while (at < text.size() && text[at] == ' ') ++at;
    }
    int longest = 0;
    for (const auto& l : lines) longest = std::max(longest, int(l.size()));
    // Row 0 is left free even when the lines fill the screen. With 24 rows and one line the box
    // takes rows 10 to 12.
    int r0 = std::max(1, (layout.rows - int(lines.size()) - 2) / 2);
    // Two borders and a blank on either side add 4 columns: a longest line of 40 on 80 columns
    // gives columns 18 to 61.
    int c0 = (std::min(layout.cols, 80) - longest - 4) / 2;
    kit::WindowHandle box = kit::open_window(r0, c0, r0 + int(lines.size()) + 1, c0 + longest + 3, kit::Double,
                                             colour(common::ConfirmBox, common::Border),
                                             colour(common::ConfirmBox, common::NormalText));
    if (!box) {
        show_error(text);
        return;
    }
    kit::set_title(box, "[ Note ]", kit::TitlePos::Centre, colour(common::ConfirmBox, common::Title));
    kit::set_shadow(box, 0x07);
    for (size_t i = 0; i < lines.size(); ++i)
        kit::write_text(box, int(i), 1, lines[i], colour(common::ConfirmBox, common::NormalText));
    // Keys typed before the box must not close it unseen.
    kit::flush_keys();
    kit::read_key();
    kit::close_window(box);
}

bool ask_confirm(const char* question) {
    const ScreenLayout& layout = screen_layout();
    WindowPlace place = confirm_box_place(layout, static_cast<int>(std::strlen(question)));
    std::string prompt = std::string("  ") + question + " (Y/N)? ";

    kit::WindowHandle box = nullptr;
    // A negative column means the question is too wide for a box, so none is tried.
    if (place.c0 >= 0)
        box = kit::open_window(place.r0, place.c0, place.r1, place.c1, kit::Double, colour(common::ConfirmBox, common::Border),
                               colour(common::ConfirmBox, common::NormalText));
    if (!box) {
        std::string line = std::string(" ") + question + " (Y/N)? ";
        int r = layout.bottom_row;
        kit::put_text(r, 0, line.c_str(), bottom_row_attr());
        int col = static_cast<int>(line.size());
        // The cursor is shown just while the answer is awaited, here as in the box.
        kit::cursor_to(r, col);
        kit::show_cursor();
        char answer = read_answer();
        if (answer) kit::put_char(r, col, static_cast<uint8_t>(answer), bottom_row_attr());
        blank_bottom_row();
        kit::hide_cursor();
        return answer == 'Y';
    }
    int length = static_cast<int>(std::strlen(question));
    // Works out the place for a screen of another size. The length is captured by value, so the
    // callback does not depend on the question's text.
    kit::set_placement(box, [length](int rows, int cols) {
        WindowPlace p = confirm_box_place(compute_layout(rows, cols), length);
        return kit::Place{p.r0, p.c0, p.r1, p.c1};
    });
    kit::set_title(box, " Confirm ", kit::TitlePos::Centre, colour(common::ConfirmBox, common::Title));
    kit::set_shadow(box, 0x07);
    kit::write_text(box, 0, 0, prompt.c_str(), colour(common::ConfirmBox, common::NormalText));
    // The prompt starts at column 0, so its length is the column behind it: "Exit Tavrin" makes 21
    // characters, and the answer is echoed at column 21.
    int col = static_cast<int>(prompt.size());
    kit::cursor_to_window(box, 0, col);
    kit::show_cursor();
    char answer = read_answer();
    if (answer) kit::write_char(box, 0, col, static_cast<uint8_t>(answer), colour(common::ConfirmBox, common::NormalText));
    kit::close_window(box);
    kit::hide_cursor();
    return answer == 'Y';
}

// The message has been shown and dismissed by the time null comes back, so callers just give up
// without a report of their own.
dos::FilePtr open_or_report(const std::string& name, const char* mode) {
    dos::FilePtr f = dos::open_file(name, mode);
    if (!f) show_error("Cannot open " + name);
    return f;
}

}  // namespace tavrin
