/*
 * Lends the terminal to an external program and then puts the reader's screen back. run_program
 * copies the cells and cursor, clears the screen, hands the terminal over and runs the program; it
 * takes the terminal back before it restores the copy. add_options fills the argument vector it
 * takes, and run_shell is the same sequence applied to the command interpreter.
 */
#include "reader/shell/program_run.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/dos.h"
#include "platform/screen.h"
#include "platform/terminal.h"
#include "platform/window_kit.h"
#include "reader/shell/message_box.h"
#include "reader/shell/reader.h"

namespace tavrin {

void add_options(std::vector<std::string>& argv, const char* options) {
    if (!options) return;
    std::string word;
    // The closing zero counts as one more blank, so the last word is stored before the loop ends:
    // "-a  -b" gives two words.
    for (const char* p = options;; ++p) {
        if (*p == ' ' || *p == '\t' || *p == 0) {
            if (!word.empty()) argv.push_back(word);
            word.clear();
            if (*p == 0) break;
        } else {
            word += *p;
        }
    }
}

int run_program(const char* program, std::vector<std::string> argv, bool wait, const char* message) {
    platform::Screen& s = platform::screen();
    // The screen copy: cells only, the window kit's own layers stay as they are.
    std::vector<platform::Cell> saved = s.cells();
    int cur_r = s.cursor_row(), cur_c = s.cursor_col();
    bool cur_visible = s.cursor_visible();
    platform::CursorShape shape = s.cursor_shape();

    uint8_t start_attr = reader().shell.start_attr;
    s.fill(0, 0, s.rows() - 1, s.cols() - 1, ' ', start_attr);
    s.set_cursor_shape(reader().shell.start_cursor);
    s.set_cursor(0, 0);

    platform::Terminal& t = platform::terminal();
    t.hand_back();
    if (message) {
        std::fputs(message, stdout);
        std::fputc('\n', stdout);
        // Without the flush, buffered text could come out after the program's own output.
        std::fflush(stdout);
    }
    // An empty vector gets one entry so that argv[0] exists to be set.
    if (argv.empty()) argv.emplace_back();
    argv[0] = program ? program : "";
    const char* pause = "Hit any key to continue ...";
    if (wait) {
        s.set_cursor(s.rows() - 1, 0);
        int c = 0;
        for (const char* p = pause; *p; ++p) s.put(s.rows() - 1, c++, static_cast<uint8_t>(*p), start_attr);
    }
    // The pause is shown while the user still sees the program's output.
    int status = argv[0].empty() ? -1 : dos::run_program(argv, wait ? pause : nullptr);
    // With no program name nothing is started, so the pause is shown from here instead.
    if (argv[0].empty() && wait) t.pause_with_line(pause);
    t.take_again();

    s.cells() = saved;
    s.set_cursor(cur_r, cur_c);
    s.set_cursor_shape(shape);
    s.set_cursor_visible(cur_visible);
    kit::hide_cursor();
    return status;
}

bool program_found(const std::string& program) {
    if (program.empty() || !dos::find_program(program).empty()) return true;
    show_error("Cannot find " + program + ": check the settings (tavset)");
    return false;
}

void run_shell() {
    std::string shell = dos::command_interpreter();
    run_program(shell.c_str(), {shell}, false, "Type EXIT to return to Tavrin\n");
}

}  // namespace tavrin
