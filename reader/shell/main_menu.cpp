/*
 * Runs the main menu: it waits for a choice on the command bar, carries it out and works out anew
 * whether Pack can be chosen. The shown area list is sh.current_area_list, null while there is
 * none, and the reading choices test it first. Menu items depend on files in the current
 * directory, so they are refreshed after a change of board. Whether side files exist is kept as a
 * three-way answer, and code that may change those files sets it back to Undecided.
 */
#include "reader/shell/main_menu.h"

#include <cstdint>
#include <string>

#include "platform/dos.h"
#include "platform/window_kit.h"
#include "reader/formats/packet_format.h"
#include "reader/mail/area_list.h"
#include "reader/mail/index_builder.h"
#include "reader/mail/mail_files.h"
#include "reader/mail/read_marks.h"
#include "reader/mail/unpack_mail.h"
#include "reader/reading/find.h"
#include "reader/reading/message_list.h"
#include "reader/reading/personal_list.h"
#include "reader/replies/packing.h"
#include "reader/shell/command_bar.h"
#include "reader/shell/host_list.h"
#include "reader/shell/message_box.h"
#include "reader/shell/board_files.h"
#include "reader/shell/configuration.h"
#include "reader/shell/named_file.h"
#include "reader/shell/program_run.h"
#include "reader/shell/reader.h"
#include "reader/shell/screen_layout.h"
#include "reader/shell/selection_list.h"

