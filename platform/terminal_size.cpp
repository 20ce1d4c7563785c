/*
 * Decides whether a terminal is large enough and words the message shown on one that is not.
 */
#include "platform/terminal_size.h"

namespace platform {

bool terminal_fits(int rows, int cols) { return rows >= kMinTerminalRows && cols >= kMinTerminalCols; }

// The arguments come rows first, but both sizes in the text read columns first.
std::string size_notice(const std::string& program_title, int rows, int cols) {
    return program_title + " needs a terminal of at least " + std::to_string(kMinTerminalCols) + "x" +
           std::to_string(kMinTerminalRows) + " (this one is " + std::to_string(cols) + "x" + std::to_string(rows) + ")";
}

}  // namespace platform
