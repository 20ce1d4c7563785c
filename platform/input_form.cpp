// Data-entry forms of masked fields: type-over, field checks that refuse
// with a cursor column, and Esc giving every field back its first value.
#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/field_mask.h"
#include "platform/keys.h"
#include "platform/window_kit.h"
#include "platform/window_layers.h"

namespace kit {

namespace {

class Form {
public:
    Form(WindowHandle w, std::vector<FormField>& fields, size_t start) : w_(w), fields_(fields), start_(start) {}

    FormResult run();

private:
    int length(size_t i) const { return lengths_[i]; }
    bool enterable(size_t i) const { return lengths_[i] > 0; }
    FormField& field() { return fields_[static_cast<size_t>(cur_)]; }
    int trimmed_length(size_t i) const;
    void draw(size_t i);
    void place_cursor();
    void enter(int i);
    int step(int from, int dir) const;  // next enterable field, wrapping
    int vertical(int dir) const;        // field above (-1) or below (+1)
    // Mask test, then the check: false keeps the cursor in the field.
    bool leave_ok();
    bool type(uint8_t ch);  // false when refused
    void remove_at(int p);
    void edit_key(uint16_t key);

    WindowHandle w_;
    std::vector<FormField>& fields_;
    size_t start_;
    std::vector<int> lengths_;
    std::vector<int> widths_;  // columns shown
    std::vector<int> first_;   // first position shown
    std::vector<std::string> original_;
    int cur_ = -1;
    int pos_ = 0;
    bool fresh_ = false;       // type-over: the next printable key empties the field
    bool end_filled_ = false;  // the last position was just typed; the cursor stays on it
};

int Form::trimmed_length(size_t i) const {
    int n = lengths_[i];
    while (n > 0 && fields_[i].buffer[n - 1] == ' ') --n;
    return n;
}

void Form::draw(size_t i) {
    if (!enterable(i)) return;
    write_text(w_, fields_[i].row, fields_[i].col,
               std::string(fields_[i].buffer + first_[i], static_cast<size_t>(widths_[i])), fields_[i].attr);
}

void Form::place_cursor() {
    if (cur_ < 0) return;
    const size_t i = static_cast<size_t>(cur_);
    // A field wider than its columns scrolls to keep the cursor in view.
    int first = std::clamp(first_[i], pos_ - widths_[i] + 1, pos_);
    if (first != first_[i]) {
        first_[i] = first;
        draw(i);
    }
    cursor_to_window(w_, field().row, field().col + pos_ - first_[i]);
}

void Form::enter(int i) {
    // The field left shows its start again.
    if (cur_ >= 0 && first_[static_cast<size_t>(cur_)] != 0) {
        first_[static_cast<size_t>(cur_)] = 0;
        draw(static_cast<size_t>(cur_));
    }
    cur_ = i;
    end_filled_ = false;
    fresh_ = field().type_over;
    if (fresh_) {
        pos_ = trimmed_length(static_cast<size_t>(i));
        if (pos_ >= length(static_cast<size_t>(i))) {
            pos_ = length(static_cast<size_t>(i)) - 1;
            end_filled_ = true;
        }
    } else {
        pos_ = 0;
    }
    place_cursor();
}

int Form::step(int from, int dir) const {
    int n = static_cast<int>(fields_.size());
    for (int k = 1; k <= n; ++k) {
        // The second modulus keeps the index from going negative: from 0 backwards among 4 fields,
        // -1 % 4 is -1, and (-1 + 4) % 4 is 3. At k == n the search is back at `from`.
        int i = ((from + dir * k) % n + n) % n;
        if (enterable(static_cast<size_t>(i))) return i;
    }
    return from;
}

// The nearest row wins, then the nearest column; on a full tie the earlier field stays. With
// nothing in that direction the current field is returned.
int Form::vertical(int dir) const {
    const FormField& here = fields_[static_cast<size_t>(cur_)];
    int best = -1;
    for (size_t i = 0; i < fields_.size(); ++i) {
        // The product is positive only on the wanted side: from row 5 going up, row 3 gives -2 *
        // -1 = 2, while the same row gives 0 and is passed over.
        if (!enterable(i) || (fields_[i].row - here.row) * dir <= 0) continue;
        if (best < 0) {
            best = static_cast<int>(i);
            continue;
        }
        const FormField& b = fields_[static_cast<size_t>(best)];
        int row_gap = std::abs(fields_[i].row - here.row), best_gap = std::abs(b.row - here.row);
        if (row_gap < best_gap || (row_gap == best_gap && std::abs(fields_[i].col - here.col) < std::abs(b.col - here.col)))
            best = static_cast<int>(i);
    }
    return best < 0 ? cur_ : best;
}

bool Form::leave_ok() {
    const size_t i = static_cast<size_t>(cur_);
    auto refuse_at = [&](int p) {
        pos_ = std::clamp(p, 0, length(i) - 1);
        end_filled_ = p >= length(i);
        fresh_ = false;
        show_cursor();
        place_cursor();
        return false;
    };
    // A stored value may break the mask (a "/" in a file name): refuse on the first bad character.
    for (int p = 0; p < length(i); ++p)
        if (!mask_accepts(field().mask, p, static_cast<uint8_t>(field().buffer[p]))) {
            bell();
            return refuse_at(p);
        }
    if (!field().check) return true;
    // The check answers 0 for a good value, else a column counted from 1: 3 puts the cursor at
    // position 2, and 9 in a field of 8 is held at 7 with end_filled_ set.
    int column = field().check(field().buffer);
    if (column == 0) {
        show_cursor();
        return true;
    }
    return refuse_at(column - 1);
}

bool Form::type(uint8_t ch) {
    const size_t i = static_cast<size_t>(cur_);
    char letter = mask_letter(field().mask, fresh_ ? 0 : pos_);
    if (field().upper || letter == 'Y') ch = static_cast<uint8_t>(std::toupper(ch));
    if (fresh_) {
        if (!mask_accepts(field().mask, 0, ch)) {
            bell();
            return false;
        }
        std::memset(field().buffer, ' ', static_cast<size_t>(length(i)));
        pos_ = 0;
        end_filled_ = false;
        fresh_ = false;
    } else if (end_filled_ || !mask_accepts(field().mask, pos_, ch)) {
        // The last position is typed already: a further key must not replace it.
        bell();
        return false;
    }
    field().buffer[pos_] = static_cast<char>(ch);
    if (pos_ < length(i) - 1) ++pos_;
    else end_filled_ = true;
    draw(i);
    place_cursor();
    return true;
}

// Closes the gap and blanks the last position, so the length never changes: "ABCD" with p = 1
// becomes "ACD ". p must lie inside the field.
void Form::remove_at(int p) {
    const size_t i = static_cast<size_t>(cur_);
    char* b = field().buffer;
    std::memmove(b + p, b + p + 1, static_cast<size_t>(length(i) - p - 1));
    b[length(i) - 1] = ' ';
}

void Form::edit_key(uint16_t key) {
    const size_t i = static_cast<size_t>(cur_);
    bool changed = false;
    if (key == keys::Backspace) {
        if (end_filled_) {
            field().buffer[pos_] = ' ';
            changed = true;
        } else if (pos_ > 0) {
            remove_at(--pos_);
            changed = true;
        }
        end_filled_ = false;
    } else if (key == keys::Del) {
        remove_at(pos_);
        end_filled_ = false;
        changed = true;
    } else if (key == keys::Left) {
        if (!end_filled_ && pos_ > 0) --pos_;
        end_filled_ = false;
    } else if (key == keys::Right) {
        if (pos_ < length(i) - 1) ++pos_;
    } else if (key == keys::Home) {
        pos_ = 0;
        end_filled_ = false;
    } else if (key == keys::End) {
        // After the text; in a full field on its last character, as if just typed.
        pos_ = std::min(trimmed_length(i), length(i) - 1);
        end_filled_ = trimmed_length(i) >= length(i);
    } else {
        return;  // not an editing key: type-over stays armed
    }
    fresh_ = false;
    if (changed) draw(i);
    place_cursor();
}

FormResult Form::run() {
    for (FormField& f : fields_) {
        int n = f.buffer && f.mask ? mask_length(f.mask) : 0;
        lengths_.push_back(n);
        widths_.push_back(f.width > 0 && f.width < n ? f.width : n);
        first_.push_back(0);
        if (n == 0) {
            original_.emplace_back();
            continue;
        }
        // Shorter text is extended with blanks; the terminator goes after the last position.
        size_t have = strnlen(f.buffer, static_cast<size_t>(n));
        std::memset(f.buffer + have, ' ', static_cast<size_t>(n) - have);
        f.buffer[n] = 0;
        original_.emplace_back(f.buffer, static_cast<size_t>(n));
    }
    for (size_t i = 0; i < fields_.size(); ++i) draw(i);

    const bool cursor_was_shown = cursor_shown();
    struct CursorBack {
        bool shown;
        ~CursorBack() { shown ? show_cursor() : hide_cursor(); }
    } cursor_back{cursor_was_shown};
    show_cursor();

    int first = -1;
    for (size_t i = start_; i < fields_.size() && first < 0; ++i)
        if (enterable(i)) first = static_cast<int>(i);
    for (size_t i = 0; i < fields_.size() && first < 0; ++i)
        if (enterable(i)) first = static_cast<int>(i);
    int last = -1;
    for (size_t i = 0; i < fields_.size(); ++i)
        if (enterable(i)) last = static_cast<int>(i);
    if (first >= 0) enter(first);

    for (;;) {
        uint16_t key = read_key();
        uint8_t ch = keys::char_of(key);
        if (ch == 0x1B) {
            for (size_t i = 0; i < fields_.size(); ++i) {
                if (!enterable(i)) continue;
                std::memcpy(fields_[i].buffer, original_[i].data(), original_[i].size());
                draw(i);
            }
            return FormResult::Abandoned;
        }
        if (cur_ < 0) {
            if (ch == 0x0D || ch == 0x0A) return FormResult::Accepted;
            continue;
        }
        if (key == keys::CtrlEnter || ch == 0x0A) {
            if (leave_ok()) return FormResult::Accepted;
        } else if (ch == 0x0D) {
            if (leave_ok()) {
                if (cur_ == last) return FormResult::Accepted;
                enter(step(cur_, 1));
            }
        } else if (key == keys::Tab || key == keys::ShiftTab) {
            int to = step(cur_, key == keys::Tab ? 1 : -1);
            if (leave_ok()) enter(to);
        } else if (key == keys::Up || key == keys::Down) {
            int to = vertical(key == keys::Up ? -1 : 1);
            if (to != cur_ && leave_ok()) enter(to);
        } else if (ch >= 0x20 && key != keys::Backspace) {
            if (type(ch) && key == keys::Unmapped) ++field().unmapped;
        } else {
            edit_key(key);
        }
    }
}

}  // namespace

FormResult run_form(WindowHandle w, std::vector<FormField>& fields, size_t start) {
    if (!find(w)) return FormResult::Abandoned;  // no window to edit in
    Form form(w, fields, start);
    return form.run();
}

}  // namespace kit
