// What the two message-block readers (through the Line buffer, and the
// index builder's scanner) share: the separator test and the label lines.
#pragma once

namespace tavrin {

// Whether a trimmed line of `length` characters is the Message separator.
bool separator_line(const char* text, int length);
// Takes the value of a trimmed header line into the Scratch message or the
// Current area name; false when the line matches no label.
bool take_label(const char* text, int length, bool pool_texts);

}  // namespace tavrin
