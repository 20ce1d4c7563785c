/*
 * Checks which command lines print_program_info answers itself and what it prints for them. Each
 * case goes through info(), which builds an argument vector, lets the function write to a
 * temporary file and hands back both its answer and the text.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "reader/shell/program_info.h"

namespace {

struct Printed {
    bool answered;
    std::string out;
};

Printed info(std::initializer_list<const char*> args) {
    std::vector<const char*> argv = {"tavrin"};
    argv.insert(argv.end(), args.begin(), args.end());
    std::FILE* f = std::tmpfile();
    bool answered = tavrin::print_program_info(int(argv.size()), argv.data(), f);
    // The stream was just written; it must be repositioned before it may be read, and reading has
    // to start at the first byte.
    std::rewind(f);
    std::string out;
    char buf[512];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
    std::fclose(f);
    return {answered, out};
}

}  // namespace

TEST(ProgramInfo, VersionAndHelpOnlyAsTheWholeFirstArgument) {
    Printed v = info({"--version", "m"});
    EXPECT_TRUE(v.answered);
    EXPECT_EQ(v.out, "Tavrin Version 1.0a\n");
    Printed h = info({"--help"});
    EXPECT_TRUE(h.answered);
    // rfind from position 0 can match only at the start, so this tests a prefix.
    EXPECT_EQ(h.out.rfind("Usage: tavrin [LETTERS | PACKET | MAIL-FILE]\n", 0), 0u) << h.out;
    EXPECT_NE(h.out.find("80x24"), std::string::npos);
    // Anything else is the letters of the first argument, read by the reader itself.
    for (auto args : {std::initializer_list<const char*>{}, {"--HELP"}, {"-help"}, {"--versions"}, {"bms", "--help"}}) {
        Printed p = info(args);
        EXPECT_FALSE(p.answered);
        EXPECT_EQ(p.out, "");
    }
}
