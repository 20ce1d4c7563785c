// Turns help sources into the bytes of "tavrin.hlp": the "*I" line, the
// index of 36-byte records ended by the -1 record, then each category's
// pages parted by "*P" lines and ended by an "*E" line.
#pragma once
#include <string>
#include <vector>

#include "tools/help_compiler/help_source.h"

namespace helpc {

struct Compiled {
    std::vector<Error> errors;
    std::string bytes;   // empty unless there were no errors
    bool ok() const { return errors.empty(); }
};

// Parses every source, checks names, numbers and references across them,
// and lays the file out.
Compiled compile(const std::vector<Source>& sources);

// The file's bytes for categories already checked.
std::string lay_out(const std::vector<Category>& categories);

}  // namespace helpc
