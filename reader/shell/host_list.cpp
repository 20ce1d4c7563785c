/*
 * Reads the board list from a text file into a growing array in the shell state, lets the user
 * pick a board from a list window and changes into its directory. Loading is lazy: the chooser and
 * the lookups call load_host_list first, and it reads the file while the array is empty. The array
 * owns its strings, and the lookups hand out plain pointers into it, so these are good until
 * free_host_list. The entered board is kept as an index, current_board, with -1 for none.
 */
#include "reader/shell/host_list.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/ascii_case.h"
#include "platform/dos.h"
#include "platform/memory_budget.h"
#include "platform/terminal_size.h"
#include "reader/shell/configuration.h"
#include "reader/shell/message_box.h"
#include "reader/shell/reader.h"
#include "reader/shell/screen_windows.h"
#include "reader/shell/text_helpers.h"

namespace tavrin {

namespace {

constexpr const char* kHostListFile = "./hostlist.txt";
constexpr const char* kBoardHeading = "  Node   Subdir.  Name";
// Nine characters are accepted here, though a row of the list shows the first eight.
constexpr size_t kSubdirectoryField = 9;
constexpr size_t kNameField = 99;
// The array grows by this many records at a time.
constexpr int kBoardStep = 4;
constexpr int kCtrlZ = 0x1A;

constexpr const char* kSyntaxError = "Syntax error in HOSTLIST file";
constexpr const char* kNoMemory = "Insufficient memory to load full HOSTLIST";

struct HostLine {
    int16_t net = 0;
    int16_t node = 0;
    std::string qwk_id;
    std::string subdirectory;
    std::string name;
};

// End and Bad are kept apart because the end of the file is silent while a bad line is reported.
enum class ReadResult { Record, End, Bad };

// The lines of the file. A DOS editor's Ctrl-Z ends the text: whatever
// follows it (padding to the end of a sector) is not read.
struct HostFile {
    dos::File& f;
    // Has to be remembered, since after a Ctrl-Z the file still has bytes that another getc would
    // deliver.
    bool ended = false;

