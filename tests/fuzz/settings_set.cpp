// tavset --set on any file with any assignments. A refused --set leaves the
// file byte for byte as it was; a good one changes nothing but the bytes of
// the settings it names, inside the block that the signature marks.
// Input: assignments one a line up to an empty line, then the file.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "config/command_line.h"
#include "config/scripted_settings.h"
#include "config/setting_names.h"
#include "tests/fuzz/support/fuzz_session.h"

namespace {

constexpr int kMostAssignments = 8;

// Where the settings start: just after the first signature, or npos.
size_t settings_position(const std::string& file) {
    uint8_t signature[10];
    common::signature_bytes(signature);
    size_t at = file.find(std::string(reinterpret_cast<const char*>(signature), sizeof signature));
    return at == std::string::npos ? at : at + sizeof signature;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzing::FuzzSession& session = fuzzing::FuzzSession::get();
    session.begin_input();
    fuzzing::InputReader in(data, size);
    std::vector<std::string> assignments = in.arguments(kMostAssignments);
    const std::string before(in.rest());
    session.write("tavrin", before);

    std::vector<const char*> argv{"tavset", "--set"};
    for (const std::string& a : assignments) argv.push_back(a.c_str());
    argv.push_back("--file");
    argv.push_back("tavrin");
    tavset::CommandLine cl = tavset::parse_command_line(int(argv.size()), argv.data());
    std::FILE* err = std::fopen("err.txt", "w");
    if (!err) return 0;
    int status = tavset::run_scripted(cl, err, err);
    std::fclose(err);

    const std::string after = session.read("tavrin");
    if (status != 0) {
        if (after != before) std::abort();
        return 0;
    }
    // Accepted: the same size, and every changed byte inside a named field.
    if (after.size() != before.size()) std::abort();
    size_t settings = settings_position(before);
    std::vector<bool> may_change(before.size(), false);
    for (const std::string& a : assignments) {
        size_t eq = a.find('=');
        const tavset::SettingName* s = tavset::find_setting(a.substr(0, eq));
        if (!s || eq == std::string::npos || settings == std::string::npos) std::abort();
        // A text changes its characters and its terminator, never the bytes after it.
        size_t length = s->kind == tavset::SettingKind::Text ? a.size() - eq : 1;
        if (length > s->field_size) std::abort();
        size_t first = settings + s->offset - common::kSettingsOffset;
        for (size_t i = first; i < first + length && i < may_change.size(); ++i) may_change[i] = true;
    }
    for (size_t i = 0; i < before.size(); ++i)
        if (before[i] != after[i] && !may_change[i]) std::abort();
    return 0;
}
