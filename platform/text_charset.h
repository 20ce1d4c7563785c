// Which character set the user's programs speak: the PC's code page or UTF-8.
#pragma once

namespace dos {

// True when the user's locale (LC_ALL, LC_CTYPE or LANG) is UTF-8 and
// TAVRIN_CHARSET is not "cp437": the editor and mailbox then get UTF-8 text.
bool user_text_is_utf8();

}  // namespace dos
