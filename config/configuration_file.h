// Finding the Configuration block in the reader's executable and writing it
// back, with the status line and the Error pop-up.
#pragma once

namespace tavset {

// Finds and opens the reader's file, locates the signature and fills the
// block copy. On false the Error pop-up has told the user why.
bool find_configuration();
// Writes the block copy back at the block position; a failure is shown in
// the Error pop-up.
void save_configuration();

}  // namespace tavset
