/*
 * Turns a terminal's size into a screen size, or into the message for one below the minimum,
 * keeping no state.
 */
#include "platform/terminal_size.h"

#include <algorithm>

namespace platform {

DisplayInfo display_for(int term_rows, int term_cols, bool monochrome) {
    DisplayInfo d;
    // 20 rows by 500 columns gives 24 by 400: a small size is raised, not refused.
    d.rows = std::clamp(term_rows, kMinTerminalRows, kMaxScreenRows);
    d.cols = std::clamp(term_cols, kMinTerminalCols, kMaxScreenCols);
    d.monochrome = monochrome;
    d.cga = false;
    return d;
}

bool terminal_fits(int rows, int cols) { return rows >= kMinTerminalRows && cols >= kMinTerminalCols; }

std::string size_notice(const std::string& program_title, int rows, int cols) {
    // Columns are printed before rows, the reverse of the parameters.
    return program_title + " needs a terminal of at least " + std::to_string(kMinTerminalCols) + "x" +
           std::to_string(kMinTerminalRows) + " (this one is " + std::to_string(cols) + "x" + std::to_string(rows) + ")";
}

}  // namespace platform
