#include <cctype>
#include <cstring>
#include <string>

#include "platform/dos.h"
#include "platform/keys.h"
#include "platform/terminal.h"
#include "platform/window_kit.h"
#include "reader/mail/index_builder.h"
#include "reader/mail/read_marks.h"
#include "reader/shell/configuration.h"
#include "reader/shell/help.h"
#include "reader/shell/host_list.h"
#include "reader/shell/main_menu.h"
#include "reader/shell/message_box.h"
#include "reader/shell/named_file.h"
#include "reader/shell/reader.h"
#include "reader/shell/screen_windows.h"

#ifndef TAVRIN_DATADIR
// A build can define its own directory; it is the last place find_help_file looks.
#define TAVRIN_DATADIR "/usr/local/share/tavrin"
#endif

namespace tavrin {

namespace {

constexpr const char* kHelpName = "tavrin.hlp";

std::string join_dir(const std::string& dir, const char* name) {
    if (dir.empty()) return name;
    char last = dir.back();
    // A directory that already ends in a separator, or in a colon as a bare drive does, takes the
    // name directly; otherwise "/usr/bin" becomes "/usr/bin/tavrin.hlp".
    if (last == '/' || last == '\\' || last == ':') return dir + name;
    return dir + "/" + name;
}

void write_start_up_text() {
    kit::Attr normal = colour(common::Background, common::NormalText);
    kit::put_text(9, 25, "     Tavrin  Version 1.0a", normal);
    kit::put_text(10, 25, "    QV Offline Mail Reader", normal);
    kit::put_text(11, 25, "  Offline mail for BBS callers", normal);
    kit::put_text(13, 31, "Press F1 for help", colour(common::Background, common::HighlightedText));
}

}  // namespace

std::string find_help_file() {
    if (dos::exists(kHelpName) && !dos::is_directory(kHelpName)) return kHelpName;
    if (const char* path = dos::get_env("PATH")) {
        std::string p = path;
        size_t start = 0;
        // PATH is cut at colons. After the last piece start becomes size + 1, which ends the loop,
        // and empty pieces from doubled or trailing colons are skipped.
        while (start <= p.size()) {
            size_t end = p.find(':', start);
            if (end == std::string::npos) end = p.size();
            std::string dir = p.substr(start, end - start);
            if (!dir.empty()) {
                std::string candidate = join_dir(dir, kHelpName);
                if (dos::exists(candidate) && !dos::is_directory(candidate)) return candidate;
            }
            start = end + 1;
        }
    }
    // An installed or unpacked reader keeps its help beside it or in its data directory.
    std::string self = dos::executable_directory();
    if (!self.empty()) {
        // For an executable in /usr/bin this tries /usr/bin/tavrin.hlp, then
        // /usr/bin/../share/tavrin/tavrin.hlp.
        for (const char* rel : {"", "../share/tavrin/"}) {
            std::string candidate = join_dir(self, (std::string(rel) + kHelpName).c_str());
            if (dos::exists(candidate)) return candidate;
        }
    }
    std::string installed = join_dir(TAVRIN_DATADIR, kHelpName);
    if (dos::exists(installed)) return installed;
    return "";
}

void start_up(int argc, char** argv) {
    ShellState& sh = reader().shell;
    platform::DisplayInfo display = platform::terminal().display();

    bool letter_b = false, letter_m = false, letter_s = false;
    // An argument that names a file is that file, not letters.
    if (argc > 1 && argv[1] && !names_a_file(argv[1])) {
        for (const char* p = argv[1]; *p; ++p) {
            char up = static_cast<char>(std::toupper(static_cast<unsigned char>(*p)));
            letter_b |= up == 'B';
            letter_m |= up == 'M';
            letter_s |= up == 'S';
        }
    }
    ScreenSwitches sw = apply_screen_settings(letter_b, letter_m, letter_s, display.monochrome, display.cga);
    sh.snow_check = sw.snow_check;
    sh.bios_output = sw.bios_output;
    kit::set_mono_mapping(display.monochrome);

    platform::Cell under = kit::cell_at(kit::cursor_row(), kit::cursor_col());
    sh.start_attr = under.attr;

    sh.start_cursor = kit::cursor_shape();
    sh.start_cursor_visible = kit::cursor_shown();
    kit::fill_screen(0, 0, kit::screen_rows() - 1, kit::screen_cols() - 1, ' ',
                     colour(common::Background, common::NormalText));
    kit::hide_cursor();

    // A new size of terminal: every window to its place in the layout, and drawn again.
    kit::set_resize_handler([](int rows, int cols) {
        kit::resize_screen(rows, cols, colour(common::Background, common::NormalText));
    });
    create_prebuilt_windows();
    reader().mail.index.area_count = -1;

    sh.start_directory = dos::current_directory();

    std::string found = find_help_file();
    if (!found.empty()) {
        if (found.find('/') != std::string::npos || found.find('\\') != std::string::npos) {
            sh.help_path = found;
        } else {
            bool root = sh.start_directory.size() <= 3;
            sh.help_path = sh.start_directory + (root ? "" : "\\") + found;
        }
    }

    write_start_up_text();

    common::ConfigurationBlock& c = config();
    // The field may be full with no terminator: never read past it.
    std::string mail_setting(c.mail_directory, strnlen(c.mail_directory, sizeof c.mail_directory));
    if (!mail_setting.empty()) {
        if (dos::change_directory(mail_setting)) {
            // Later paths are built from the directory actually entered, so a
            // relative setting keeps working after the reader moves on.
            sh.mail_directory = dos::current_directory();
        } else {
            show_error("Cannot change to mail directory");
            std::strcpy(c.mail_directory, ".");
            sh.mail_directory = ".";
        }
    } else {
        sh.mail_directory = "";
    }

    if (sh.help_path.empty()) sh.help_path = sh.mail_directory + "\\" + kHelpName;

    HelpColours hc;
    hc.window = colour(common::HelpWindow, common::Border);
    hc.text = colour(common::HelpWindow, common::NormalText);
    hc.reference = colour(common::HelpWindow, common::HighlightedText);
    hc.selected = colour(common::HelpWindow, common::SelectionBar);
    setup_help(sh.help_path, keys::F1, hc);
    // Whatever the user did is on disk whenever the reader waits for a key.
    kit::set_before_wait([] { save_read_marks(); });
    kit::set_leave_handler(leave_reader);

    kit::Attr bar = colour(common::MenuBar, common::NormalText);
    const WindowPlace& m = screen_layout().menu_bar;
    sh.menu_window = kit::open_window(m.r0, m.c0, m.r1, m.c1, kit::NoBorder, bar, bar);
    if (!sh.menu_window) {
        show_error("Insufficient memory");
        platform::terminal().terminate(1);
    }
    kit::set_placement(sh.menu_window, placement_of(&ScreenLayout::menu_bar));
    // F lists the board's files: a key of its own, so the bar keeps its look.
    init_command_bar(sh.main_menu, sh.menu_window, 1, sh.main_items, "\r/hHcC+-fF");
    set_command_item(sh.main_items[kItemUnpack], false);
    set_command_item(sh.main_items[kItemOpen], false);

    if (!load_host_list()) set_command_item(sh.main_items[kItemBoard], false);
    // The field may be full with no terminator: never read past it.
    std::string preferred(c.preferred_bbs, strnlen(c.preferred_bbs, sizeof c.preferred_bbs));
    if (!preferred.empty()) enter_board(preferred.c_str());

    refresh_main_menu();
}

int reader_main(int argc, char** argv) {
    // Looked at where the reader was started, before it moves to the mail directory.
    bool named = argc > 1 && names_a_file(argv[1]);
    start_up(argc, argv);
    if (named) open_named_file(argv[1]);
    return run_main_menu();
}

}  // namespace tavrin
