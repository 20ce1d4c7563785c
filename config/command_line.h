// Tavset's command line: the interactive program with its optional first
// argument, or the non-interactive --show and --set for scripts.
#pragma once
#include <cstdio>
#include <string>
#include <vector>

namespace tavset {

struct CommandLine {
    enum class Mode { Interactive, Show, Set, Help, Version };
    Mode mode = Mode::Interactive;
    std::string file;                      // --file PATH; empty: search for the reader
    std::vector<std::string> assignments;  // NAME=VALUE of --set
    bool mono_letter = false;              // first argument starts with M or m
    std::string error;                     // not empty when the command line is wrong
};

CommandLine parse_command_line(int argc, const char* const* argv);

// What --help prints, the setting names included.
void print_usage(std::FILE* out);

}  // namespace tavset
