// The picture view: a board text played on an 80-column screen (cursor
// moves, clears, colours), shown full-screen and scrolled with the viewer's
// keys. Esc leaves.
#pragma once

#include "platform/dos.h"
#include "reader/mail/picture.h"

namespace tavrin {

// Shows a played picture under a title line until Esc.
void show_picture(const Picture& picture, const char* title);
// The shown message's text (from the line after its header lines), played.
void view_message_picture();
// A file played from its start; false (reported) when it cannot be read.
bool view_file_picture(const char* name, const char* title);

}  // namespace tavrin
