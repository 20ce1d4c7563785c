// A fresh reader for one test: scripted 80x25 (or given) screen, a temporary
// current directory, the shipped settings and a clean state.
#pragma once
#include <gtest/gtest.h>

#include "tests/support/script_session.h"

namespace testing_support {

class ReaderTest : public ::testing::Test {
protected:
    explicit ReaderTest(int rows = 25, int cols = 80);
    ~ReaderTest() override;

    platform::ScriptTerminal& term() { return session_.term(); }
    ScriptSession& session() { return session_; }
    const TempDir& dir() const { return dir_; }
    // Keys, then `code` runs; a run that asks for more keys fails the test.
    void keys(std::initializer_list<uint16_t> k) { term().queue_keys(k); }
    void type(const std::string& text) { term().queue_text(text); }

private:
    TempDir dir_;
    ScriptSession session_;
};

}  // namespace testing_support
