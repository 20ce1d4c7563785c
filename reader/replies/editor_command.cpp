#include "reader/replies/editor_command.h"

#include "platform/dos.h"
#include "reader/shell/configuration.h"
#include "reader/shell/program_run.h"

namespace tavrin {

std::vector<std::string> editor_command() {
    std::vector<std::string> argv;
    if (config().editor[0]) {
        argv.push_back(config().editor);
        add_options(argv, config().editor_options);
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
