// The reader's executable (or a settings file) as Tavset finds it: any file,
// its Configuration block looked for by the signature (the first whole one,
// with all its settings after it; a file that begins with it must be the
// block alone) and shown as --show shows it, never past a field.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "config/reader_executable.h"
#include "config/scripted_settings.h"
#include "config/setting_names.h"
#include "tests/fuzz/support/fuzz_session.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzing::FuzzSession& session = fuzzing::FuzzSession::get();
    session.begin_input();
    fuzzing::InputReader in(data, size);
    session.write("tavrin", std::string_view(reinterpret_cast<const char*>(data), size));

    // What the search must find: the first whole signature, the settings after
    // it; a file that starts with it is a settings file, the block alone.
    const std::string file(in.rest());
    uint8_t signature[10];
    common::signature_bytes(signature);
    size_t at = file.find(std::string(reinterpret_cast<const char*>(signature), sizeof signature));
    // A file that begins with the signature is a settings file: the block and nothing more.
    bool complete = at != std::string::npos &&
                    (at == 0 ? file.size() == size_t(common::kBlockSize) : file.size() - at >= size_t(common::kBlockSize));

    tavset::ReaderExecutable reader;
    common::ConfigurationBlock block;
    tavset::ReaderFileError e = tavset::open_reader_executable("tavrin", reader, tavset::Access::ReadOnly);
    if (e != tavset::ReaderFileError::None) std::abort();
    e = tavset::read_settings(reader, block);
    if ((e == tavset::ReaderFileError::None) != complete) std::abort();
    if (complete) {
        if (reader.block_position != int64_t(at) + common::kSettingsOffset) std::abort();
        if (std::memcmp(&block, file.data() + at, common::kBlockSize) != 0) std::abort();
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
