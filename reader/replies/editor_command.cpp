#include "reader/replies/editor_command.h"

#include "common/configuration_block.h"
#include "platform/dos.h"
#include "reader/shell/configuration.h"
#include "reader/shell/program_run.h"

namespace tavrin {

std::vector<std::string> editor_command() {
    std::vector<std::string> argv;
    std::string editor = common::field_text(config().editor);
    if (!editor.empty()) {
        argv.push_back(editor);
        add_options(argv, common::field_text(config().editor_options).c_str());
        return argv;
    }
    // "emacs -nw" names the program and its options, split as a setting is.
    for (const char* name : {"VISUAL", "EDITOR"}) {
        add_options(argv, dos::get_env(name));
        if (!argv.empty()) break;
    }
    return argv;
}

}  // namespace tavrin
