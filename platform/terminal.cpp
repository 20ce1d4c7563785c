/*
 * Holds the one process-wide terminal pointer without owning it; install_terminal() must come
 * before terminal().
 */
#include "platform/terminal.h"

namespace platform {

namespace {
Terminal* g_terminal = nullptr;
}

Terminal& terminal() { return *g_terminal; }
void install_terminal(Terminal* t) { g_terminal = t; }

}  // namespace platform
