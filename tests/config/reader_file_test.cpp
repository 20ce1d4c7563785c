// Finding the block in the reader's file and writing it back: the search,
// the signature, and everything that must stay as it was.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>

#include "config/program_search.h"
#include "tests/config/tavset_fixture.h"

using tavset_testing::CliResult;
using tavset_testing::TavsetTest;
using testing_support::read_file;

namespace {

// Builds readers from filler, a settings block and more filler, runs tavset on them through cli(),
// and compares the bytes left on disk. With --file a --set changes the named file in place;
// without it the changed block goes to the user's settings file, so tests that want the reader
// itself changed name it. A block is 573 bytes: a 10-byte signature and 563 bytes of settings.
// This head is 21 + 300 = 321 bytes; its literal is split because \x7F would otherwise take the E
// as another hex digit.
const std::string kHead = std::string("\x7F" "ELF fake reader head", 21) + std::string(300, 'x');
const std::string kTail = std::string(700, 't');

class ReaderFileTest : public TavsetTest {};

}  // namespace

TEST_F(ReaderFileTest, BuiltReaderShowsShippedSettings) {
    copy_reader();
    CliResult r = cli({"--show"});
    ASSERT_EQ(r.status, 0) << r.err;
    // The exact comparison stops at the first colour line; a few colours are sampled below. An
    // empty setting still prints its name, colon and blank.
    EXPECT_EQ(r.out.substr(0, r.out.find("colour.")),
              "file: " + dir().path() + "/tavrin\n"
              "mail-directory: c:qvmail\n"
              "editor: \n"
              "editor-options: \n"
              "archive-program: pkzip\n"
              "archive-options: /m\n"
              "unarchive-program: pkunzip\n"
              "unarchive-options: /x\n"
              "quote-string: > \n"
              "quote-mode: always\n"
              "preferred-bbs: \n"
              "stop-snow: off\n"
              "use-bios: off\n"
              "video-mode: default\n");
    EXPECT_NE(r.out.find("colour.background.normal: 7F\ncolour.background.highlighted: 71\n"), std::string::npos);
    EXPECT_NE(r.out.find("colour.menu-bar.selection-bar: 0E\n"), std::string::npos);
    EXPECT_NE(r.out.find("colour.help-window.selection-bar: 1A\n"), std::string::npos);
    // One file line, 13 named settings and 30 colours (6 groups of 5 slots). A setting added to
    // --show changes this sum.
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1 + 13 + 30);
}

