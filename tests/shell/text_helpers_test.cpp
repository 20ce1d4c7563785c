/*
 * Pins down four helpers: path joining, trimmed line reading, option splitting and array growth.
 * The table-driven tests stream part of the case into the expectation to help place a failure. The
 * line-reading tests open their file by its bare name, which works because TempDir has made its
 * own directory current.
 */
#include <gtest/gtest.h>

#include "reader/shell/program_run.h"
#include "reader/shell/text_helpers.h"
#include "platform/memory_budget.h"
#include "tests/support/script_session.h"

using namespace tavrin;

TEST(MakePath, JoinsDirectoryNameAndExtension) {
    struct Case {
        const char* dir;
        const char* name;
        const char* ext;
        const char* expected;
    } cases[] = {
        {"c:qvmail", "FIRST", nullptr, "c:qvmail\\FIRST"},
        {"c:\\qvmail\\", "FIRST", "", "c:\\qvmail\\FIRST"},
        {"/home/ann/", "x", "txt", "/home/ann/x"
                                    ".txt"},
        {"", "tavrin", ".hlp", "tavrin.hlp"},
        {nullptr, "tavrin", "hlp", "tavrin.hlp"},
        {"a", "b", ".c", "a\\b.c"},
    };
    for (const auto& c : cases) EXPECT_STREQ(make_path(c.dir, c.name, c.ext), c.expected) << c.name;
}

TEST(MakePath, RefusesAPathThatDoesNotFit) {
    // 1000 directory bytes, one separator and 22 name bytes make 1023, which still fits. One more
    // name byte gives 1024 and is refused. With an extension the dot counts too: 1000 + 1 + 20 + 4
    // = 1025.
    std::string dir(1000, 'd');
    ASSERT_NE(make_path(dir.c_str(), std::string(22, 'n').c_str(), nullptr), nullptr);  // 1023 bytes
    EXPECT_EQ(make_path(dir.c_str(), std::string(23, 'n').c_str(), nullptr), nullptr);
    EXPECT_EQ(make_path(dir.c_str(), std::string(20, 'n').c_str(), "txt"), nullptr);
}

TEST(ReadLineTrimmed, TrimsLineFeedCarriageReturnAndBlanks) {
    testing_support::TempDir dir;
    dir.write("t.txt", "ab  \r\nlast  \nx\r  \nend  ");
    auto f = dos::open_file("t.txt", "rb");
    ASSERT_TRUE(f);
    char buf[200];
    ASSERT_TRUE(read_line_trimmed(buf, sizeof buf, *f));
    EXPECT_STREQ(buf, "ab");
    ASSERT_TRUE(read_line_trimmed(buf, sizeof buf, *f));
    EXPECT_STREQ(buf, "last");
    // A carriage return is removed only directly before the line feed.
    ASSERT_TRUE(read_line_trimmed(buf, sizeof buf, *f));
    EXPECT_STREQ(buf, "x\r");
    ASSERT_TRUE(read_line_trimmed(buf, sizeof buf, *f));
    // The last line has no line feed and is still returned trimmed; the call after it gives null.
    EXPECT_STREQ(buf, "end");
    EXPECT_EQ(read_line_trimmed(buf, sizeof buf, *f), nullptr);
}

TEST(ReadLineTrimmed, LongLineArrivesInPieces) {
    testing_support::TempDir dir;
    dir.write("t.txt", std::string(250, 'a') + "\n");
    auto f = dos::open_file("t.txt", "rb");
    char buf[200];
    ASSERT_TRUE(read_line_trimmed(buf, sizeof buf, *f));
    // 199 characters and the terminator fill the 200 bytes; the next call picks up the remaining
    // 250 - 199 = 51 and drops the line feed.
    EXPECT_EQ(std::string(buf).size(), 199u);
    ASSERT_TRUE(read_line_trimmed(buf, sizeof buf, *f));
    EXPECT_EQ(std::string(buf), std::string(51, 'a'));
}

TEST(AddOptions, SplitsAtBlanksAndAddsNothingWhenEmpty) {
    struct Case {
        const char* options;
        std::vector<std::string> expected;
    } cases[] = {
        {"", {}},
        {"/m", {"/m"}},
        {"-o  -q", {"-o", "-q"}},
        {"  -n ", {"-n"}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> argv;
        add_options(argv, c.options);
        EXPECT_EQ(argv, c.expected) << c.options;
    }
}

TEST(GrowArray, KeepsTheOldArrayWhenMemoryIsShort) {
    void* a = grow_array(nullptr, 5, 16);
    ASSERT_NE(a, nullptr);
    // The element count times 16 does not fit in size_t, so this must fail, and it must leave `a`
    // allocated: the next call grows that same array from 5 to 10 elements.
    void* b = grow_array(a, static_cast<size_t>(-1) / 2, 16);
    EXPECT_EQ(b, nullptr);
    a = grow_array(a, 10, 16);
    EXPECT_NE(a, nullptr);
    platform::budget_free(a);
}
