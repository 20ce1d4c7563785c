/*
 * Checks the help compiler from source text to finished file, mostly in memory and at the end
 * through the command-line tool. The in-memory tests call compile() on named sources, then either
 * follow the index records to the page text or search the list of errors. The last test runs the
 * built program in a temporary directory and looks at its exit status, its messages and the output
 * file. A source with errors must yield no output at all, and the tool must then leave an existing
 * file alone.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "reader/shell/help_file_format.h"
#include "tests/support/script_session.h"
#include "tools/help_compiler/help_compiler.h"

using namespace helpc;

namespace {

// The name t.txt given here is the one that the expected error texts begin with.
Compiled compile_one(const std::string& text) { return compile({{"t.txt", text}}); }

// Copied out because a record can start at any byte of the string; the caller sees to it that a
// whole record lies at pos.
help_format::IndexRecord record_at(const std::string& bytes, size_t pos) {
    help_format::IndexRecord r;
    std::memcpy(&r, bytes.data() + pos, sizeof r);
    return r;
}

}  // namespace

TEST(HelpCompiler, LaysOutTheIndexAndThePages) {
    auto out = compile_one(
        "@category 1 Main menu\n"
        "Line one {Keys}\n"
        "\n"
        "@page\n"
        "Page two\n"
        "@category 12 Keys\n"
        "F1 helps\n");
    ASSERT_TRUE(out.ok()) << out.errors.front().text();
    const std::string& b = out.bytes;
    size_t first_line = b.find('\n') + 1;
    EXPECT_EQ(b.substr(0, 2), "*I");
    // The count includes the line feed, so the line itself has at most 78 characters.
    EXPECT_LE(first_line, 79u);

    // Records are 36 bytes apart: two categories at 0 and 36, then at 72 an end record whose
    // offset is -1.
    auto r0 = record_at(b, first_line);
    auto r1 = record_at(b, first_line + 36);
    auto end = record_at(b, first_line + 72);
    EXPECT_EQ(help_format::record_category(r0), 1);
    EXPECT_EQ(help_format::record_name(r0), "Main menu");
    EXPECT_EQ(help_format::record_category(r1), 12);
    EXPECT_EQ(help_format::record_name(r1), "Keys");
    EXPECT_EQ(help_format::record_offset(end), -1);
    // Little-endian on disk whatever the host.
    EXPECT_EQ(static_cast<uint8_t>(b[first_line + 36]), 12);
    // Category 12 is stored as the bytes 12, 0, low byte first.
    EXPECT_EQ(static_cast<uint8_t>(b[first_line + 37]), 0);

    // The trailing blank line of page one is left out.
    EXPECT_EQ(b.substr(help_format::record_offset(r0)), "Line one ^Keys^\n*P\nPage two\n*E\nF1 helps\n*E\n");
    // Offsets count from the start of the whole file, and the text runs to its end, so this also
    // shows that nothing follows the last *E.
    EXPECT_EQ(b.substr(help_format::record_offset(r1)), "F1 helps\n*E\n");
}

// Each source line is the first line of category 1, so its converted form starts exactly at that
// record's offset. Keys and Menus are defined after it only so that the references resolve.
TEST(HelpCompiler, ConvertsSourceLinesToTheFilesForm) {
    struct Case {
        const char* source;
        const char* file;
    } cases[] = {
        {"See {Keys} and {Menus}.", "See ^Keys^ and ^Menus^."},
        {"a caret ^^ here", "a caret ^^ here"},
        {"braces {{x} stay", "braces {x} stay"},
        {"marks \u25BA \u25A0 \u263B \u266B \u263C", "marks \x10 \xFE \x02 \x0E \x0F"},
        {"  indented  ", "  indented"},
        {"@@ at the start", "@ at the start"},
    };
    for (const auto& c : cases) {
        auto out = compile_one(std::string("@category 1 A\n") + c.source + "\n@category 2 Keys\nk\n@category 3 Menus\nm\n");
        ASSERT_TRUE(out.ok()) << c.source << ": " << out.errors.front().text();
        auto r = record_at(out.bytes, out.bytes.find('\n') + 1);
        // One byte more than the expected text is compared, so the line feed must come right after
        // it; trailing blanks left on "  indented  " would fail here.
        EXPECT_EQ(out.bytes.substr(help_format::record_offset(r), std::strlen(c.file) + 1), std::string(c.file) + "\n")
            << c.source;
    }
}

TEST(HelpCompiler, SourceErrorsNameFileAndLine) {
    const std::string wide(63, 'w');
    std::string long_line;   // 80 bytes in the file, 40 columns on screen
    for (int i = 0; i < 40; ++i) long_line += "^^";
    std::string tall;
    for (int i = 0; i < 18; ++i) tall += "row\n";
    struct Case {
        std::string source;
        std::string expected;   // file:line: and the start of the message
    } cases[] = {
        {"@category 1 A\nsee {Nowhere}\n", "t.txt:2: unknown cross-reference {Nowhere}"},
        {"@category 1 A\nsee {keys}\n", "t.txt:2: unknown cross-reference {keys} (letter case differs from \"Keys\")"},
        {"@category 1 A\na\n@category 1 B\nb\n", "t.txt:3: category number 1 already used at t.txt:1"},
        {"@category 1 Keys\na\n@category 4 Keys\nb\n", "t.txt:3: category name \"Keys\" already used at t.txt:1"},
        {"@category 1 A\n" + long_line + "\n", "t.txt:2: line longer than 78 characters"},
        {"@category 1 A\n" + wide + "\n", "t.txt:2: line wider than the help window's 62 columns"},
        {"@category 1 " + std::string(30, 'n') + "\na\n", "t.txt:1: category name \"" + std::string(30, 'n') +
                                                               "\" is longer than 29 characters"},
        {"@category 1 A\n" + tall, "t.txt:19: page longer than the help window's 17 rows"},
        {"@category 1 A\na ^ b\n", "t.txt:2: a single caret"},
        {"@category 1 A\n\tsee {Keys}\n", "t.txt:2: a tab before reference {Keys}"},
        {"@category 1 A\nsee {Keys\n", "t.txt:2: a reference without its closing brace"},
        {"@category 1 A\n*P looks like a marker\n", "t.txt:2: a text line may not begin with *P or *E"},
        {"stray text\n@category 1 A\na\n", "t.txt:1: text before the first @category"},
        {"@category 1 A\na\n@page\n\n@page\nb\n", "t.txt:3: empty page in category 1"},
        {"@category 0 A\na\n", "t.txt:1: category number 0 is not from 1 to 32767"},
        {"@category 1 A\n\x01\n", "t.txt:2: a control character"},
        {"@category 1 A\n\xE2\x82\xAC\n", "t.txt:2: a character the PC screen cannot show (U+20AC)"},
        {"@category 1 A\n@pgae\n", "t.txt:2: unknown directive @pgae"},
    };
    for (const auto& c : cases) {
        // The added category gives {Keys} a target and {keys} its near match. It comes last so
        // that the line numbers of the case stay as written.
        auto out = compile_one(c.source + "@category 99 Keys\nk\n");
        bool found = false;
        // Any error may match, since one source can cause several: the case with two categories
        // named Keys gets a third from the line added above. Only the start of the text is
        // compared.
        for (const auto& e : out.errors) found |= e.text().rfind(c.expected, 0) == 0;
        EXPECT_TRUE(found) << "expected " << c.expected << "; got "
                           << (out.errors.empty() ? std::string("no error") : out.errors.front().text());
        EXPECT_TRUE(out.bytes.empty());
    }
}

// The page is exactly at both limits, 17 rows of 62 columns, and must pass. The references run
// both ways between the files, so {B} is used before the file that defines it has been given.
TEST(HelpCompiler, FullPagesAndReferencesAcrossFilesPass) {
    std::string page = "@category 1 A\n";
    for (int i = 0; i < 17; ++i) page += std::string(62, 'x') + "\n";
    page += "\n\n";   // blank lines after the seventeenth row are not rows
    auto out = compile({{"a.txt", page + "@page\n{B}\n"}, {"b.txt", "@category 2 B\nback to {A}\n"}});
    EXPECT_TRUE(out.ok()) << (out.errors.empty() ? "" : out.errors.front().text());
}

TEST(HelpCompiler, TheToolFailsWithFileAndLineAndKeepsTheOldOutput) {
    testing_support::TempDir dir;
    dir.write("bad.txt", "@category 1 A\nsee {Missing}\n");
    dir.write("out.hlp", "old");
    std::string cmd = std::string(TAVRIN_BINARY_DIR) + "/tools/tavhelpc -o out.hlp bad.txt 2>err.txt";
    // A tool that could not be started would also give a nonzero status; the exact text in err.txt
    // shows that the compiler itself refused the source.
    int status = std::system(cmd.c_str());
    EXPECT_NE(status, 0);
    EXPECT_EQ(dir.read("err.txt"), "bad.txt:2: unknown cross-reference {Missing}\n");
    EXPECT_EQ(dir.read("out.hlp"), "old");

    dir.write("good.txt", "@category 1 A\nfine\n");
    cmd = std::string(TAVRIN_BINARY_DIR) + "/tools/tavhelpc -o out.hlp good.txt";
    EXPECT_EQ(std::system(cmd.c_str()), 0);
    // The old content is gone, replaced by a file with the index mark at its start.
    EXPECT_EQ(dir.read("out.hlp").substr(0, 2), "*I");
    EXPECT_FALSE(dir.exists("out.hlp.tmp"));
}