TEST_F(ReaderFileTest, WriteBackKeepsInodeModeLinksAndOtherBytes) {
    std::string path = copy_reader();
    // An unusual mode, so that a file created afresh with default permissions would be noticed.
    ASSERT_EQ(chmod(path.c_str(), 0751), 0);
    // The second name shares the inode. Writing a new file and renaming it over tavrin would leave
    // this name with the old bytes.
    ASSERT_EQ(link(path.c_str(), (dir().path() + "/second-name").c_str()), 0);
    struct stat before;
    ASSERT_EQ(stat(path.c_str(), &before), 0);
    std::string original = read_file(path);

    CliResult r = cli({"--file", "tavrin", "--set", "editor=nano", "quote-mode=prompt", "colour.menu-bar.normal=4f"});
    ASSERT_EQ(r.status, 0) << r.err;

    struct stat after;
    ASSERT_EQ(stat(path.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_mode, before.st_mode);
    EXPECT_EQ(after.st_nlink, 2u);
    std::string changed = read_file(path);
    ASSERT_EQ(changed.size(), original.size());
    // The block's place in a built reader is not known beforehand, so it is looked up by its
    // shipped bytes.
    size_t block = original.find(tavset_testing::shipped_block_bytes());
    ASSERT_NE(block, std::string::npos);
    for (size_t i = 0; i < original.size(); ++i) {
        if (original[i] == changed[i]) continue;
        // Offsets 0 to 9 are the signature and 573 is the first byte past the block, so only
        // offsets 10 to 572 may differ.
        EXPECT_GE(i, block + 10) << "byte " << i << " outside the settings changed";
        EXPECT_LT(i, block + 573) << "byte " << i << " outside the settings changed";
    }
    EXPECT_EQ(changed, read_file(dir().path() + "/second-name"));
    EXPECT_EQ(shown("editor", {"--file", "tavrin"}), "nano");
    EXPECT_EQ(shown("quote-mode", {"--file", "tavrin"}), "prompt");
    // Hex digits are taken in either case and shown as capitals.
    EXPECT_EQ(shown("colour.menu-bar.normal", {"--file", "tavrin"}), "4F");
}

TEST_F(ReaderFileTest, SignatureFoundAfterExtraHashes) {
    // Hashes touch the block here: a matcher that gives up its partial match too early could step
    // over the start of a signature that itself begins with hashes.
    std::string path = make_reader("tavrin", kHead + "###" + tavset_testing::shipped_block_bytes() + kTail);
    ASSERT_EQ(cli({"--file", "tavrin", "--set", "archive-program=zip"}).status, 0);
    std::string bytes = read_file(path);
    EXPECT_EQ(bytes.substr(0, kHead.size() + 3), kHead + "###");
    EXPECT_EQ(std::string(block_in(path).archive_program), "zip");
    EXPECT_EQ(bytes.substr(bytes.size() - kTail.size()), kTail);
}

TEST_F(ReaderFileTest, SignatureTwiceChangesOnlyTheFirst) {
    std::string block = tavset_testing::shipped_block_bytes();
    std::string path = make_reader("tavrin", kHead + block + kTail + block + kTail);
    ASSERT_EQ(cli({"--file", "tavrin", "--set", "mail-directory=/home/ann/qvmail"}).status, 0);
    std::string bytes = read_file(path);
    // The mail directory is the first field after the signature, and 16 is the length of the new
    // value.
    std::string first_mail = bytes.substr(kHead.size() + 10, 16);
    EXPECT_EQ(first_mail, std::string("/home/ann/qvmail"));
    // The second block starts at 321 + 573 + 700 = 1594; from there to the end nothing may change.
    size_t second = kHead.size() + block.size() + kTail.size();
    EXPECT_EQ(bytes.substr(second), block + kTail);
}

TEST_F(ReaderFileTest, SignatureAcrossReadPieces) {
    // The scan reads 64 KiB at a time: a signature straddling the boundary is found.
    std::string head(65536 - 4, 'h');
    // Four of the ten signature bytes end the first piece and six begin the second.
    std::string path = make_reader("tavrin", head + tavset_testing::shipped_block_bytes() + kTail);
    ASSERT_EQ(cli({"--file", "tavrin", "--set", "preferred-bbs=FIRST"}).status, 0);
    EXPECT_STREQ(block_in(path).preferred_bbs, "FIRST");
    EXPECT_EQ(read_file(path).substr(0, head.size()), head);
}

TEST_F(ReaderFileTest, RefusedFilesAreLeftUntouched) {
    struct Case {
        const char* what;
        std::string bytes;
        const char* message;
    };
    const std::string block = tavset_testing::shipped_block_bytes();
    // The message tells two failures apart: no usable signature, or a signature with too little
    // after it. Keeping 10 or 572 bytes of the block leaves 0 or 562 of the 563 needed.
    const Case cases[] = {
        {"version 101", kHead + tavset_testing::block_bytes_of_version("101") + kTail, "Cannot find the reader's settings in "},
        {"no signature", kHead + kTail, "Cannot find the reader's settings in "},
        {"empty file", "", "Cannot find the reader's settings in "},
        {"signature last", kHead + block.substr(0, 10), "The reader's settings in "},
        {"one byte short", kHead + block.substr(0, 572), "The reader's settings in "},
    };
    for (const Case& c : cases) {
        std::string path = make_reader("tavrin", c.bytes);
        for (const auto& args : {std::vector<std::string>{"--set", "editor=vi"}, std::vector<std::string>{"--show"}}) {
            CliResult r = cli(args);
            EXPECT_EQ(r.status, 2) << c.what;
            // 8 is the length of "tavset: ", so the message must follow the prefix directly.
            EXPECT_EQ(r.err.find(c.message), 8u) << c.what << ": " << r.err;
            EXPECT_EQ(r.out, "") << c.what;
        }
        EXPECT_EQ(read_file(path), c.bytes) << c.what;
    }
    // Exactly 563 bytes after the signature is enough.
    make_reader("tavrin", kHead + block);
    EXPECT_EQ(cli({"--set", "editor=vi"}).status, 0);
}

TEST_F(ReaderFileTest, ReadOnlyReaderIsNotOpened) {
    std::string path = make_reader("tavrin", kHead + tavset_testing::shipped_block_bytes() + kTail);
    std::string before = read_file(path);
    ASSERT_EQ(chmod(path.c_str(), 0444), 0);
    CliResult r = cli({"--file", "tavrin", "--set", "editor=vi"});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "tavset: Cannot open tavrin for updating\n");
    EXPECT_EQ(read_file(path), before);
    // Showing the settings needs no right to change them.
    EXPECT_EQ(shown("editor", {"--file", "tavrin"}), "");
}

