// A temporary directory with a reader's file in it (a copy of the built
// reader, or bytes made for the case), and ways to run Tavset on it: the
// command line with its output captured, or the screens with scripted keys.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/configuration_block.h"
#include "tests/support/script_session.h"

namespace tavset_testing {

// The shipped block's bytes.
std::string shipped_block_bytes();
// The signature bytes of a block of another version ("######101").
std::string block_bytes_of_version(const char* version);

struct CliResult {
    int status;
    std::string out;
    std::string err;
};

class TavsetTest : public ::testing::Test {
protected:
    explicit TavsetTest(int rows = 25, int cols = 80);
    ~TavsetTest() override;

    const testing_support::TempDir& dir() const { return dir_; }
    testing_support::ScriptSession& session() { return session_; }
    platform::ScriptTerminal& term() { return session_.term(); }

    // Copies the built reader into the directory under that name; returns its path.
    std::string copy_reader(const std::string& name = "tavrin");
    // Writes a reader's file of the given bytes; returns its path.
    std::string make_reader(const std::string& name, const std::string& bytes);

    // Runs the command line (arguments after the program name).
    CliResult cli(const std::vector<std::string>& args);
    // "name: value" lines of --show, as a map-like lookup.
    std::string shown(const std::string& name, const std::vector<std::string>& extra = {});

    // Runs the interactive program with the keys queued beforehand.
    int run_menus(bool mono_letter = false, const std::string& file = "");

    // The block as stored in a reader's file (first signature).
    common::ConfigurationBlock block_in(const std::string& path);

private:
    testing_support::TempDir dir_;
    testing_support::ScriptSession session_;
    std::string old_path_;
    bool had_path_ = false;
};

}  // namespace tavset_testing
