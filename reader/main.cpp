// Tavrin: the offline mail reader.
#include <chrono>
#include <cstdio>
#include <thread>

#include "platform/memory_budget.h"
#include "platform/tty_session.h"
#include "reader/shell/main_menu.h"
#include "reader/shell/program_info.h"
#include "reader/shell/reader.h"
#include "reader/shell/user_settings.h"

int main(int argc, char** argv) {
    if (tavrin::print_program_info(argc, argv, stdout)) return 0;
    platform::keep_freed_memory();
    int status;
    // Its message must be seen on the terminal before the screen covers it.
    if (tavrin::use_user_settings(stderr)) std::this_thread::sleep_for(std::chrono::seconds(2));
    {
        platform::TtySession session;
        if (!session.ok()) return 1;
        status = tavrin::reader_main(argc, argv);
    }
    // The farewell goes to standard output once the terminal is given back.
    if (const char* farewell = tavrin::reader().shell.farewell) std::fputs(farewell, stdout);
    // The index lives in its own budget: give it back so that a leak checker sees none.
    tavrin::reset_reader();
    return status;
}
