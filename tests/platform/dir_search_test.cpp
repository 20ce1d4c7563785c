/*
 * Checks how DOS file patterns find files on a POSIX file system, from the bare name matcher up to
 * walks of a real directory. The first tests run the matcher and the name check over tables of
 * strings and touch no disk. The later ones put files into a TempDir, which is also the current
 * directory, and walk it with DirSearch: first(pattern), then next() until one of them returns
 * false, with name() and size() describing the match in between. While a ListingScope lives,
 * searches and existence checks answer from one shared reading, so there the order of writes and
 * searches matters.
 */
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/dos.h"
#include "tests/support/script_session.h"

using testing_support::TempDir;

// Name and extension are matched apart, ignoring case. A '?' also matches nothing at the end of
// its part, so "*.qv?" takes "19900315.qv", but elsewhere it uses up a character: in "a?c" it
// takes the 'c' of "ac", and the pattern's own 'c' finds none left. A pattern without a dot asks
// for an empty extension, which is why "*" refuses "with.ext" while "*.*" takes "noext".
TEST(Wildcards, DosMatching) {
    struct Case { const char* pattern; const char* name; bool match; };
    const Case cases[] = {
        {"*.qv?", "19900315.qvm", true},
        {"*.qv?", "19900315.QV1", true},
        {"*.qv?", "19900315.qv", true},
        {"*.qv?", "19900315.qvmm", false},
        {"*.qv?", "19900315.txt", false},
        {"*.qv?", "19900315", false},
        {"fastmail.*", "FASTMAIL.ZIP", true},
        {"fastmail.*", "fastmail", true},
        {"fastmail.*", "fastmai.zip", false},
        {"fastmail.*", "fastmail1.zip", false},
        {"1a2b3c4d._??", "1a2b3c4d._04", true},
        {"1a2b3c4d._??", "1A2B3C4D._&$", true},
        {"1a2b3c4d._??", "1a2b3c4d._4", true},
        {"1a2b3c4d._??", "1a2b3c4d.@04", false},
        {"1a2b3c4d._??", "1a2b3c4e._04", false},
        {"1a2b3c4d._??", "1a2b3c4d._045", false},
        {"mail*.txt", "MAIL0001.TXT", true},
        {"mail*.txt", "mailbox.txt", true},
        {"mail*.txt", "mail.txt", true},
        {"mail*.txt", "mai.txt", false},
        {"mail*.txt", "MAIL0001.TX", false},
        // '*' ends its part: DOS ignores what follows it there
        {"*box.txt", "mailbox.txt", true},
        {"*box.txt", "anything.txt", true},
        {"*", "noext", true},
        {"*", "with.ext", false},
        {"*.*", "noext", true},
        {"*.*", "with.ext", true},
        {"a?c", "abc", true},
        {"a?c", "ac", false},
        {"ab?", "ab", true},
        {"????????.???", "x.y", true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(dos::wildcard_match(c.pattern, c.name), c.match) << c.pattern << " vs " << c.name;
    }
}

// The name needs one to eight characters, and a dot, if there is one, must be followed by one to
// three more. A second dot, a blank or a wildcard rules a name out.
TEST(Wildcards, EightThreeShape) {
    struct Case { const char* name; bool ok; };
    const Case cases[] = {
        {"MAIL0001.TXT", true}, {"fastmail", true}, {"12345678.123", true}, {"a.b", true},
        {"20ef6600._&$", true}, {"123456789.txt", false}, {"name.long", false}, {"name.", false},
        {".hidden", false}, {"a.b.c", false}, {"with blank.txt", false}, {"", false},
        {"a*b.txt", false}, {"a?.txt", false},
    };
    for (const Case& c : cases) EXPECT_EQ(dos::is_8_3_name(c.name), c.ok) << c.name;
}

namespace {

// Walks the current directory, or the one named in the pattern, and returns the bare names of all
// matches.
std::vector<std::string> found(const std::string& pattern) {
    std::vector<std::string> names;
    dos::DirSearch search;
    for (bool more = search.first(pattern); more; more = search.next()) names.push_back(search.name());
    // A directory gives its entries in no fixed order. Sorting is by byte value, capitals before
    // small letters, so the expected lists must be written that way: "FASTMAIL.ZIP" comes before
    // "fastmail.arj".
    std::sort(names.begin(), names.end());
    return names;
}

using Names = std::vector<std::string>;

}  // namespace

TEST(DirSearch, NormalFilesWithEightThreeNamesOnly) {
    TempDir dir;
    for (const char* name : {"19900315.QVM", "19900315.qv1", "19900301.QvM", ".hidden.qvm", "longername1.qvm",
                             "blank x.qvm", "FASTMAIL.ZIP", "fastmail.arj", "MAILBOX.TXT", "mail0001.txt",
                             "1a2b3c4d._04", "1a2b3c4d.@01", "20ef6600._01", ".qvm"}) {
        dir.write(name, "data");
    }
    // This name fits "*.qv?" and the 8.3 shape, so only its being a directory can keep it out of
    // the first case.
    mkdir("dir.qvm", 0777);

    struct Case { const char* pattern; Names names; };
    // Files whose names break the 8.3 shape, such as "longername1.qvm" and ".qvm", fit the first
    // pattern too and must still be missing from its list. The drive in "c:*.zip" does not take
    // part in the match.
    const Case cases[] = {
        {"*.qv?", {"19900301.QvM", "19900315.QVM", "19900315.qv1"}},
        {"fastmail.*", {"FASTMAIL.ZIP", "fastmail.arj"}},
        {"mail*.txt", {"MAILBOX.TXT", "mail0001.txt"}},
        {"1a2b3c4d._??", {"1a2b3c4d._04"}},
        {"1a2b3c4d.@??", {"1a2b3c4d.@01"}},
        {"c:*.zip", {"FASTMAIL.ZIP"}},
        {"*.lzh", {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(found(c.pattern), c.names) << c.pattern;
        // The short cut must agree with the full walk, also when nothing matches.
        EXPECT_EQ(dos::any_match(c.pattern), !c.names.empty()) << c.pattern;
    }
}

TEST(DirSearch, PatternWithDirectoryAndSizes) {
    TempDir dir;
    mkdir("Board", 0777);
    dir.write("Board/fastmail.zip", "12345");
    // The directory part is found ignoring case as well, and the name comes back without it.
    EXPECT_EQ(found("BOARD\\fastmail.*"), Names{"fastmail.zip"});
    EXPECT_EQ(found(dir.path() + "/board/*.*"), Names{"fastmail.zip"});
    dos::DirSearch search;
    ASSERT_TRUE(search.first("board\\FASTMAIL.*"));
    EXPECT_EQ(search.size(), 5);
    // The only match is used up. The same object can then start another search, and a directory
    // that does not exist simply gives no first match.
    EXPECT_FALSE(search.next());
    EXPECT_FALSE(search.first("nosuch\\*.*"));
}

TEST(DirSearch, FilesDeletedDuringTheWalkDoNoHarm) {
    TempDir dir;
    for (const char* name : {"20ef6600._01", "20ef6600._02", "20ef6600._03"}) dir.write(name, "r");
    dos::DirSearch search;
    int seen = 0;
    for (bool more = search.first("20ef6600._??"); more; more = search.next()) {
        // The current match is deleted before the next is asked for, so the walk must not lose its
        // place or skip a name when entries vanish under it.
        EXPECT_TRUE(dos::remove_file(search.name()));
        ++seen;
    }
    EXPECT_EQ(seen, 3);
    EXPECT_FALSE(dos::any_match("20ef6600._??"));
}

// Within a scope the directory is read once: a file made behind the layer's
// back is neither listed nor found (though it opens by its exact name),
// while what the layer itself makes, renames and removes is listed at once;
// a change of directory (as a program run) has it read again.
TEST(DirSearch, AListingScopeSharesOneReadingAndTakesInTheLayersChanges) {
    TempDir dir;
    dir.write("19900315.qvm", "m");
    {
        dos::ListingScope scope;
        // This search has to come before the write below: it makes sure that the directory has
        // been read by then.
        EXPECT_EQ(found("*.qv?"), Names{"19900315.qvm"});
        EXPECT_TRUE(dos::exists("19900315.QVM"));
        dir.write("19900316.qvm", "behind the layer's back");
        EXPECT_EQ(found("*.qv?"), Names{"19900315.qvm"});
        EXPECT_FALSE(dos::exists("19900316.qvm"));
        EXPECT_FALSE(dos::exists("19900316.QVM"));
        // The size is answered from the listing too, so the file counts as missing although it is
        // on the disk.
        EXPECT_EQ(dos::file_size("19900316.qvm"), -1);
        EXPECT_TRUE(dos::open_file("19900316.qvm", "rb"));
        EXPECT_TRUE(dos::open_file("20ef6600._01", "wb"));
        EXPECT_EQ(found("20ef6600._??"), Names{"20ef6600._01"});
        // The pattern fits both the old name and the new one, so an old name left in the listing
        // would show up as a second match.
        EXPECT_TRUE(dos::rename_file("20EF6600._01", "20ef6600._02"));
        EXPECT_EQ(found("20ef6600._??"), Names{"20ef6600._02"});
        EXPECT_TRUE(dos::make_directory("sub"));
        EXPECT_TRUE(dos::is_directory("SUB"));
        EXPECT_TRUE(dos::remove_tree("Sub"));
        EXPECT_FALSE(dos::exists("sub"));
        EXPECT_TRUE(dos::remove_file("20EF6600._02"));
        EXPECT_FALSE(dos::any_match("20ef6600._??"));
        // Still without 19900316.qvm: the changes above went into the old listing, as a second
        // reading would have brought that file in.
        EXPECT_EQ(found("*.qv?"), Names{"19900315.qvm"});
        // Changing to "." leads nowhere new, yet it is enough to have the listing dropped.
        ASSERT_TRUE(dos::change_directory("."));
        EXPECT_EQ(found("*.qv?"), (Names{"19900315.qvm", "19900316.qvm"}));
        EXPECT_TRUE(dos::exists("19900316.QVM"));
    }
    dir.write("19900317.qvm", "after the scope");
    // With the scope gone, a file the layer did not make is found at once.
    EXPECT_EQ(found("*.qv?"), (Names{"19900315.qvm", "19900316.qvm", "19900317.qvm"}));
}

// More names than one reading of the directory takes: every one is found,
// with a listing and without.
TEST(DirSearch, ALargeDirectoryIsReadWhole) {
    TempDir dir;
    char name[16];
    for (int i = 0; i < 1500; ++i) {
        // Seven digits after the 'f' make exactly eight characters, so each name keeps the 8.3
        // shape and the search does not filter it out. With ".txt" and the ending zero byte it
        // takes 13 of the 16 bytes.
        std::snprintf(name, sizeof name, "f%07d.txt", i);
        dir.write(name, "");
    }
    EXPECT_EQ(found("*.txt").size(), 1500u);
    dos::ListingScope scope;
    EXPECT_EQ(found("*.txt").size(), 1500u);
    // The last file made, asked for in capitals, must be found through the listing as well.
    EXPECT_TRUE(dos::exists("F0001499.TXT"));
}