    // One line; false at the end.
    bool read_line(std::string& line) {
        line.clear();
        if (ended) return false;
        int ch = f.getc();
        if (ch == EOF || ch == kCtrlZ) {
            ended = true;
            return false;
        }
        while (ch != EOF && ch != kCtrlZ && ch != '\n') {
            line += static_cast<char>(ch);
            ch = f.getc();
        }
        // Text cut off by Ctrl-Z or the end of the file still counts as a line; the call after it
        // returns false.
        if (ch == EOF || ch == kCtrlZ) ended = true;
        return true;
    }
};

bool is_blank_line(const std::string& line) {
    for (char c : line)
        if (!std::isspace(static_cast<unsigned char>(c))) return false;
    return true;
}

// A number as %d takes it, blanks first; it must fit the 16-bit field.
bool parse_number(const std::string& s, size_t& pos, int16_t& out) {
    while (pos < s.size() && std::isspace(static_cast<unsigned char>(s[pos]))) ++pos;
    // Holds for a sign of '-'; a '+' is skipped without effect.
    bool negative = false;
    if (pos < s.size() && (s[pos] == '+' || s[pos] == '-')) negative = s[pos++] == '-';
    size_t digits = pos;
    long value = 0;
    while (pos < s.size() && std::isdigit(static_cast<unsigned char>(s[pos]))) {
        value = value * 10 + (s[pos++] - '0');
        // Stops before a long row of digits can overflow. 32768 itself passes here because
        // "-32768" fits the field; "32768" without the minus is refused after the sign is applied.
        if (value > 32768) return false;
    }
    // A sign or blanks with no digit behind them are not a number.
    if (pos == digits) return false;
    if (negative) value = -value;
    if (value > 32767) return false;
    out = static_cast<int16_t>(value);
    return true;
}

// "%d/%d:%[^:]:%[^\n]" on one line. A subdirectory longer than its field is
// refused: cut, it could name another board's directory.
// A QWK id in place of NET/NODE: 1-8 letters and digits, first a letter, then ':'.
bool parse_qwk_id(const std::string& s, size_t& pos, std::string& id) {
    size_t colon = s.find(':');
    // On failure pos is left alone, so the caller can try the same text as NET/NODE from its
    // start. "AB12:SUB:Name" has its colon at 4 and leaves pos at 5; "1/5:SUB:Name" fails on its
    // first character.
    if (colon == std::string::npos || colon == 0 || colon > 8) return false;
    if (!std::isalpha(static_cast<unsigned char>(s[0]))) return false;
    for (size_t i = 0; i < colon; ++i)
        if (!std::isalnum(static_cast<unsigned char>(s[i]))) return false;
    id = s.substr(0, colon);
    pos = colon + 1;
    return true;
}

// Both forms of address leave pos just behind their colon, and the rest is read alike.
// "1/5:GAMES:My board" gives net 1, node 5, subdirectory "GAMES" and name "My board". On false,
// out may be partly filled.
bool parse_host_line(const std::string& s, HostLine& out) {
    size_t pos = 0;
    if (!parse_qwk_id(s, pos, out.qwk_id)) {
        if (!parse_number(s, pos, out.net)) return false;
        if (pos >= s.size() || s[pos++] != '/') return false;
        if (!parse_number(s, pos, out.node)) return false;
        if (pos >= s.size() || s[pos++] != ':') return false;
    }
    size_t colon = s.find(':', pos);
    // An empty subdirectory is refused as well as a missing second colon.
    if (colon == std::string::npos || colon == pos) return false;
    out.subdirectory = s.substr(pos, colon - pos);
    if (out.subdirectory.size() > kSubdirectoryField) return false;
    pos = colon + 1;
    if (pos >= s.size()) return false;
    // A name may contain colons, and one longer than its field is cut rather than refused, since
    // it is just shown.
    out.name = s.substr(pos, kNameField);
    return true;
}

// Blank lines are passed over anywhere in the file, so they neither end the list nor count as
// errors.
ReadResult read_host_record(HostFile& f, HostLine& out) {
    std::string line;
    do {
        if (!f.read_line(line)) return ReadResult::End;
    } while (is_blank_line(line));
    return parse_host_line(line, out) ? ReadResult::Record : ReadResult::Bad;
}

// Adds one record, or returns false with the boards already stored untouched. The count is raised
// last, after both strings exist, so a failure leaves no half-filled record within the counted
// range.
bool store_board(const HostLine& h) {
    ShellState& sh = reader().shell;
    // True at counts 0, 4, 8 and so on, when the array is full: at 4 it asks for room for 8. The
    // old pointer is replaced after the null check, so a refused growth does not lose the array.
    if (sh.board_count % kBoardStep == 0) {
        void* grown = grow_array(sh.boards, sh.board_count + kBoardStep, sizeof(BoardRecord));
        if (!grown) return false;
        sh.boards = static_cast<BoardRecord*>(grown);
    }
    char* subdirectory = platform::budget_strdup(h.subdirectory.c_str());
    char* name = subdirectory ? platform::budget_strdup(h.name.c_str()) : nullptr;
    if (!name) {
        platform::budget_free(subdirectory);
        return false;
    }
    BoardRecord& b = sh.boards[sh.board_count];
    b.net = h.net;
    b.node = h.node;
    std::snprintf(b.qwk_id, sizeof b.qwk_id, "%s", h.qwk_id.c_str());
    b.subdirectory = subdirectory;
    b.name = name;
    ++sh.board_count;
    return true;
}

void read_host_file() {
    dos::FilePtr f = dos::open_file(kHostListFile, "rt");
    // Having no list file is no error; the reader then simply has no boards.
    if (!f) return;
    HostFile file{*f};
    HostLine h;
    for (;;) {
        ReadResult r = read_host_record(file, h);
        if (r == ReadResult::End) return;
        if (r == ReadResult::Bad) {
            // Loading ends here; the boards read so far stay in use.
            show_error(kSyntaxError);
            return;
        }
        if (!store_board(h)) {
            show_error(kNoMemory);
            return;
        }
    }
}

// The text lives in one static buffer that the next call overwrites, so a row must be drawn or
// copied before another is asked for.
const char* format_board_row(int32_t i, uint8_t& attr) {
    static char text[platform::kMaxScreenCols + 1];
    const BoardRecord& b = reader().shell.boards[i];
    int name_width = 30 + screen_layout().extra_cols;
    // Both layouts give the address seven columns, so the subdirectories line up: net 1, node 5
    // becomes "001/005".
    if (b.qwk_id[0])
        std::snprintf(text, sizeof text, " %-7.7s %-8.8s %-*.*s", b.qwk_id, b.subdirectory, name_width, name_width,
                      b.name);
    else
        std::snprintf(text, sizeof text, " %03d/%03d %-8.8s %-*.*s", b.net, b.node, b.subdirectory, name_width,
                      name_width, b.name);
    attr = colour(common::SelectWindows, common::NormalText);
    return text;
}

// Boards live under the directory start-up entered, kept as a full path so
// that a relative setting ("c:qvmail") still resolves from inside a board.
std::string board_base_directory() {
    const ShellState& sh = reader().shell;
    // Without a usable Mail directory ("" or the "." put in after a failed
    // change) the reader stayed in the directory it was started in.
    bool stayed = sh.mail_directory.empty() || sh.mail_directory == ".";
    // If no start directory is known, the setting is returned as it stands.
    if (stayed && !sh.start_directory.empty()) return sh.start_directory;
    return sh.mail_directory;
}

}  // namespace

// While no board is stored, another call tries the file again; once there is one, the file is left
// alone.
bool load_host_list() {
    if (reader().shell.board_count == 0) read_host_file();
    return reader().shell.board_count > 0;
}

// Changes directory first and touches current_board after that has worked, so a failure keeps the
// board that was current. A directory that is not in the list can be entered too and leaves
// current_board at -1. Of several boards sharing a directory the first is taken.
bool enter_board(const char* subdirectory) {
    if (!subdirectory || !*subdirectory) return false;
    std::string base = board_base_directory();
    const char* path = make_path(base.c_str(), subdirectory, nullptr);
    // The DOS layer matches the subdirectory on disk in any letter case.
    if (!path || !dos::change_directory(path)) return false;
    ShellState& sh = reader().shell;
    sh.current_board = -1;
    for (int32_t i = 0; i < sh.board_count; ++i)
        if (dos::same_ignoring_case(sh.boards[i].subdirectory, subdirectory)) {
            sh.current_board = i;
            break;
        }
    return true;
}

const BoardRecord* current_board() {
    const ShellState& sh = reader().shell;
    // The range check covers -1 and hands out no pointer beyond the stored records.
    return sh.current_board >= 0 && sh.current_board < sh.board_count ? &sh.boards[sh.current_board] : nullptr;
}

// Returns true once the chosen board's directory is current. Leaving the list with another key
// than Enter, having no boards, or failing to enter the directory gives false.
bool choose_board() {
    ShellState& sh = reader().shell;
    if (!load_host_list()) return false;
    kit::WindowHandle w = prebuilt_window(Prebuilt::BoardList).handle;
    show_list_window(w, sh.board_list.first_use, true);

    // The list state outlasts the call, so its heading, window, count and formatter are set anew
    // after the reset.
    SelectionList& list = sh.board_list_state;
    reset_list(list);
    set_heading(list, kBoardHeading);
    list.window = w;
    list.count = sh.board_count;
    list.view_only = 0;
    list.formatter = format_board_row;

    uint8_t answer = run_list(list);
    kit::hide_window(w);
    if (answer != 0x0D) return false;

    const BoardRecord& b = sh.boards[list.selected];
    if (enter_board(b.subdirectory)) {
        sh.current_board = list.selected;  // two boards may share a directory
        return true;
    }
    std::string message = std::string("Cannot access directory for ") + b.name;
    show_error(message);
    return false;
}

// Returns text even for an unknown address: 5/12 becomes "005/012". That text sits in one shared
// buffer, which the next unknown address overwrites. Records with a QWK id are passed over.
const char* board_name(int16_t net, int16_t node) {
    ShellState& sh = reader().shell;
    load_host_list();
    for (int32_t i = 0; i < sh.board_count; ++i)
        if (!sh.boards[i].qwk_id[0] && sh.boards[i].net == net && sh.boards[i].node == node) return sh.boards[i].name;
    std::snprintf(sh.board_name_text, sizeof sh.board_name_text, "%03d/%03d", net, node);
    return sh.board_name_text;
}

// Unlike board_name it makes up no text, so callers must be ready for null.
const char* board_name_of_id(const std::string& qwk_id) {
    ShellState& sh = reader().shell;
    load_host_list();
    if (qwk_id.empty()) return nullptr;
    for (int32_t i = 0; i < sh.board_count; ++i)
        if (sh.boards[i].qwk_id[0] && dos::same_ignoring_case(sh.boards[i].qwk_id, qwk_id)) return sh.boards[i].name;
    return nullptr;
}

// Needed beside board_name, whose result does not tell a listed board from an address turned into
// text.
bool board_listed(int16_t net, int16_t node) {
    ShellState& sh = reader().shell;
    load_host_list();
    for (int32_t i = 0; i < sh.board_count; ++i)
        if (!sh.boards[i].qwk_id[0] && sh.boards[i].net == net && sh.boards[i].node == node) return true;
    return false;
}

// The strings go before the array that holds their pointers. With the count back at 0 the next
// load_host_list reads the file afresh.
void free_host_list() {
    ShellState& sh = reader().shell;
    for (int32_t i = 0; i < sh.board_count; ++i) {
        platform::budget_free(sh.boards[i].subdirectory);
        platform::budget_free(sh.boards[i].name);
    }
    platform::budget_free(sh.boards);
    sh.boards = nullptr;
    sh.board_count = 0;
    sh.current_board = -1;
}

}  // namespace tavrin
