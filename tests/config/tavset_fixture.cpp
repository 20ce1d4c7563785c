/*
 * Runs Tavset inside the test process on files in a temporary directory, either through its
 * command line with both outputs caught or through its screens with queued keys. A test first
 * makes a reader, then runs Tavset on it, and last reads the stored block or a --show line back.
 * Tavset's state and PATH are shared by the whole process, so the constructor sets both up and the
 * destructor puts them back for the next test.
 */
#include "tests/config/tavset_fixture.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "config/command_line.h"
#include "config/scripted_settings.h"
#include "config/tavset_program.h"
#include "config/tavset_state.h"

namespace tavset_testing {

std::string shipped_block_bytes() {
    const auto& b = common::shipped_block();
    return std::string(reinterpret_cast<const char*>(&b), sizeof b);
}

std::string block_bytes_of_version(const char* version) {
    std::string bytes = shipped_block_bytes();
    // The version stands after the six hash signs. It must be three characters long, such as
    // "101", or every later field would move.
    bytes.replace(6, 3, version);
    return bytes;
}

TavsetTest::TavsetTest(int rows, int cols) : session_(rows, cols) {
    // The value is copied before setenv replaces it, and had_path_ keeps an unset PATH apart from
    // an empty one.
    if (const char* p = std::getenv("PATH")) {
        old_path_ = p;
        had_path_ = true;
    }
    // No reader along the real PATH may answer for the one under test.
    setenv("PATH", "/nonexistent-tavset-test", 1);
    tavset::reset_tavset();
}

TavsetTest::~TavsetTest() {
    if (had_path_) {
        setenv("PATH", old_path_.c_str(), 1);
    } else {
        unsetenv("PATH");
    }
    tavset::reset_tavset();
}

std::string TavsetTest::copy_reader(const std::string& name) {
    std::string bytes = testing_support::read_file(TAVRIN_BINARY_DIR "/tavrin");
    EXPECT_GT(bytes.size(), 1000u) << "the built reader is missing";
    return make_reader(name, bytes);
}

std::string TavsetTest::make_reader(const std::string& name, const std::string& bytes) {
    dir_.write(name, bytes);
    return dir_.path() + "/" + name;
}

namespace {

std::string slurp(std::FILE* f) {
    std::string text;
    // Tavset leaves the stream at its end, and C requires a repositioning between writing and
    // reading.
    std::rewind(f);
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) text.append(buf, n);
    // Closing deletes the temporary file, so the caller must not use the stream again.
    std::fclose(f);
    return text;
}

}  // namespace

CliResult TavsetTest::cli(const std::vector<std::string>& args) {
    std::vector<const char*> argv = {"tavset"};
    // The pointers lead into the caller's strings, which outlive the run.
    for (const std::string& a : args) argv.push_back(a.c_str());
    tavset::CommandLine cl = tavset::parse_command_line(int(argv.size()), argv.data());
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    CliResult r;
    r.status = tavset::run_scripted(cl, out, err);
    r.out = slurp(out);
    r.err = slurp(err);
    return r;
}

std::string TavsetTest::shown(const std::string& name, const std::vector<std::string>& extra) {
    std::vector<std::string> args = {"--show"};
    args.insert(args.end(), extra.begin(), extra.end());
    CliResult r = cli(args);
    EXPECT_EQ(r.status, 0) << r.err;
    // The colon belongs to the key, so "editor" does not match the line "editor-options: -w".
    std::string key = name + ": ";
    size_t at = 0;
    while (at < r.out.size()) {
        size_t end = r.out.find('\n', at);
        std::string line = r.out.substr(at, end - at);
        if (line.rfind(key, 0) == 0) return line.substr(key.size());
        if (end == std::string::npos) break;
        at = end + 1;
    }
    ADD_FAILURE() << "no line for " << name << " in:\n" << r.out;
    return "";
}

int TavsetTest::run_menus(bool mono_letter, const std::string& file) { return tavset::run_tavset(mono_letter, file); }

common::ConfigurationBlock TavsetTest::block_in(const std::string& path) {
    std::string bytes = testing_support::read_file(path);
    std::string sig(10, '\0');
    common::signature_bytes(reinterpret_cast<uint8_t*>(sig.data()));
    size_t at = bytes.find(sig);
    common::ConfigurationBlock b;
    std::memset(&b, 0, sizeof b);
    // A block cut off by the end of the file fails the test and gives back zeros, so the copy
    // below never reads past the bytes.
    if (at == std::string::npos || at + sizeof b > bytes.size()) {
        ADD_FAILURE() << "no block in " << path;
        return b;
    }
    std::memcpy(&b, bytes.data() + at, sizeof b);
    return b;
}

}  // namespace tavset_testing