namespace tavrin {

namespace {

// The pointer is cleared along with the window, because the menu takes a non-null pointer to mean
// there are areas to act on.
void hide_area_list(ShellState& sh) {
    if (!sh.current_area_list) return;
    kit::activate_window(sh.current_area_list->window);
    kit::hide_window(sh.current_area_list->window);
    sh.current_area_list = nullptr;
}

// Shows the areas of the Mail file just opened, or, when the open emptied
// the index (a bad header), takes away a list whose areas are gone.
void after_open(ShellState& sh, bool opened) {
    // A failed open that left the old index whole (area_count not negative) falls through both
    // branches, so the list on screen stays in use.
    if (opened)
        sh.current_area_list = show_area_list();
    else if (reader().mail.index.area_count < 0)
        hide_area_list(sh);
}

// Once, after an Unpack that brought the board's files: on the bottom row,
// until the next choice in the menu, so that no key is asked for.
void tell_new_board_files(const BoardFileMarks& before) {
    // From column 1, with a blank at the right edge.
    std::string text = brought_message(before, size_t(kit::screen_cols() - 2));
    if (text.empty()) return;
    kit::put_text(screen_layout().bottom_row, 1, text.c_str(), colour(common::Background, common::HighlightedText));
    // Tells untell_board_files that the bottom row holds this message.
    reader().shell.board_files_told = true;
}
// Runs after each menu choice, but blanks the row just when the message was put there.
void untell_board_files() {
    bool& told = reader().shell.board_files_told;
    if (!told) return;
    kit::put_repeat(screen_layout().bottom_row, 0, ' ', kit::screen_cols(), colour(common::Background, common::NormalText));
    told = false;
}

// False means the user stayed and nothing was changed. The farewell is set after the question, so
// it marks an exit the user confirmed.
bool exit_sequence() {
    if (!ask_confirm("Exit Tavrin")) return false;
    leave_reader();
    reader().shell.farewell = "Thanks for using Tavrin!\n";
    return true;
}

}  // namespace

// Puts back what start-up found: the directory, the screen's attribute, and the cursor's shape and
// visibility. The cursor is shown again just when it was visible at the start.
void leave_reader() {
    ShellState& sh = reader().shell;
    save_read_marks();
    dos::change_directory(sh.start_directory);
    kit::fill_screen(0, 0, kit::screen_rows() - 1, kit::screen_cols() - 1, ' ', sh.start_attr);
    kit::cursor_to(0, 0);
    kit::set_cursor_shape(sh.start_cursor);
    if (sh.start_cursor_visible) kit::show_cursor();
}

// Makes the next pack_replies_enabled that finds no replies or marks waiting search the disk
// again.
void reset_side_file_presence() { reader().shell.side_files = SideFiles::Undecided; }
// Stores the answer without a search; it holds until something sets Undecided.
void set_side_file_presence_no() { reader().shell.side_files = SideFiles::No; }

// Cheap enough to call after a menu choice: counts in memory are tried first, and the disk is
// searched just when they give nothing and the answer is still Undecided. With 2 replies and 1 new
// message the total is 3, and no file is looked for.
bool pack_replies_enabled() {
    ShellState& sh = reader().shell;
    const MessageIndex& index = reader().mail.index;
    int16_t total = static_cast<int16_t>(index.replies_total + index.new_total);
    if (total > 0 || conference_marks_waiting()) return true;
    if (sh.side_files == SideFiles::Undecided) {
        bool yes = dos::any_match("*._??") || dos::any_match("*.@??");
        sh.side_files = yes ? SideFiles::Yes : SideFiles::No;
    }
    return sh.side_files == SideFiles::Yes;
}

// Call it after the directory has changed, since the patterns are matched against the current one.
void refresh_main_menu() {
    ShellState& sh = reader().shell;
    set_command_item(sh.main_items[kItemUnpack], dos::any_match("fastmail.*") || any_foreign_packet());
    set_command_item(sh.main_items[kItemOpen], dos::any_match("*.qv?"));
    // Must come before pack_replies_enabled, which would otherwise repeat the answer found in the
    // former directory.
    sh.side_files = SideFiles::Undecided;
    set_command_item(sh.main_items[kItemPack], pack_replies_enabled());
}

void open_named_file(const char* arg) {
    ShellState& sh = reader().shell;
    std::string name;
    NamedFile what = take_named_file(arg, name);
    // Done whatever the result, as take_named_file may have changed directory even when it gives
    // None.
    refresh_main_menu();
    if (what == NamedFile::Unpack) {
        // Taken before unpacking, so that the message afterwards can tell which board files are
        // new.
        auto before = board_file_marks();
        const char* made = unpack_mail();
        // Without a Mail file made there is nothing to open, and the list and menu stay as they
        // are.
        if (made) {
            set_command_item(sh.main_items[kItemUnpack], false);
            after_open(sh, open_mail_file(made));
            tell_new_board_files(before);
        }
    } else if (what == NamedFile::Open) {
        after_open(sh, open_mail_file(name.c_str()));
    }
    reset_side_file_presence();
}

// Loops until Exit is confirmed and then returns 0. A break leads to the Pack check at the bottom,
// while a continue goes straight back to the command bar.
int run_main_menu() {
    ShellState& sh = reader().shell;
    for (;;) {
        uint16_t choice = run_command_bar(sh.main_menu, sh.current_area_list);
        untell_board_files();
        switch (choice) {
            case '\r':
                if (sh.current_area_list) {
                    SelectionList& list = *sh.current_area_list;
                    // The selected row is turned into an area first, as the personal list has a
                    // row of its own that is not an area.
                    int32_t area = area_at_row(list.selected);
                    if (area == kPersonalRow)
                        open_personal_list();
                    else
                        open_message_list(area);
                    redraw_area_rows(list, area);
                    // Kept at once: a closed terminal must not lose what was read.
                    save_read_marks();
                }
                break;
            case '/':
                if (sh.current_area_list) {
                    find_in_packet(*sh.current_area_list);
                    save_read_marks();
                }
                break;
            case 'h':
            case 'H':
                if (!sh.current_area_list) break;
                toggle_unread_areas(*sh.current_area_list);
                save_read_marks();
                break;
            case 'c':
            case 'C':
                if (sh.current_area_list) toggle_all_conferences(*sh.current_area_list);
                break;
            case '+':
            case '-':
                if (sh.current_area_list) mark_conference(*sh.current_area_list, choice == '+' ? 1 : -1);
                // Marking also makes the Pack check below look at the disk again, unless replies
                // or conference marks already settle it.
                sh.side_files = SideFiles::Undecided;
                break;
            case 'B':
                // No board was entered, so the list and the menu items still hold.
                if (!choose_board()) continue;
                save_read_marks();
                // The listed areas belong to the board just left; the menu is then refreshed for
                // the new directory.
                hide_area_list(sh);
                refresh_main_menu();
                break;
            case 'U': {
                auto before = board_file_marks();
                const char* name = unpack_mail();
                // Nothing was unpacked: the shown list stays and no message is due.
                if (!name) continue;
                set_command_item(sh.main_items[kItemUnpack], false);
                after_open(sh, open_mail_file(name));
                reset_side_file_presence();
                tell_new_board_files(before);
                break;
            }
            case 'f':
            case 'F':
                run_board_files();
                break;
            case 'O': {
                const char* name = choose_mail_file();
                after_open(sh, open_mail_file(name));
                reset_side_file_presence();
                break;
            }
            case 'P':
                save_read_marks();
                pack_replies();
                if (sh.current_area_list) {
                    sh.current_area_list->drawn = 0;
                    list_key(*sh.current_area_list, 0);
                }
                break;
            case 'D':
                // Saved before the other program runs, so what was read is kept whatever happens
                // there.
                save_read_marks();
                run_shell();
                // Files may have come or gone while the shell ran.
                reset_side_file_presence();
                break;
            case 'X':
                if (exit_sequence()) return 0;
                break;
            default:
                break;
        }
        // Packing, reading and opening can each change whether anything is left to pack.
        set_command_item(sh.main_items[kItemPack], pack_replies_enabled());
    }
}

}  // namespace tavrin