TEST_F(ReaderFileTest, CurrentDirectoryThenPathThenGivenFile) {
    std::string block = tavset_testing::shipped_block_bytes();
    ASSERT_EQ(mkdir((dir().path() + "/bin").c_str(), 0755), 0);
    ASSERT_EQ(mkdir((dir().path() + "/other").c_str(), 0755), 0);
    testing_support::write_file(dir().path() + "/bin/tavrin", kHead + block);
    // The first two entries hold no reader, one because it does not exist, so the search must
    // carry on past both. One entry ends in a slash and the last does not; both forms have to
    // work.
    setenv("PATH", ("/nonexistent:" + dir().path() + "/other/:" + dir().path() + "/bin").c_str(), 1);

    CliResult missing = cli({"--show", "--file", "nothing-here"});
    EXPECT_EQ(missing.status, 2);
    EXPECT_EQ(missing.err, "tavset: Cannot find the reader's settings in nothing-here\n");

    // Only on the PATH: found there.
    ASSERT_EQ(cli({"--file", dir().path() + "/bin/tavrin", "--set", "editor=from-path"}).status, 0);
    EXPECT_EQ(shown("editor"), "from-path");

    // A copy in the current directory wins over the one on the PATH.
    make_reader("tavrin", kHead + block);
    ASSERT_EQ(cli({"--file", "tavrin", "--set", "editor=from-cwd"}).status, 0);
    EXPECT_EQ(shown("editor"), "from-cwd");
    EXPECT_STREQ(block_in(dir().path() + "/bin/tavrin").editor, "from-path");

    // --file names another file and no search is made.
    make_reader("copy", kHead + block);
    ASSERT_EQ(cli({"--file", "copy", "--set", "editor=given"}).status, 0);
    EXPECT_STREQ(block_in(dir().path() + "/copy").editor, "given");
    EXPECT_EQ(shown("editor", {"--file=copy"}), "given");
    EXPECT_EQ(shown("editor"), "from-cwd");
    // The settings file is made from the block of the reader the search finds.
    ASSERT_EQ(cli({"--set", "quote-string=: "}).status, 0);
    // The editor was set only in the reader in the current directory, so finding its value here
    // shows which block was copied.
    EXPECT_STREQ(block_in(dir().settings_path()).editor, "from-cwd");
    // While a settings file exists --show reads it, and the failed search below would not be
    // reached.
    ASSERT_EQ(remove(dir().settings_path().c_str()), 0);

    unsetenv("PATH");
    ASSERT_EQ(remove((dir().path() + "/tavrin").c_str()), 0);
    // The file named copy is still in the directory, but the search goes by the name tavrin.
    CliResult none = cli({"--show"});
    EXPECT_EQ(none.status, 2);
    EXPECT_EQ(none.err, "tavset: Cannot find tavrin in the current directory or along PATH\n");
}

TEST(ProgramSearch, PathEntriesJoinedAsDosDoes) {
    struct Case {
        const char* entry;
        const char* joined;
    } cases[] = {
        {"c:\\dos", "c:\\dos\\edit"}, {"c:\\dos\\", "c:\\dos\\edit"}, {"c:", "c:edit"},
        {"/usr/bin/", "/usr/bin/edit"}, {"/usr/bin", "/usr/bin\\edit"},
    };
    // A backslash is added unless the entry ends in a slash, a backslash or a colon. After a bare
    // "c:" a backslash would turn the drive's current directory into its root.
    for (const Case& c : cases) EXPECT_EQ(tavset::join_path_entry(c.entry, "edit"), c.joined) << c.entry;
}
