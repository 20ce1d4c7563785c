// The help window that F1 opens: pages of the current category with their
// cross-references as a small menu.
#include <cctype>
#include <string>
#include <vector>

#include "platform/keys.h"
#include "platform/window_kit.h"
#include "reader/shell/help.h"
#include "reader/shell/help_file.h"
#include "reader/shell/help_file_format.h"
#include "reader/shell/reader.h"

namespace tavrin {

namespace {

const char kNoCategory[] = "No help category defined.\nPress a key to continue.";
const char kFileNotFound[] = "Help file not found:  ";
const char kCategoryNotFound[] = "Help category not found:  ";
const char kPressAKey[] = "\nPress a key to continue.";

constexpr int kTop = 3, kLeft = 8, kBottom = 21, kRight = 71;
constexpr int kHintColumn = 52;   // from the left border column, on the bottom border

struct Reference {
    int row;
    int col;
    std::string text;
};

// Everything one opening of help needs; the window closes and the cursor
// comes back however the opening ends.
class HelpSession {
public:
    HelpSession() : h_(reader().help) {
        cursor_row_ = kit::cursor_row();
        cursor_col_ = kit::cursor_col();
        cursor_shape_ = kit::cursor_shape();
        cursor_shown_ = kit::cursor_shown();
        h_.open = true;
        kit::suspend_help(true);
        w_ = kit::open_window(kTop, kLeft, kBottom, kRight, kit::Single, h_.window_attr, h_.window_attr);
        if (w_) {
            kit::set_title(w_, "[ Help ]", kit::TitlePos::Centre, h_.window_attr);
            kit::hide_cursor();
        }
    }
    ~HelpSession() {
        if (w_) kit::close_window(w_);
        kit::set_cursor_shape(cursor_shape_);
        kit::cursor_to(cursor_row_, cursor_col_);
        if (cursor_shown_) kit::show_cursor(); else kit::hide_cursor();
        kit::suspend_help(false);
        h_.open = false;
    }
    HelpSession(const HelpSession&) = delete;
    HelpSession& operator=(const HelpSession&) = delete;

    void run();

private:
    void message(const std::string& text);
    void show_page(int wanted);
    void draw_line(int row, const std::string& line);
    int draw_run(int row, int col, const std::string& text, kit::Attr attr);
    void draw_hint();
    void draw_references(size_t selected);
    bool reference_menu();
    void follow(const std::string& name);

    HelpState& h_;
    kit::WindowHandle w_ = nullptr;
    int cursor_row_ = 0, cursor_col_ = 0;
    platform::CursorShape cursor_shape_;
    bool cursor_shown_ = true;

