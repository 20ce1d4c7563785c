/*
 * Answers --help and --version with fixed text on the stream it is given. The result tells the
 * caller whether the argument was one of these and has been dealt with.
 */
#include "reader/shell/program_info.h"

#include <cstring>

namespace tavrin {

namespace {

constexpr const char* kVersion = "Tavrin Version 1.0a\n";

// The literals join into one string, so each line carries its own newline. What it says about
// boards and copying describes take_named_file and must change along with it.
constexpr const char* kUsage =
    "Usage: tavrin [LETTERS | PACKET | MAIL-FILE]\n"
    "       tavrin --help | --version\n"
    "\n"
    "The offline mail reader for bulletin-board callers, full screen in a\n"
    "terminal of at least 80x24. Only the first argument is looked at: each of\n"
    "its letters, in either case, switches on one of these (other characters\n"
    "are ignored, so \"/m\" and \"-bm\" work too):\n"
    "  B  BIOS output (no visible effect in a terminal)\n"
    "  M  the monochrome colours when the video mode setting is Default\n"
    "  S  snow checking (only ever on a CGA: no effect in a terminal)\n"
    "An argument that names an existing file is a packet (FASTMAIL, QWK, Blue\n"
    "Wave) to unpack or a Mail file to open, as Unpack mail and Open mail do: in\n"
    "the board whose directory holds it, else in the mail directory (a packet\n"
    "from elsewhere is copied there first; a Mail file is opened where it is).\n"
    "\n"
    "The settings are changed with tavset. Press F1 in the reader for help.\n";

}  // namespace

// Matches the whole argument in exact case; anything else gives false and prints nothing, leaving
// it to be taken as letters or a file.
bool print_program_info(int argc, const char* const* argv, std::FILE* out) {
    if (argc < 2 || !argv[1]) return false;
    if (std::strcmp(argv[1], "--help") == 0) {
        std::fputs(kUsage, out);
        return true;
    }
    if (std::strcmp(argv[1], "--version") == 0) {
        std::fputs(kVersion, out);
        return true;
    }
    return false;
}

}  // namespace tavrin
