// The Palette: all 256 text attributes in a 16 x 16 grid, background and
// blink down, foreground across.
#pragma once

namespace tavset {

constexpr int kPaletteRow = 6;   // screen row of grid row 0
constexpr int kPaletteCol = 62;  // screen column of grid column 0

// Draws the palette, its frame and its help line straight on the screen
// when the redraw flag is set, and clears the flag.
void draw_palette();

}  // namespace tavset
