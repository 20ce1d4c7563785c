/*
 * Draws the colour picker's grid, frame and help line directly on the screen, not in a window.
 * Callers ask for a redraw through palette_redraw in the shared state, so a call with nothing
 * covered returns at once.
 */
#include "config/colour_palette.h"

#include "config/tavset_state.h"
#include "platform/window_kit.h"

namespace tavset {

void draw_palette() {
    TavsetState& t = tavset();
    if (!t.colour_editing.palette_redraw) return;
    const ProgramColours& pc = t.colours;
    kit::BorderChars b = kit::border_chars(kit::Single);
    // The frame lies one cell outside the 16 x 16 grid: rows 5 to 22, columns 61 to 78.
    const int r0 = kPaletteRow - 1, r1 = kPaletteRow + 16, c0 = kPaletteCol - 1, c1 = kPaletteCol + 16;
    kit::put_char(r0, c0, b.tl, pc.normal);
    kit::put_repeat(r0, c0 + 1, b.top, c1 - c0 - 1, pc.normal);
    kit::put_char(r0, c1, b.tr, pc.normal);
    for (int r = r0 + 1; r < r1; ++r) {
        kit::put_char(r, c0, b.left, pc.normal);
        kit::put_char(r, c1, b.right, pc.normal);
    }
    kit::put_char(r1, c0, b.bl, pc.normal);
    kit::put_repeat(r1, c0 + 1, b.bottom, c1 - c0 - 1, pc.normal);
    kit::put_char(r1, c1, b.br, pc.normal);
    kit::put_text(r0, 65, " Palette ", pc.highlight);
    for (int row = 0; row < 16; ++row) {
        // The cell's position is its attribute: row 4, column 15 gives 4 * 16 + 15 = 0x4F.
        for (int col = 0; col < 16; ++col) kit::put_char(kPaletteRow + row, kPaletteCol + col, 0x04, uint8_t(row * 16 + col));
    }
    kit::put_text(status_row(), 0, " Use \x18\x19\x1A\x1B to pick colour, Enter to accept, Esc for no change", pc.highlight);
    t.colour_editing.palette_redraw = false;
}

}  // namespace tavset
