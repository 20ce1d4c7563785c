
/*
 * Checks the table of temporary files and directories that remove_temporary_files deletes and then
 * empties. Names enter it through add_temporary_file or through an object that registers in its
 * constructor and withdraws in its destructor. The table is shared by the whole process, so a test
 * that leaves entries behind would affect the next one.
 */
#include <unistd.h>

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "platform/dos.h"
#include "platform/temporary_files.h"
#include "tests/support/script_session.h"

using testing_support::TempDir;

TEST(TemporaryFiles, RemovedWhereTheyWereMadeAndDroppedOnesStay) {
    TempDir dir;
    dir.write("fastrply.hdr", "header");
    dir.write("kept.tmp", "kept");
    dos::make_directory("board");
    dos::TemporaryFile header("fastrply.hdr");
    {
        // Leaving the block withdraws the registration but does not delete the file.
        dos::TemporaryFile kept("kept.tmp");
    }
    // A registered path is the file's full path: the directory may change meanwhile.
    ASSERT_TRUE(dos::change_directory("board"));
    dos::remove_temporary_files();
    ASSERT_TRUE(dos::change_directory(".."));
    EXPECT_FALSE(dir.exists("fastrply.hdr"));
    EXPECT_TRUE(dir.exists("kept.tmp"));
    EXPECT_TRUE(dir.exists("board"));
}

TEST(TemporaryFiles, AFullTableRefusesAndFreedSlotsAreUsedAgain) {
    TempDir dir;
    int added = 0;
    while (added < 100 && dos::add_temporary_file("t" + std::to_string(added) + ".tmp")) ++added;
    EXPECT_GT(added, 0);
    EXPECT_LT(added, 100);
    dos::drop_temporary_file("t0.tmp");
    EXPECT_TRUE(dos::add_temporary_file("again.tmp"));
    dos::remove_temporary_files();  // forgets every one
    EXPECT_TRUE(dos::add_temporary_file("after.tmp"));
    // Withdrawn so that no entry is left for later tests.
    dos::drop_temporary_file("after.tmp");
}

TEST(TemporaryFiles, ATreeGoesWithEverythingInItButNotWhatItsLinksName) {
    TempDir dir;
    for (const char* d : {"outside", "tavq0000.tmp/sub/deeper", "tavq0000.tmp/many"})
        std::filesystem::create_directories(dir.path() + "/" + d);
    dir.write("outside/keep.txt", "keep");
    dir.write("tavq0000.tmp/CONTROL.DAT", "c");
    dir.write("tavq0000.tmp/sub/deeper/MESSAGES.DAT", "m");
    // Hundreds of entries make sure that a directory is emptied completely before it is removed.
    for (int i = 0; i < 300; ++i) dir.write("tavq0000.tmp/many/f" + std::to_string(i), "x");
    ASSERT_EQ(symlink((dir.path() + "/outside").c_str(), (dir.path() + "/tavq0000.tmp/link").c_str()), 0);
    dos::TemporaryTree work("tavq0000.tmp");
    dos::remove_temporary_files();
    EXPECT_FALSE(dir.exists("tavq0000.tmp"));
    EXPECT_EQ(dir.read("outside/keep.txt"), "keep") << "a link inside is removed, never followed";
}

// The signal path may empty the table while an object still holds its
// place; a later registration there is not the object's to forget.
TEST(TemporaryFiles, AnObjectForgetsOnlyItsOwnRegistration) {
    TempDir dir;
    dir.write("a.tmp", "a");
    dir.write("b.tmp", "b");
    {
        dos::TemporaryFile a("a.tmp");
        dos::remove_temporary_files();
        EXPECT_FALSE(dir.exists("a.tmp"));
        // b.tmp is registered while the first object still lives. When that object is destroyed at
        // the end of the block, it must not withdraw this entry, or the second removal would leave
        // b.tmp on disk.
        EXPECT_TRUE(dos::add_temporary_file("b.tmp"));
    }
    dos::remove_temporary_files();
    EXPECT_FALSE(dir.exists("b.tmp"));
}
