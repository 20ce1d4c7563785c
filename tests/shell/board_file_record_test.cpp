// The record of which Unpack brought which board file: what a damaged record
// still gives, and a full disk that leaves the record as it was.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/keys.h"
#include "reader/shell/board_file_record.h"
#include "reader/shell/board_files.h"
#include "tests/support/box_watch.h"
#include "tests/support/disk_limit.h"
#include "tests/support/reader_fixture.h"
#include "tests/support/script_session.h"

using namespace tavrin;
using namespace testing_support;

namespace {

class BoardFileRecordTest : public ReaderTest {
protected:
    std::vector<std::string> listed() {
        std::vector<std::string> rows;
        for (const BoardFile& f : board_files())
            rows.push_back(f.title + " " + f.name + (f.unpack ? " #" + std::to_string(f.unpack) : ""));
        return rows;
    }
    BoxWatch boxes{term(), session().screen()};
};

}  // namespace

// Each damaged line is passed over by itself; the files it named are listed
// by their names and dates (all of one time here), after the recorded ones.
TEST_F(BoardFileRecordTest, ADamagedLineCostsOnlyItsOwnEntry) {
    for (const char* name : {"HELLO", "SBBSNEWS", "BYE", "BLT-1", "BLT-2", "OTHER", "NEWS"})
        write_file(dir().path() + "/" + name, name);
    write_file(dir().path() + "/tavrin.brd",
               "Tavrin board files 1\r\nUnpack 3\r\n"
               "3 Welcome hello\r\n"          // found case-blind
               "3 News SBBSNEWS\r\n"
               "3 Nonsense BYE\r\n"           // no role of ours
               "x - BLT-1\r\n"                // no number
               "4 - BLT-2\r\n"                // past the last Unpack
               "2 Goodbye ../OTHER\r\n"       // a path
               "2 Goodbye SBBSNEWS\r\n"       // a second entry of one name
               "1 - NEWS" + std::string(100, ' ') + "\r\n"  // longer than any entry
               "2 Goodbye OTHER");            // the last line without its end
    EXPECT_EQ(listed(), (std::vector<std::string>{"Welcome HELLO #3", "News SBBSNEWS #3", "Goodbye OTHER #2",
                                                  "News NEWS", "Bulletin 1 BLT-1", "Bulletin 2 BLT-2"}));

    for (const char* bad : {"", "Tavrin board files 2\r\nUnpack 3\r\n3 Welcome HELLO\r\n",
                            "Tavrin board files 1\r\nUnpack 0\r\n", "Tavrin board files 1\r\nUnpack 1000000000\r\n",
                            "Tavrin board files 1\r\n3 Welcome HELLO\r\n"}) {
        write_file(dir().path() + "/tavrin.brd", bad);
        BoardFileRecord r = read_board_file_record();
        EXPECT_EQ(r.last_unpack, 0u) << bad;
        EXPECT_TRUE(r.entries.empty()) << bad;
    }
    EXPECT_TRUE(boxes.errors().empty());
}

// A full disk while an Unpack's files are recorded: said once, and the
// earlier record whole, with no temporary file beside it.
TEST_F(BoardFileRecordTest, AFullDiskKeepsTheRecordAsItWas) {
    BoardFileRecord record;
    record.last_unpack = 1;
    for (int i = 0; i < 40; ++i) {
        std::string name = "BLT-" + std::to_string(i);
        write_file(dir().path() + "/" + name, "bulletin");
        record.entries.push_back({1, BoardFileRole::Named, name});
    }
    ASSERT_TRUE(write_board_file_record(record));
    std::string earlier = read_file(dir().path() + "/tavrin.brd");
    write_file(dir().path() + "/HELLO", "welcome");
    {
        DiskLimit full(earlier.size() + 8);
        keys({keys::Esc});
        note_unpacked_files({"HELLO", "BLT-40"}, {"HELLO", "", ""});
    }
    EXPECT_EQ(boxes.errors(), std::vector<std::string>{"Error writing to file"});
    EXPECT_EQ(read_file(dir().path() + "/tavrin.brd"), earlier);
    EXPECT_FALSE(std::filesystem::exists(dir().path() + "/tavrin.$rd"));
}
