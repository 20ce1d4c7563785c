/*
 * Edits three programs and their options in one form whose fields point straight into the block in
 * memory; the reader's file is not touched here. Program fields carry check_program as their
 * check, while the options fields take any text.
 */
#include "config/program_settings.h"

#include <string>

#include "config/form_window.h"
#include "config/masks.h"
#include "config/tavset_state.h"
#include "platform/dos.h"
#include "platform/window_kit.h"

namespace tavset {

int check_program(const char* text) {
    // Works on a copy, so the field keeps its options: "vi -n" is looked up as "vi". Without a
    // blank, find gives npos and substr takes the whole text.
    std::string name = text;
    // Options typed after the program's name are no part of the search.
    name = name.substr(0, name.find(' '));
    // The reader's runs find programs the same way, so what passes here runs there.
    if (dos::program_on_path(name)) return 0;
    kit::error_popup("Cannot find program");
    return 1;
}

void edit_programs() {
    kit::WindowHandle w = open_form_window(6, 2, 17, 77, " Programs ",
                                           {{1, "Editor"},
                                            {2, "Editor options"},
                                            {4, "Archive program"},
                                            {5, "Archive options"},
                                            {7, "Unarchive program"},
                                            {8, "Unarchive options"}});
    if (!w) return;
    auto& b = tavset().block;
    kit::Attr attr = tavset().colours.highlight;
    // The three things in which the fields differ: the screen row, the block's text and whether it
    // names a program.
    struct Row {
        int row;
        char* buffer;
        bool program;
    };
    const Row rows[] = {
        {1, b.editor, true},          {2, b.editor_options, false},   {4, b.archive_program, true},
        {5, b.archive_options, false}, {7, b.unarchive_program, true}, {8, b.unarchive_options, false},
    };
    std::vector<kit::FormField> fields;
    for (const Row& r : rows) {
        kit::FormField f;
        f.row = r.row;
        f.col = 22;
        f.buffer = r.buffer;
        f.mask = r.program ? kPathMask : kAnyMask;
        f.attr = attr;
        // The options rows keep the default check of a fresh FormField.
        if (r.program) f.check = check_program;
        fields.push_back(f);
    }
    run_text_form(w, fields);
}

}  // namespace tavset