    HelpFile file_;
    int64_t start_ = 0;
    HelpPage page_;
    std::vector<Reference> references_;
};

void HelpSession::message(const std::string& text) {
    kit::clear_window(w_);
    kit::set_writer_pos(w_, 0, 0);
    kit::writer_text(w_, text.c_str(), h_.text_attr);
    kit::read_key();
}

// Lays out one run of text from (row, col) the way the window's text writer
// would, but cut at the right edge instead of wrapping, so that the rows and
// the places of references stay where they were counted.
int HelpSession::draw_run(int row, int col, const std::string& text, kit::Attr attr) {
    const int cols = kit::inner_cols(w_);
    for (unsigned char ch : text) {
        switch (ch) {
            case '\t': {
                // As the writer does: the gap takes the text's colour.
                int stop = (col / 8 + 1) * 8;
                for (; col < stop; ++col)
                    if (col < cols) kit::write_char(w_, row, col, ' ', attr);
                break;
            }
            case 7: kit::bell(); break;
            case 8: if (col > 0) --col; break;
            case 13: col = 0; break;
            default:
                if (col < cols) kit::write_char(w_, row, col, ch, attr);
                ++col;
        }
    }
    return col;
}

void HelpSession::draw_line(int row, const std::string& line) {
    int col = 0;
    bool in_reference = false;
    Reference ref{row, 0, {}};
    std::string plain;
    auto flush = [&] {
        col = draw_run(row, col, plain, h_.text_attr);
        plain.clear();
    };
    for (size_t i = 0; i < line.size(); ++i) {
        char ch = line[i];
        if (ch != help_format::kReference) {
            plain += ch;
            if (in_reference) ref.text += ch;
            continue;
        }
        if (i + 1 < line.size() && line[i + 1] == help_format::kReference) {
            // "^^" shows one caret and neither opens nor closes a reference.
            plain += ch;
            if (in_reference) ref.text += ch;
            ++i;
            continue;
        }
        flush();
        if (!in_reference) {
            in_reference = true;
            ref.col = col;
            ref.text.clear();
        } else {
            in_reference = false;
            if (!ref.text.empty() && ref.col < kit::inner_cols(w_)) references_.push_back(ref);
        }
    }
    // An unclosed reference stays plain text.
    flush();
}

void HelpSession::draw_hint() {
    const uint8_t line = kit::border_chars(kit::Single).bottom;
    std::string hint;
    if (page_.number == 0 && page_.last) {
        hint.assign(9, static_cast<char>(line));
    } else if (page_.number == 0) {
        hint = std::string(5, static_cast<char>(line)) + "PgDn";
    } else if (page_.last) {
        hint = std::string(5, static_cast<char>(line)) + "PgUp";
    } else {
        hint = "PgUp/PgDn";
    }
    kit::write_border_text(w_, kit::last_row(w_) - kit::first_row(w_), kHintColumn, hint.c_str(), h_.window_attr);
}

void HelpSession::show_page(int wanted) {
    page_ = file_.read_page(start_, wanted, static_cast<size_t>(kit::inner_rows(w_)));
    references_.clear();
    kit::clear_window(w_);
    for (size_t row = 0; row < page_.lines.size(); ++row) draw_line(static_cast<int>(row), page_.lines[row]);
    draw_hint();
}

void HelpSession::draw_references(size_t selected) {
    for (size_t i = 0; i < references_.size(); ++i) {
        const auto& r = references_[i];
        draw_run(r.row, r.col, r.text, i == selected ? h_.selected_attr : h_.reference_attr);
    }
}

void HelpSession::follow(const std::string& name) {
    int64_t start = file_.find(name);
    if (start < 0) {
        message(kCategoryNotFound + name + kPressAKey);
    } else {
        start_ = start;
    }
    show_page(0);
}

// Runs the keys of one page until help closes (false) or the page changes (true).
bool HelpSession::reference_menu() {
    size_t selected = 0;
    for (;;) {
        if (!references_.empty()) draw_references(selected);
        uint16_t key = kit::read_key();
        uint8_t low = keys::char_of(key);
        uint8_t scan = keys::scan_of(key);
        if (low == 0x1B) return false;
        // Keypad scan codes count whatever character NumLock or Shift adds.
        bool pad = scan >= 0x47 && scan <= 0x51;
        if (pad && scan == keys::scan_of(keys::PgUp)) {
            if (page_.number > 0) {
                show_page(page_.number - 1);
                return true;
            }
            continue;
        }
        if (pad && scan == keys::scan_of(keys::PgDn)) {
            if (!page_.last) {
                show_page(page_.number + 1);
                return true;
            }
            continue;
        }
        if (references_.empty()) continue;
        const size_t n = references_.size();
        if (pad && (scan == keys::scan_of(keys::Up) || scan == keys::scan_of(keys::Left))) {
            selected = (selected + n - 1) % n;
        } else if (pad && (scan == keys::scan_of(keys::Down) || scan == keys::scan_of(keys::Right))) {
            selected = (selected + 1) % n;
        } else if (pad && scan == keys::scan_of(keys::Home)) {
            selected = 0;
        } else if (pad && scan == keys::scan_of(keys::End)) {
            selected = n - 1;
        } else if (low == 0x0D) {
            follow(references_[selected].text);
            return true;
        } else if (low < 0x80 && std::isalnum(low)) {
            // Moves to the next reference with that first letter; following it needs Enter.
            for (size_t step = 1; step <= n; ++step) {
                size_t i = (selected + step) % n;
                unsigned char first = static_cast<unsigned char>(references_[i].text[0]);
                if (std::tolower(first) == std::tolower(low)) {
                    selected = i;
                    break;
                }
            }
        }
    }
}

void HelpSession::run() {
    if (!w_) return;   // no memory for the window: F1 does nothing
    if (h_.category == 0) {
        kit::flush_keys();
        message(kNoCategory);
        return;
    }
    if (!file_.open(h_.path)) {
        message(kFileNotFound + h_.path + kPressAKey);
        return;
    }
    start_ = file_.find(h_.category);
    if (start_ < 0) {
        message(kCategoryNotFound + std::to_string(h_.category) + kPressAKey);
        return;
    }
    show_page(0);
    while (reference_menu()) {
    }
}

}  // namespace

void show_help() {
    if (reader().help.open) return;
    HelpSession session;
    session.run();
}

}  // namespace tavrin
