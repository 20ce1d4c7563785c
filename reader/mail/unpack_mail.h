// "Unpack mail": FASTMAIL packets, and those of every other packet format,
// into Mail files.
#pragma once

namespace tavrin {

const char* unpack_mail();

}  // namespace tavrin
