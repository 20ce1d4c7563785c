// The reader's entry, start-up and main menu.
#pragma once
#include <string>

namespace tavrin {

// Runs start-up and the main loop; returns the exit status once the user
// has left (the farewell line is in reader().shell.farewell).
int reader_main(int argc, char** argv);

void start_up(int argc, char** argv);
// Returns the exit status when the user leaves.
int run_main_menu();
// Every way out: the reading state kept, the start directory and screen
// back. Exit runs it after its question; a hang-up or a kill from the key
// reader (the process then ends).
void leave_reader();

// After start-up, the packet or Mail file named on the command line: as
// "Unpack mail" or "Open mail" do.
void open_named_file(const char* arg);

void refresh_main_menu();
void reset_side_file_presence();
void set_side_file_presence_no();
bool pack_replies_enabled();

// The help file's search: current directory, PATH, the executable's own
// directory and the installed data directory. Empty when not found.
std::string find_help_file();

}  // namespace tavrin
