// Tavset without screens, for scripts and tests: --show prints every
// setting, --set changes some and writes the block back once.
#pragma once
#include <cstdio>

#include "config/command_line.h"

namespace tavset {

constexpr int kScriptError = 2;

// Runs --show, --set or --help, or reports a wrong command line; returns the
// exit status: 0, or 2 after one line on `err`, with the reader's file then
// byte for byte as it was.
int run_scripted(const CommandLine& cl, std::FILE* out, std::FILE* err);

}  // namespace tavset
