// Which colours the reader uses: its Colour set, its Monochrome set, its
// own choice between them, or the block's Colour table edited slot by slot
// from the Palette with a live sample of the reader's screen.
#pragma once

namespace tavset {

// The "Screen" item: Default, Colour, Monochrome, Customise ...
void choose_video_mode();
// The Group menu.
void choose_colour_group();
// The Preview window and the Slot menu of one group.
void edit_group_colours(int group);
// One slot of the group being edited, picked from the Palette.
void pick_colour(int slot);

}  // namespace tavset
