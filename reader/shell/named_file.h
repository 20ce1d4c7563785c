// `tavrin PATH`: a packet or a Mail file named on the command line, unpacked
// or opened as Unpack or Open would, in the board whose directory holds it.
#pragma once
#include <string>

namespace tavrin {

// Whether the first argument names an existing file; then it is that file,
// not the letters B, M and S.
bool names_a_file(const char* arg);

// What the main menu does with the file once start-up is over.
enum class NamedFile { None, Unpack, Open };

// Goes to the board whose directory holds the file (else the mail directory;
// a packet from elsewhere is copied there first, a Mail file from elsewhere
// is opened where it is). `name`: the Mail file's name to open. Reports
// what it cannot do, and then gives None.
NamedFile take_named_file(const char* arg, std::string& name);

}  // namespace tavrin
