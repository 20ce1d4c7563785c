/*
 * Turns the argument list into a CommandLine and prints the usage text. Parsing first looks at the
 * first argument alone, then collects flags, the file path and plain words in one pass, and
 * settles the mode at the end. Problems are returned as text in error, with the mode sometimes
 * still Interactive, so a caller must look at error before acting on mode. NAME=VALUE words are
 * passed on unchecked.
 */
#include "config/command_line.h"

#include "config/setting_names.h"

namespace tavset {

CommandLine parse_command_line(int argc, const char* const* argv) {
    CommandLine cl;
    // Asked for by the first argument exactly; nothing else on the line matters then.
    if (argc > 1 && argv[1] && std::string(argv[1]) == "--version") {
        cl.mode = CommandLine::Mode::Version;
        return cl;
    }
    // Returns before the scan, so a wrong option further along is not reported.
    if (argc > 1 && argv[1] && std::string(argv[1]) == "--help") {
        cl.mode = CommandLine::Mode::Help;
        return cl;
    }
    // Only the first character of the first argument is examined ("/m" is not mono).
    if (argc > 1 && argv[1] && (argv[1][0] == 'M' || argv[1][0] == 'm')) cl.mono_letter = true;
    bool show = false, set = false, help = false;
    std::vector<std::string> words;
    // Starts at the first argument again, so a leading "M" is also collected as a word. It does no
    // harm in the interactive mode, but with --set it counts as an assignment.
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--show") {
            show = true;
        } else if (a == "--set") {
            set = true;
        } else if (a == "--help") {
            help = true;
        } else if (a == "--file") {
            // The next argument is taken as the path whatever it looks like, so "--file --show"
            // names a file "--show". Only a missing or empty one is refused.
            if (i + 1 >= argc || std::string(argv[i + 1]).empty()) {
                cl.error = "--file needs the path of the reader's executable";
                return cl;
            }
            // The increment steps over the path, which would otherwise be read as a word or an
            // option.
            cl.file = argv[++i];
        } else if (a.rfind("--file=", 0) == 0) {
            // "--file=" has 7 characters, so "--file=a/b" leaves "a/b". When the option is
            // repeated, the last path wins.
            cl.file = a.substr(7);
            if (cl.file.empty()) {
                cl.error = "--file needs the path of the reader's executable";
                return cl;
            }
        } else if (a.rfind("--", 0) == 0) {
            // Known options were matched above, so this test has to come after them. "--version"
            // is accepted only as the first argument and ends here anywhere else. A single dash
            // does not match, so "-x" becomes a word.
            cl.error = "unknown option \"" + a + "\" (see tavset --help)";
            return cl;
        } else {
            words.push_back(a);
        }
    }
    // Help wins over --show and --set, even when both are given, but not over an error that
    // already ended the scan.
    if (help) {
        cl.mode = CommandLine::Mode::Help;
    } else if (show && set) {
        cl.error = "use either --show or --set, not both";
    } else if (show) {
        cl.mode = CommandLine::Mode::Show;
        // Only the first stray word is quoted.
        if (!words.empty()) cl.error = "--show takes no settings: \"" + words.front() + "\"";
    } else if (set) {
        cl.mode = CommandLine::Mode::Set;
        cl.assignments = words;
        if (words.empty()) cl.error = "--set needs at least one NAME=VALUE";
    }
    // With none of the three flags the mode stays Interactive and the collected words are dropped
    // without an error.
    return cl;
}

void print_usage(std::FILE* out) {
    std::fputs(
        "Usage: tavset [M]                       edit the reader's settings in menus\n"
        "       tavset --show [--file PATH]      print the file read (\"file: PATH\"), then\n"
        "                                        every setting, one \"name: value\" a line\n"
        "       tavset --set NAME=VALUE ... [--file PATH]\n"
        "                                        change settings and write them back once\n"
        "       tavset --help | --version\n"
        "\n"
        "The settings are edited in your settings file when it exists: $TAVRIN_CONFIG,\n"
        "else $XDG_CONFIG_HOME/tavrin/tavrin.cfg, else ~/.config/tavrin/tavrin.cfg.\n"
        "Otherwise in the reader's executable \"tavrin\" (the current directory, then the\n"
        "PATH) when you may write it; otherwise your settings file is made from it.\n"
        "--file PATH names either kind of file instead. A first argument starting with\n"
        "M gives the menus monochrome colours.\n"
        "\n"
        "Settings:\n"
        "  mail-directory, editor, editor-options, archive-program, archive-options,\n"
        "  unarchive-program, unarchive-options, quote-string   text, at most 50 characters\n"
        "  preferred-bbs                    text, at most 8 characters\n"
        "  quote-mode                       never, always or prompt\n"
        "  stop-snow, use-bios              on or off\n"
        "  video-mode                       default, colour, monochrome or customise\n"
        "  colour.GROUP.SLOT                a text attribute, two hex digits (4F: white on red)\n",
        out);
    std::fputs("      GROUP: ", out);
    // The names come from the same tables the group and slot numbers index, in stored order; the
    // separator is left out before the first one.
    for (int g = 0; g < common::kColourGroups; ++g) std::fprintf(out, "%s%s", g ? ", " : "", kGroupNames[g]);
    std::fputs("\n      SLOT:  ", out);
    for (int s = 0; s < common::kColourSlots; ++s) std::fprintf(out, "%s%s", s ? ", " : "", kSlotNames[s]);
    std::fputs(
        "\n"
        "  The reader uses the stored colours only with video-mode=customise.\n"
        "\n"
        "An error names the setting, changes nothing and ends with status 2.\n",
        out);
}

}  // namespace tavset
