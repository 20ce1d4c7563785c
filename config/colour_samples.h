// The samples of the reader's screens that show a colour group while its
// colours are picked, drawn in the Preview window.
#pragma once

namespace tavset {

// Slot bits of a group's sample parts.
enum SlotBit : int { NormalBit = 1, HighlightedBit = 2, BorderBit = 4, TitleBit = 8, SelectionBarBit = 16 };

// Draws the parts of the group's sample that use the given slots, each in
// the slot's current value. Sets the palette redraw flag when a part covers
// the palette's place.
void draw_group_sample(int group, int bits);

}  // namespace tavset
