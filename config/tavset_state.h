// Tavset's state for one run: the reader's file, the block copy that every
// form and menu edits, and the program's own colours.
#pragma once
#include <cstdint>
#include <string>

#include "common/configuration_block.h"
#include "config/reader_executable.h"
#include "platform/window_kit.h"

namespace tavset {

// The three attributes of all of Tavset's own windows.
struct ProgramColours {
    kit::Attr normal;     // window text, borders, backgrounds
    kit::Attr highlight;  // titles, input fields, hot keys, title line, status line
    kit::Attr bar;        // menu selection bars
};
constexpr ProgramColours kColourProgramColours = {0x1F, 0x1E, 0x5F};
constexpr ProgramColours kMonoProgramColours = {0x07, 0x0F, 0x70};

// Screen rows of the title and the status line: row 24, or the last row of
// a 24-row terminal.
constexpr int kTitleRow = 0;
int status_row();

// While colours are being edited: the full-screen sample and the menu on it.
struct ColourEditing {
    kit::WindowHandle preview = nullptr;
    kit::WindowHandle slot_menu = nullptr;
    int group = 0;
    // Set when a sample has drawn over the palette's place on the screen.
    bool palette_redraw = false;
    bool picking = false;  // the palette and its help line are shown
};

struct TavsetState {
    ReaderExecutable reader;
    // Bytes 10 to 572 are the block copy read from the reader's file.
    common::ConfigurationBlock block = common::shipped_block();
    ProgramColours colours = kColourProgramColours;
    kit::Attr start_attr = 0x07;
    // The reader's file named on the command line; empty: search for it.
    std::string given_file;
    ColourEditing colour_editing;
};

TavsetState& tavset();
// A fresh state (each run, and each test).
void reset_tavset();

}  // namespace tavset
