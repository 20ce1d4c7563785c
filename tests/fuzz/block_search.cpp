// The reader's executable as Tavset finds it: any file, its Configuration
// block looked for by the signature and shown as --show shows it. No value
// shown may run past its field.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "config/reader_executable.h"
#include "config/scripted_settings.h"
#include "config/setting_names.h"
#include "tests/fuzz/support/fuzz_session.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzing::FuzzSession& session = fuzzing::FuzzSession::get();
    session.begin_input();
    fuzzing::InputReader in(data, size);
    session.write("tavrin", in.rest());

    tavset::ReaderExecutable reader;
    common::ConfigurationBlock block;
    if (tavset::open_reader_executable("tavrin", reader, tavset::Access::ReadOnly) == tavset::ReaderFileError::None &&
        tavset::read_settings(reader, block) == tavset::ReaderFileError::None) {
        for (const tavset::SettingName& s : tavset::setting_names()) {
            std::string v = tavset::setting_value(s, block);
            if (s.kind == tavset::SettingKind::Text && v.size() > s.field_size) std::abort();
        }
    }
    reader.file.reset();

    const char* argv[] = {"tavset", "--show", "--file", "tavrin"};
    tavset::CommandLine cl = tavset::parse_command_line(4, argv);
    std::FILE* out = std::fopen("show.txt", "w");
    if (out) {
        tavset::run_scripted(cl, out, out);
        std::fclose(out);
    }
    return 0;
}
