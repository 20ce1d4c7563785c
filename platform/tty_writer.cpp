#include "platform/tty_writer.h"

#include <algorithm>

#include "platform/cp437.h"

namespace platform {

namespace {

// Unchanged cells between two changes are sent again when that is about as
// short as a cursor move over them.
constexpr int kRewriteGap = 4;

void csi(std::string& out, const std::string& body) {
    out += "\x1b[";
    out += body;
}

// The BIOS hides the cursor when the start line has bit 5 set.
bool shape_hidden(CursorShape c) { return (c.start & 0x20) != 0; }
// Half the cell or more counts as a block (the insert cursor), else the underline.
bool shape_block(CursorShape c) { return c.start * 2 <= c.end + 1; }

}  // namespace

TtyWriter::TtyWriter(ColourMode mode, bool cursor_shapes) : mode_(mode), cursor_shapes_(cursor_shapes) {
    for (int a = 0; a < 256; ++a) looks_[a] = sgr_look(static_cast<uint8_t>(a), mode_);
}

void TtyWriter::invalidate() { full_ = true; }

std::string TtyWriter::notice(const std::string& text, int term_rows, int term_cols) {
    full_ = true;
    // Wider than the terminal, the line is broken between words: every word
    // of it, the size above all, stays readable.
    std::vector<std::string> lines{""};
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find(' ', at);
        if (end == std::string::npos) end = text.size();
        std::string word = text.substr(at, end - at);
        std::string& line = lines.back();
        if (!line.empty() && int(line.size() + 1 + word.size()) > term_cols) {
            lines.push_back(word);
        } else {
            line += (line.empty() ? "" : " ") + word;
        }
        at = end + 1;
    }
    std::string out;
    csi(out, "0m");
    csi(out, "2J");
    int first = std::max((term_rows - 1) / 2 - (int(lines.size()) - 1) / 2, 0);
    for (size_t i = 0; i < lines.size(); ++i) {
        int col = std::max(term_cols - int(lines[i].size()), 0) / 2;
        csi(out, std::to_string(first + int(i) + 1) + ';' + std::to_string(col + 1) + 'H');
        for (char ch : lines[i]) out += cp437::utf8_of(uint8_t(ch));
    }
    csi(out, "?25l");
    pos_ = {};
    attr_ = -1;
    return out;
}

std::string TtyWriter::frame(const Screen& s, int term_rows, int term_cols) {
    std::string out;
    if (s.rows() != screen_rows_ || s.cols() != screen_cols_ || term_rows != term_rows_ || term_cols != term_cols_)
        full_ = true;
    term_rows_ = term_rows;
    term_cols_ = term_cols;
    int rows = std::min(s.rows(), term_rows);
    int cols = std::min(s.cols(), term_cols);
    if (full_) {
        full_repaint(out, s, rows, cols);
    } else {
        update(out, s, rows, cols);
    }
    place_cursor(out, s, rows, cols);
    return out;
}

void TtyWriter::full_repaint(std::string& out, const Screen& s, int rows, int cols) {
    screen_rows_ = s.rows();
    screen_cols_ = s.cols();
    sent_ = s.cells();
    full_ = false;
    attr_ = -1;
    cursor_shown_ = -1;
    cursor_block_ = -1;
    // Reset colours first so that the clear blanks with the terminal's own background.
    csi(out, "0m");
    csi(out, "2J");
    pos_ = {};
    for (int r = 0; r < rows; ++r) write_run(out, s, r, 0, cols - 1, cols);
}

void TtyWriter::update(std::string& out, const Screen& s, int rows, int cols) {
    for (int r = 0; r < rows; ++r) {
        const Cell* now = &s.cells()[static_cast<size_t>(r) * s.cols()];
        Cell* was = &sent_[static_cast<size_t>(r) * s.cols()];
        int c = 0;
        while (c < cols) {
            if (now[c] == was[c]) {
                ++c;
                continue;
            }
            // A run of changes, closing small unchanged gaps inside it.
            int first = c, last = c;
            for (int k = c + 1; k < cols && k - last <= kRewriteGap; ++k)
                if (!(now[k] == was[k])) last = k;
            write_run(out, s, r, first, last, cols);
            std::copy(now + first, now + last + 1, was + first);
            c = last + 1;
        }
    }
}

void TtyWriter::write_run(std::string& out, const Screen& s, int r, int c0, int c1, int cols) {
    move_to(out, r, c0);
    for (int c = c0; c <= c1; ++c) {
        const Cell& cell = s.at(r, c);
        set_attr(out, cell.attr);
        out += cp437::utf8_of(cell.ch);
    }
    // After the last column the terminal waits to wrap; its position is then unknown.
    pos_ = c1 + 1 >= cols ? Position{} : Position{r, c1 + 1};
}

void TtyWriter::move_to(std::string& out, int r, int c) {
    if (pos_.row == r && pos_.col == c) return;
    if (pos_.row == r && c > pos_.col) {
        int n = c - pos_.col;
        csi(out, n == 1 ? "C" : std::to_string(n) + "C");
    } else if (pos_.row == r) {
        csi(out, std::to_string(c + 1) + "G");
    } else if (c == 0) {
        csi(out, r == 0 ? "H" : std::to_string(r + 1) + "H");
    } else {
        csi(out, std::to_string(r + 1) + ';' + std::to_string(c + 1) + 'H');
    }
    pos_ = {r, c};
}

void TtyWriter::set_attr(std::string& out, uint8_t attr) {
    if (attr_ == attr) return;
    std::string params = attr_ < 0 ? sgr_full(looks_[attr]) : sgr_change(looks_[attr_], looks_[attr]);
    attr_ = attr;
    if (!params.empty()) csi(out, params + 'm');
}

void TtyWriter::place_cursor(std::string& out, const Screen& s, int rows, int cols) {
    int r = s.cursor_row(), c = s.cursor_col();
    bool show = s.cursor_visible() && !shape_hidden(s.cursor_shape()) && r >= 0 && r < rows && c >= 0 && c < cols;
    if (show) {
        move_to(out, r, c);
        int block = shape_block(s.cursor_shape()) ? 1 : 0;
        // Blinking block or underline, as the PC's cursor blinks.
        if (cursor_shapes_ && block != cursor_block_) csi(out, block ? "1 q" : "3 q");
        cursor_block_ = block;
        if (cursor_shown_ != 1) csi(out, "?25h");
        cursor_shown_ = 1;
    } else {
        if (cursor_shown_ != 0) csi(out, "?25l");
        cursor_shown_ = 0;
    }
}

}  // namespace platform
