#include "config/directory_settings.h"

#include <string>

#include "config/form_window.h"
#include "config/masks.h"
#include "config/tavset_state.h"
#include "platform/dos.h"
#include "platform/window_kit.h"

namespace tavset {

namespace {

bool is_separator(char c) { return c == '\\' || c == '/'; }

enum class Walk { Done, Stopped };

// Creates every missing directory of the path, outermost first, writing
// what happens into the question window. `stop_col` gets the column of the
// character that ends the failing prefix.
Walk create_path(kit::WindowHandle w, const std::string& path, int& stop_col) {
    kit::Attr attr = tavset().colours.highlight;
    for (size_t i = 0; i <= path.size(); ++i) {
        bool end = i == path.size();
        if (!end && !is_separator(path[i])) continue;
        // The root, and a drive's root ("c:\"), are no components to create.
        if (!end && (i == 0 || path[i - 1] == ':')) continue;
        std::string prefix = path.substr(0, i);
        if (!dos::exists(prefix)) {
            if (dos::make_directory(prefix)) {
                kit::writer_printf(w, attr, "\n Creating \"%s\"", prefix.c_str());
                continue;
            }
            kit::writer_printf(w, attr, "\n Cannot create \"%s\"", prefix.c_str());
        } else if (dos::is_directory(prefix)) {
            continue;
        } else {
            kit::writer_printf(w, attr, "\n Non-directory in path \"%s\"", prefix.c_str());
        }
        kit::bell();
        stop_col = int(i) + 1;
        return Walk::Stopped;
    }
    return Walk::Done;
}

}  // namespace

int check_directory(const char* text) {
    std::string path = text;
    // An empty Mail directory keeps the reader in its start directory. A
    // field that only starts with a blank is no empty one: its path is
    // checked (and refused) like any other.
    if (path.find_first_not_of(' ') == std::string::npos) return 0;
    // The field's blank fill is no part of the path; a blank inside it is
    // ("~/qv mail" is a directory of its own, not "~/qv").
    path.erase(path.find_last_not_of(' ') + 1);
    if (dos::is_directory(path)) return 0;
    if (dos::exists(path)) {
        kit::error_popup(" Not a directory ");
        return 1;
    }
    const ProgramColours& pc = tavset().colours;
    kit::WindowHandle w = kit::open_window(12, 8, 18, 71, kit::DoubleHSingleV, pc.normal, pc.highlight);
    if (!w) return 1;
    kit::set_writer_pos(w, 0, 0);
    kit::writer_printf(w, pc.highlight, " Create directory \"%s\" ? ", path.c_str());
    uint8_t answer = kit::ask_key("YN\r", true);
    if (answer != 'Y' && answer != '\r') {
        if (answer == 'N') kit::writer_text(w, "N", pc.highlight);
        kit::close_window(w);
        return 1;
    }
    kit::writer_text(w, "Y", pc.highlight);
    int stop_col = 0;
    Walk walk = create_path(w, path, stop_col);
    kit::writer_text(w, "\n Hit a key to continue ...", pc.highlight);
    kit::read_key();
    kit::close_window(w);
    return walk == Walk::Done ? 0 : stop_col;
}

void edit_directories() {
    kit::WindowHandle w = open_form_window(9, 2, 15, 77, " Directories ",
                                           {{1, "Mail directory"}, {3, "Preferred BBS"}});
    if (!w) return;
    auto& b = tavset().block;
    kit::Attr field = tavset().colours.highlight;
    std::vector<kit::FormField> fields(2);
    fields[0].row = 1;
    fields[0].col = 21;
    fields[0].buffer = b.mail_directory;
    fields[0].mask = kPathMask;
    fields[0].attr = field;
    fields[0].check = check_directory;
    fields[1].row = 3;
    fields[1].col = 21;
    fields[1].buffer = b.preferred_bbs;
    fields[1].mask = kBoardMask;
    fields[1].attr = field;
    run_text_form(w, fields);
}

}  // namespace tavset
