// Tavset: the reader's settings editor.
#include <cstdio>

#include "config/command_line.h"
#include "config/scripted_settings.h"
#include "config/tavset_program.h"
#include "platform/tty_session.h"

int main(int argc, char** argv) {
    tavset::CommandLine cl = tavset::parse_command_line(argc, argv);
    // Scripts get no screen: --show, --set and --help work without a terminal.
    if (cl.mode != tavset::CommandLine::Mode::Interactive || !cl.error.empty()) {
        return tavset::run_scripted(cl, stdout, stderr);
    }
    auto session = platform::TtySession::open("tavset");
    if (!session) return 1;
    return tavset::run_tavset(cl.mono_letter, cl.file);
}
