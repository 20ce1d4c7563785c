#include "reader/shell/help.h"
// Placeholder until help is built.
namespace tavrin {
namespace { int16_t g_category = 0; }
void setup_help(const std::string&, uint16_t, const HelpColours&) {}
void set_help_category(int16_t category) { g_category = category; }
int16_t help_category() { return g_category; }
void show_help() {}
}  // namespace tavrin
