#include "config/scripted_settings.h"

#include <string>
#include <utility>
#include <vector>

#include "config/reader_executable.h"
#include "config/settings_source.h"
#include "config/setting_names.h"
#include "config/tavset_program.h"
#include "platform/cp437.h"
#include "platform/dos.h"
#include "platform/text_charset.h"

namespace tavset {

namespace {

int fail(std::FILE* err, const std::string& line) {
    std::fprintf(err, "tavset: %s\n", line.c_str());
    return kScriptError;
}

int fail_file(std::FILE* err, ReaderFileError e, const ReaderExecutable& reader, const std::string& path) {
    return fail(err, error_text(e, path, reader.settings_file));
}

// The block holds PC text, the terminal may speak UTF-8. A block patched by
// hand may hold control characters: shown as \xNN, never sent to the terminal.
std::string printable(const std::string& value, bool utf8) {
    std::string out;
    for (unsigned char ch : value) {
        if (ch < 0x20 || ch == 0x7F) {
            char code[5];
            std::snprintf(code, sizeof code, "\\x%02X", ch);
            out += code;
        } else if (ch >= 0x80 && utf8) {
            out += cp437::utf8_of(ch);
        } else {
            out += char(ch);
        }
    }
    return out;
}

// A text typed in the terminal's character set, in the PC's; false when a
// character has no PC form (a '?' in its place would change a path unseen).
bool pc_text(const std::string& typed, std::string& pc) {
    if (!dos::user_text_is_utf8()) {
        pc = typed;
        return true;
    }
    size_t replaced = 0;
    pc = cp437::text_from_utf8(typed, replaced);
    return replaced == 0;
}

// Opens the reader's file and reads its settings; the error has been printed
// when this returns false.
bool load(const CommandLine& cl, Access access, ReaderExecutable& reader, common::ConfigurationBlock& block,
          std::FILE* err, int& status) {
    ReaderFileError e = open_settings_source(cl.file, reader, access);
    if (e == ReaderFileError::None) e = read_settings(reader, block);
    if (e != ReaderFileError::None) {
        status = fail_file(err, e, reader, reader.path.empty() ? cl.file : reader.path);
        return false;
    }
    return true;
}

int show(const CommandLine& cl, std::FILE* out, std::FILE* err) {
    ReaderExecutable reader;
    common::ConfigurationBlock block;
    int status = 0;
    if (!load(cl, Access::ReadOnly, reader, block, err, status)) return status;
    std::fprintf(out, "file: %s\n", shown_path(reader.path).c_str());
    const bool utf8 = dos::user_text_is_utf8();
    for (const SettingName& s : setting_names()) {
        std::fprintf(out, "%s: %s\n", s.name.c_str(), printable(setting_value(s, block), utf8).c_str());
    }
    return 0;
}

// A program the reader could not start is kept as given (it may be
// installed later), with a word.
void warn_missing_programs(const std::vector<std::pair<const SettingName*, std::string>>& changes, std::FILE* err) {
    for (const auto& [s, value] : changes) {
        if (s->name != "editor" && s->name != "archive-program" && s->name != "unarchive-program") continue;
        // Options typed after the name are no part of the search, as in the form.
        if (value.empty() || dos::program_on_path(value.substr(0, value.find(' ')))) continue;
        std::fprintf(err, "tavset: warning: %s: cannot find %s\n", s->name.c_str(),
                     printable(value, dos::user_text_is_utf8()).c_str());
    }
}

int set(const CommandLine& cl, std::FILE* err) {
    // Every assignment is checked before the file is opened, so that a bad
    // one leaves the file as it was.
    std::vector<std::pair<const SettingName*, std::string>> changes;
    common::ConfigurationBlock scratch = common::shipped_block();
    for (const std::string& a : cl.assignments) {
        size_t eq = a.find('=');
        std::string name = a.substr(0, eq);
        const SettingName* s = find_setting(name);
        if (!s) return fail(err, "unknown setting \"" + name + "\" (see tavset --help)");
        if (eq == std::string::npos) return fail(err, name + ": no value given (write " + name + "=VALUE)");
        std::string typed = a.substr(eq + 1), value = typed;
        if (s->kind == SettingKind::Text && !pc_text(typed, value))
            return fail(err, name + ": \"" + typed + "\" has characters the PC's code page does not have");
        std::string why;
        if (!set_setting(*s, value, scratch, why)) return fail(err, name + ": " + why);
        changes.emplace_back(s, value);
    }
    ReaderExecutable reader;
    common::ConfigurationBlock block;
    int status = 0;
    if (!load(cl, Access::Update, reader, block, err, status)) return status;
    for (const auto& [s, value] : changes) {
        std::string why;
        set_setting(*s, value, block, why);
    }
    ReaderFileError e = write_settings(reader, block);
    if (e != ReaderFileError::None) return fail_file(err, e, reader, reader.path);
    warn_missing_programs(changes, err);
    return 0;
}

}  // namespace

int run_scripted(const CommandLine& cl, std::FILE* out, std::FILE* err) {
    // Comes before the mode, so a wrong command line does nothing even if it also holds a valid
    // request.
    if (!cl.error.empty()) return fail(err, cl.error);
    switch (cl.mode) {
    case CommandLine::Mode::Help: print_usage(out); return 0;
    case CommandLine::Mode::Version: std::fprintf(out, "%s\n", kTavsetTitle); return 0;
    case CommandLine::Mode::Show: return show(cl, out, err);
    case CommandLine::Mode::Set: return set(cl, err);
    case CommandLine::Mode::Interactive: break;
    }
    return fail(err, "nothing to do (see tavset --help)");
}

}  // namespace tavset
