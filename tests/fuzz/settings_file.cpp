// The user's settings file, as both programs take it: the reader uses it
// whole or keeps its built-in block; Tavset --show and --set find it by
// TAVRIN_CONFIG as they would for a user. A file the reader refuses Tavset
// refuses too and never changes, byte for byte; a good --set changes only
// the bytes of the settings it names and leaves a file the reader takes.
// Input: assignments one a line up to an empty line, then the file.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <stdlib.h>

#include "common/settings_file.h"
#include "config/command_line.h"
#include "config/scripted_settings.h"
#include "config/setting_names.h"
#include "reader/shell/configuration.h"
#include "reader/shell/user_settings.h"
#include "tests/fuzz/support/fuzz_session.h"

namespace {

constexpr int kMostAssignments = 8;

bool same_block(const common::ConfigurationBlock& a, const common::ConfigurationBlock& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

int run_tavset(std::vector<const char*> argv) {
    tavset::CommandLine cl = tavset::parse_command_line(int(argv.size()), argv.data());
    std::FILE* out = std::fopen("out.txt", "w");
    if (!out) std::abort();
    int status = tavset::run_scripted(cl, out, out);
    std::fclose(out);
    return status;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzing::FuzzSession& session = fuzzing::FuzzSession::get();
    session.begin_input();
    const std::string path = session.directory() + "/tavrin.cfg";
    setenv("TAVRIN_CONFIG", path.c_str(), 1);

    fuzzing::InputReader in(data, size);
    std::vector<std::string> assignments = in.arguments(kMostAssignments);
    const std::string before(in.rest());
    session.write("tavrin.cfg", before);
    const bool whole = common::is_settings_file_content(before.data(), before.size());

    // The reader: the file whole, or the built-in block untouched.
    const common::ConfigurationBlock built_in = tavrin::config();
    std::FILE* err = std::fopen("err.txt", "w");
    if (!err) std::abort();
    tavrin::use_user_settings(err);
    std::fclose(err);
    if (whole ? std::memcmp(&tavrin::config(), before.data(), before.size()) != 0
              : !same_block(tavrin::config(), built_in))
        std::abort();

    if (run_tavset({"tavset", "--show"}) == 0 && !whole) std::abort();
    if (session.read("tavrin.cfg") != before) std::abort();

    std::vector<const char*> argv{"tavset", "--set"};
    for (const std::string& a : assignments) argv.push_back(a.c_str());
    int status = run_tavset(argv);
    const std::string after = session.read("tavrin.cfg");
    if (status != 0 || !whole) {
        if (status == 0 || after != before) std::abort();
        return 0;
    }
    if (!common::is_settings_file_content(after.data(), after.size())) std::abort();
    std::vector<bool> may_change(before.size(), false);
    for (const std::string& a : assignments) {
        size_t eq = a.find('=');
        const tavset::SettingName* s = tavset::find_setting(a.substr(0, eq));
        if (!s || eq == std::string::npos) std::abort();
        size_t length = s->kind == tavset::SettingKind::Text ? a.size() - eq : 1;
        for (size_t i = s->offset; i < s->offset + length && i < may_change.size(); ++i) may_change[i] = true;
    }
    for (size_t i = 0; i < before.size(); ++i)
        if (before[i] != after[i] && !may_change[i]) std::abort();
    return 0;
}
