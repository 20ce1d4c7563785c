// The reader's code with a virtual screen and a scripted terminal, nothing
// shown: what the benchmarks run it in. The reader state starts fresh and
// goes with the session.
#pragma once
#include "platform/memory_budget.h"
#include "platform/screen.h"
#include "platform/script_terminal.h"
#include "platform/window_kit.h"
#include "reader/shell/configuration.h"
#include "reader/shell/reader.h"

struct HeadlessSession {
    platform::Screen screen;
    platform::ScriptTerminal terminal;

    HeadlessSession(int rows, int cols) : screen(rows, cols) {
        platform::install_screen(&screen);
        platform::install_terminal(&terminal);
        kit::reset();
        tavrin::reset_reader();
        tavrin::restore_shipped_configuration();
    }
    ~HeadlessSession() {
        tavrin::reset_reader();
        kit::reset();
        platform::install_terminal(nullptr);
        platform::install_screen(nullptr);
    }
    HeadlessSession(const HeadlessSession&) = delete;
    HeadlessSession& operator=(const HeadlessSession&) = delete;
};

// The PC-shaped screen and the index budget the environment gives, as the
// reader starts with them.
struct BudgetedSession : HeadlessSession {
    // Set up as the reader sets itself up.
    BudgetedSession() : HeadlessSession(25, 80) {
        platform::keep_freed_memory();
        platform::init_budget_from_env();
    }
};
