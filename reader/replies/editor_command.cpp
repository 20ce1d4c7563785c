#include "reader/replies/editor_command.h"

#include <cstring>

#include "common/configuration_block.h"
#include "platform/dos.h"
#include "reader/shell/configuration.h"
#include "reader/shell/program_run.h"

namespace tavrin {

namespace {

// $VISUAL, then $EDITOR, when either holds more than blanks.
std::string environment_editor() {
    for (const char* name : {"VISUAL", "EDITOR"}) {
        const char* value = dos::get_env(name);
        if (value && std::strspn(value, " \t") < std::strlen(value)) return value;
    }
    return "";
}

// The first word of a shell command line with its quotes taken off, when
// nothing in it is left to the shell to work out (a variable, an
// assignment, a redirection...).
bool first_plain_word(const std::string& line, std::string& word) {
    size_t p = line.find_first_not_of(" \t");
    word.clear();
    char quote = 0;
    for (; p < line.size(); ++p) {
        char ch = line[p];
        if (quote) {
            if (ch == quote) quote = 0;
            else if (quote == '"' && (ch == '$' || ch == '`')) return false;
            else if (quote == '"' && ch == '\\' && p + 1 < line.size()) word += line[++p];
            else word += ch;
        } else if (ch == ' ' || ch == '\t') {
            break;
        } else if (ch == '\'' || ch == '"') {
            quote = ch;
        } else if (ch == '\\' && p + 1 < line.size()) {
            word += line[++p];
        } else if (std::strchr("$`;&|<>(){}*?[]=#!\n", ch)) {
            return false;
        } else {
            word += ch;
        }
    }
    return !quote && !word.empty();
}

}  // namespace

std::vector<std::string> editor_command() {
    std::vector<std::string> argv;
    std::string editor = common::field_text(config().editor);
    if (!editor.empty()) {
        argv.push_back(editor);
        add_options(argv, common::field_text(config().editor_options).c_str());
        return argv;
    }
    std::string line = environment_editor();
    if (line.empty()) return argv;
    // As git and others run it: "$@" is the file, whatever its name holds.
    return {"/bin/sh", "-c", line + " \"$@\"", line};
}

std::string editor_program() {
    std::string editor = common::field_text(config().editor);
    if (!editor.empty()) return editor;
    std::string word;
    if (!first_plain_word(environment_editor(), word)) return "";
    return word;
}

}  // namespace tavrin
