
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
    dos::drop_temporary_file("after.tmp");
}
