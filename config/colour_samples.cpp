/*
 * Draws mock-ups of the reader's screens in the Preview window, using the colours currently in the
 * block. draw_group_sample picks a group's function from a table, and the bits passed choose which
 * parts are painted. A full mask paints the whole sample, while a single bit repaints the parts of
 * one slot after its colour changed. Painting one part can overwrite another, so the functions add
 * bits to restore what was lost. Parts that may reach the palette's area set palette_redraw, and
 * draw_palette then has to run to bring the palette back.
 */
#include "config/colour_samples.h"

#include <cstdio>
#include <cstring>

#include "common/configuration_block.h"
#include "config/tavset_state.h"
#include "platform/window_kit.h"

namespace tavset {

namespace {

using common::Border;
using common::HighlightedText;
using common::NormalText;
using common::SelectionBar;
using common::Title;

// Read from the block at every draw, so a value changed by the picker shows at the next repaint.
kit::Attr slot_value(int group, int slot) { return tavset().block.colours[group][slot]; }
kit::WindowHandle preview() { return tavset().colour_editing.preview; }
// Only sets the flag; the palette itself is painted later by draw_palette.
void covered_palette() { tavset().colour_editing.palette_redraw = true; }

void text(int r, int c, const char* s, kit::Attr a) { kit::write_text(preview(), r, c, s, a); }

// Both corners are inclusive, hence the + 1 in the width.
void fill(int r0, int c0, int r1, int c1, kit::Attr a) {
    for (int r = r0; r <= r1; ++r) kit::write_repeat(preview(), r, c0, ' ', c1 - c0 + 1, a);
}

// Paints only the outline and leaves the inside alone, but its top row overwrites a title standing
// there.
void frame(int r0, int c0, int r1, int c1, int style, kit::Attr a) {
    kit::BorderChars b = kit::border_chars(style);
    kit::WindowHandle w = preview();
    kit::write_char(w, r0, c0, b.tl, a);
    kit::write_repeat(w, r0, c0 + 1, b.top, c1 - c0 - 1, a);
    kit::write_char(w, r0, c1, b.tr, a);
    for (int r = r0 + 1; r < r1; ++r) {
        kit::write_char(w, r, c0, b.left, a);
        kit::write_char(w, r, c1, b.right, a);
    }
    kit::write_char(w, r1, c0, b.bl, a);
    kit::write_repeat(w, r1, c0 + 1, b.bottom, c1 - c0 - 1, a);
    kit::write_char(w, r1, c1, b.br, a);
}

// ---------------------------------------------------------- start screen
void draw_start_screen(int bits) {
    const int g = common::Background;
    if (bits & NormalBit) {
        fill(0, 0, 23, 79, slot_value(g, NormalText));
        text(12, 30, "Tavrin Version 1.0", slot_value(g, NormalText));
        // The fill has just wiped the help line, so it must be drawn again even when only normal
        // text was asked for.
        bits |= HighlightedBit;
        covered_palette();
    }
    if (bits & HighlightedBit) text(13, 30, "Press F1 for help", slot_value(g, HighlightedText));
}

// -------------------------------------------------------------- menu bar
void draw_menu_bar(int bits) {
    const int g = common::MenuBar;
    if (bits & SelectionBarBit) text(0, 0, "Board", slot_value(g, SelectionBar));
    // Both colours share one string, so a change to either repaints all the items.
    if (bits & (NormalBit | HighlightedBit)) {
        static const char items[] = "  Unpack mail  Open mail  Pack replies  DOS  eXit";
        kit::Attr normal = slot_value(g, NormalText);
        kit::Attr hot = slot_value(g, HighlightedText);
        // The first capital after a space is the item's hot key.
        bool after_space = false;
        // "Board" takes columns 0 to 4, so the other items start at 5.
        int col = 5;
        for (const char* p = items; *p; ++p, ++col) {
            bool capital = *p >= 'A' && *p <= 'Z';
            // In "DOS" only the D is hot, because it clears the flag for O and S. In "eXit" the
            // small e leaves the flag set, so the X is hot.
            kit::write_char(preview(), 0, col, uint8_t(*p), capital && after_space ? hot : normal);
            if (*p == ' ') after_space = true;
            if (capital) after_space = false;
        }
        // Carries the bar on to column 79 in the normal colour.
        kit::write_repeat(preview(), 0, col, ' ', 80 - col, normal);
    }
}

// The complete bar, as a backdrop for the samples of other groups.
constexpr int kMenuBarSample = NormalBit | HighlightedBit | SelectionBarBit;

// ---------------------------------------------------------- message list
void message_row(int r, int number, const char* from, const char* to, const char* subject, kit::Attr a) {
    char row[80];
    // The precisions cut long names as the widths pad short ones, so columns stay aligned: 7 + 17
    // + 17 + 33 = 74 characters, which fit the buffer with the terminator.
    std::snprintf(row, sizeof row, "%7d %-17.17s%-17.17s%-33.33s", number, from, to, subject);
    text(r, 3, row, a);
}

void draw_message_list(int bits) {
    const int g = common::SelectWindows;
    // Only the full mask brings the menu bar along; a single-slot repaint leaves it as it stands.
    if (bits == common::kSlotMask[g]) draw_menu_bar(kMenuBarSample);
    if (bits & NormalBit) {
        message_row(9, 123, "Joe Bloggs", "All", "HD For Sale", slot_value(g, NormalText));
        message_row(10, 124, "Mary Smith", "Joe Bloggs", "Re: HD For Sale", slot_value(g, NormalText));
    }
    if (bits & HighlightedBit) {
        char caption[80];
        std::snprintf(caption, sizeof caption, "%-75s", "   Msg# From             To               Subject");
        text(8, 3, caption, slot_value(g, HighlightedText));
    }
    if (bits & BorderBit) {
        frame(7, 2, 12, 78, kit::DoubleHSingleV, slot_value(g, Border));
        // The frame's top row has just run over the title.
        bits |= TitleBit;
    }
    if (bits & TitleBit) text(7, 35, " For Sale ", slot_value(g, Title));
    if (bits & SelectionBarBit) {
        message_row(11, 125, "Mary Smith", "Tom Jones", "Thanks", slot_value(g, SelectionBar));
    }
    // Rows 7 to 12 run across to column 78, into the palette's frame at columns 61 to 78.
    covered_palette();
}

// -------------------------------------------------------- message viewer
void draw_viewer(int bits) {
    const int g = common::ViewWindow;
    // Both bits together mean the full sample, since this group's mask is 3.
    if ((bits & (NormalBit | HighlightedBit)) == (NormalBit | HighlightedBit)) draw_menu_bar(kMenuBarSample);
    if (bits & HighlightedBit) {
        kit::Attr a = slot_value(g, HighlightedText);
        text(1, 0, "\xC4\xC4\xC4 Message 124, 9 lines", a);
        // The caption fills columns 0 to 23; the line goes on from 24 to the right edge.
        kit::write_repeat(preview(), 1, 24, 0xC4, 80 - 24, a);
    }
    if (bits & NormalBit) {
        static const char* const lines[] = {
            "    Area: FOR SALE",
            "    From: Mary Smith",
            "      To: Joe Bloggs",
            " Subject: Re: HD For Sale",
            "",
            "Is the hard disk still for sale? I could",
            "pick it up on Saturday.",
            "",
            "Mary",
        };
        kit::Attr a = slot_value(g, NormalText);
        // Clears the whole area first, as the text lines are shorter than the screen and fewer
        // than its rows.
        fill(2, 0, 23, 79, a);
        int r = 2;
        for (const char* line : lines) text(r++, 0, line, a);
        covered_palette();
    }
}

// ----------------------------------------------------------- confirm box
void draw_confirm_box(int bits) {
    // The box ends at column 35, left of the palette, so no part here asks for a palette redraw.
    const int g = common::ConfirmBox;
    if (bits & NormalBit) text(12, 13, "  Exit Tavrin (Y/N)?  ", slot_value(g, NormalText));
    if (bits & BorderBit) {
        frame(11, 12, 13, 35, kit::Double, slot_value(g, Border));
        // The title shares row 11 with the frame's top and has to be put back.
        bits |= TitleBit;
    }
    if (bits & TitleBit) text(11, 20, " Confirm ", slot_value(g, Title));
}

// ----------------------------------------------------------- help window
void draw_help_window(int bits) {
    const int g = common::HelpWindow;
    // Drawn for any bits; row 0 lies above both the help window and the palette.
    draw_menu_bar(kMenuBarSample);
    if (bits & NormalBit) {
        static const char* const lines[] = {
            "",
            "                        MAIN MENU",
            " ",
            " \xFE Board        Select a bulletin board and change",
            "                to its mail directory.",
            " ",
            " \xFE Unpack mail  Unpack a FASTMAIL archive if one exists",
            "                in the current directory. The mail file is ",
            "                then Opened.",
            " ",
            " \xFE Open mail    Open an existing mail file in the current",
            "                directory and inspect its contents.",
            " ",
            " See Also:  Menus  Windows",
        };
        kit::Attr a = slot_value(g, NormalText);
        fill(6, 6, 20, 64, a);
        int r = 6;
        for (const char* line : lines) text(r++, 6, line, a);
        // The last line holds "Menus" and "Windows" in the normal colour, so both words must be
        // painted over again in their own.
        bits |= HighlightedBit | SelectionBarBit;
        covered_palette();
    }
    // The last of the 14 lines lands on row 19. Its text starts at column 6, with "Menus" 12
    // characters in, at 18, and "Windows" at 25.
    if (bits & HighlightedBit) text(19, 18, "Menus", slot_value(g, HighlightedText));
    if (bits & BorderBit) {
        frame(5, 5, 21, 65, kit::Single, slot_value(g, Border));
        // The caption takes the border's colour, as this group has no title slot in its mask.
        text(5, 31, "[ Help ]", slot_value(g, Border));
        covered_palette();
    }
    if (bits & SelectionBarBit) text(19, 25, "Windows", slot_value(g, SelectionBar));
}

// The sample of each group, indexed by the stored group number.
void (*const kSamples[common::kColourGroups])(int bits) = {
    draw_start_screen, draw_message_list, draw_viewer, draw_menu_bar, draw_confirm_box, draw_help_window,
};

}  // namespace

void draw_group_sample(int group, int bits) {
    // The samples write through the preview handle, so nothing is drawn while no Preview window is
    // open.
    if (group < 0 || group >= common::kColourGroups || !preview()) return;
    kSamples[group](bits);
}

}  // namespace tavset
