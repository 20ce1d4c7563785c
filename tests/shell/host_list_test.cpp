/*
 * Checks how the reader loads hostlist.txt, shows its boards in a list, changes into a chosen
 * board's directory and sets the main menu to match. The tests write real files and directories,
 * queue keys, run the shell's own functions and then look at the shared reader state, the current
 * DOS directory, the screen cells and the Error boxes caught by a watcher. The watcher's callback
 * looks at the screen in the middle of a run, with the count of keys read telling which moment it
 * is. Keys must be queued before the call that reads them, and a loaded list must be freed before
 * another file can be read.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "platform/dos.h"
#include "platform/keys.h"
#include "platform/memory_budget.h"
#include "platform/window_kit.h"
#include "reader/shell/configuration.h"
#include "reader/shell/host_list.h"
#include "reader/shell/main_menu.h"
#include "reader/shell/reader.h"
#include "tests/support/box_watch.h"
#include "tests/support/reader_fixture.h"

using namespace tavrin;
using testing_support::write_file;

namespace {

constexpr const char* kSyntax = "Syntax error in HOSTLIST file";


class HostListTest : public testing_support::ReaderTest {
protected:
    // Answers each Error box (it throws away the keys queued before it) and keeps its text.
    testing_support::BoxWatch boxes{term(), session().screen()};
    // The body of this destructor runs before boxes and the ReaderTest base are destroyed, so the
    // list is released while the fixture still stands.
    ~HostListTest() override { free_host_list(); }

    // The index goes unchecked into the reader's own array, so compare it with count() first and
    // don't keep the reference past free_host_list().
    const BoardRecord& board(int i) { return reader().shell.boards[i]; }
    int32_t count() { return reader().shell.board_count; }

    // A mail directory with a host list and the board directories named.
    void make_mail_directory(const std::string& hostlist, std::initializer_list<const char*> boards) {
        // The directories are made relative to the current DOS directory, but the file goes to a
        // path under dir(). The two meet only if this is called before the test changes into
        // qvmail.
        dos::make_directory("qvmail");
        write_file(dir().path() + "/qvmail/hostlist.txt", hostlist);
        for (const char* b : boards) dos::make_directory(std::string("qvmail/") + b);
    }
};

// The text must not be longer than width: the subtraction is unsigned and would wrap to a huge
// count. "Second" with width 30 gets 24 spaces.
std::string padded(const std::string& s, size_t width) { return s + std::string(width - s.size(), ' '); }

// Without a backslash find_last_of gives npos, and npos + 1 is 0, so the whole text comes back.
std::string last_component(const std::string& dos_dir) { return dos_dir.substr(dos_dir.find_last_of('\\') + 1); }

}  // namespace

TEST_F(HostListTest, ReadsRecordsAsThePatternTakesThem) {
    // The last two fields describe the last record kept and are null where no record is expected;
    // the loop compares them only when records is above 0.
    struct Case {
        const char* file;
        int records;
        bool syntax_error;
        const char* last_subdir;
        const char* last_name;
    } cases[] = {
        {"100/2:FIRST:First board of the net\n", 1, false, "FIRST", "First board of the net"},
        {"100/2:A:One\r\n\r\n  \n 200/ 3:B B:Name: with colons  \n\n", 2, false, "B B", "Name: with colons  "},
        {"100/2:A:One\n200/3:B:Two", 2, false, "B", "Two"},
        {"100/2:A:One\n\x1A", 1, false, "A", "One"},
        {"100/2:A:One\x1A" "junk after the end\n\x1A\x1A", 1, false, "A", "One"},
        {"\n\n   \n", 0, false, nullptr, nullptr},
        {"", 0, false, nullptr, nullptr},
        // Bad lines: loading ends there; what came before stays.
        {"100/2:A:One\nnonsense\n300/4:C:Three\n", 1, true, "A", "One"},
        {"100/2:SUB\n200/3:X:Y\n", 0, true, nullptr, nullptr},
        {"100/2::Name\n", 0, true, nullptr, nullptr},
        {"100/2:SUB:\n", 0, true, nullptr, nullptr},
        {"100 /2:SUB:Name\n", 0, true, nullptr, nullptr},
        {"100/2:TENLETTERS:Name\n", 0, true, nullptr, nullptr},
        {"70000/2:SUB:Name\n", 0, true, nullptr, nullptr},
        {"100/x:SUB:Name\n", 0, true, nullptr, nullptr},
        // A QWK id in place of NET/NODE: 1-8 letters and digits, first a letter.
        {"100/2:A:One\nVERT:vert:Vertrauen\n", 2, false, "vert", "Vertrauen"},
        {"LONGERID9:sub:Name\n", 0, true, nullptr, nullptr},
        {"9VERT:sub:Name\n", 0, true, nullptr, nullptr},
        {"VE-RT:sub:Name\n", 0, true, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // A list that holds records is not read again, so without this the second case would still
        // see the first one's board.
        free_host_list();
        boxes.clear();
        write_file(dir().path() + "/hostlist.txt", c.file);
        // The result tells whether a board was stored, not whether the file was sound:
        // "100/2:A:One" followed by "nonsense" gives true, one record and one Error box.
        EXPECT_EQ(load_host_list(), c.records > 0);
        EXPECT_EQ(count(), c.records);
        EXPECT_EQ(boxes.errors(), c.syntax_error ? std::vector<std::string>{kSyntax} : std::vector<std::string>{});
        if (c.records > 0) {
            EXPECT_STREQ(board(count() - 1).subdirectory, c.last_subdir);
            EXPECT_STREQ(board(count() - 1).name, c.last_name);
        }
        EXPECT_EQ(term().pending(), 0u);
    }
}

TEST_F(HostListTest, NumbersAndLongNames) {
    std::string long_name(150, 'n');
    write_file(dir().path() + "/hostlist.txt", " 100/2:NINELETTR:" + long_name + "\n-5/32767:B:Two\n");
    ASSERT_TRUE(load_host_list());
    ASSERT_EQ(count(), 2);
    EXPECT_EQ(board(0).net, 100);
    EXPECT_EQ(board(0).node, 2);
    // Nine letters are the longest subdirectory taken; the ten of TENLETTERS in the table above
    // are a syntax error.
    EXPECT_STREQ(board(0).subdirectory, "NINELETTR");
    // A long name is cut, not refused: of 150 letters the first 99 stay and the line still counts
    // as a record.
    EXPECT_EQ(std::string(board(0).name), std::string(99, 'n'));
    EXPECT_EQ(board(1).net, -5);
    EXPECT_EQ(board(1).node, 32767);
}

TEST_F(HostListTest, NoFileStoresNothingAndMayBeTriedAgain) {
    // A missing file gives false without an Error box, and the failure is not remembered, so the
    // next call looks for the file again.
    EXPECT_FALSE(load_host_list());
    EXPECT_TRUE(boxes.errors().empty());
    write_file(dir().path() + "/hostlist.txt", "1/2:A:Alpha\n");
    EXPECT_TRUE(load_host_list());
    // Loaded once with records: a changed file is not read again.
    write_file(dir().path() + "/hostlist.txt", "3/4:B:Beta\n5/6:C:Gamma\n");
    EXPECT_TRUE(load_host_list());
    EXPECT_EQ(count(), 1);
}

TEST_F(HostListTest, MemoryShortKeepsTheBoardsReadSoFar) {
    std::string file;
    for (int i = 0; i < 9; ++i) file += std::to_string(i) + "/1:B" + std::to_string(i) + ":Board\n";
    write_file(dir().path() + "/hostlist.txt", file);
    // Room for the first array of four and its texts, not for the second.
    platform::set_budget_limit(platform::budget_in_use() + 4 * sizeof(BoardRecord) + 60);
    // Still true, since four of the nine boards were stored; only the Error box tells that the
    // list is incomplete.
    EXPECT_TRUE(load_host_list());
    EXPECT_EQ(count(), 4);
    ASSERT_EQ(boxes.errors().size(), 1u);
    EXPECT_EQ(boxes.errors()[0], "Insufficient memory to load full HOSTLIST");
}

// Nothing here loads the list first, so board_name has to do it by itself. Two records share 100/2
// and the earlier one wins; unknown numbers are padded to at least three digits, and longer ones
// are shown whole.
TEST_F(HostListTest, BoardNameFirstMatchElseNumbers) {
    write_file(dir().path() + "/hostlist.txt", "100/2:A:First\n100/2:B:Second\n");
    struct Case {
        int16_t net, node;
        const char* expected;
    } cases[] = {{100, 2, "First"}, {1, 2, "001/002"}, {1234, 5678, "1234/5678"}, {-32768, -32768, "-32768/-32768"}};
    for (const Case& c : cases) EXPECT_STREQ(board_name(c.net, c.node), c.expected);
}

TEST_F(HostListTest, BoardListShowsEveryBoardAndEscChangesNothing) {
    make_mail_directory("100/2:FIRST:First board of the net\n7/3:second:Second\n", {"FIRST", "second"});
    dos::change_directory("qvmail");
    reader().shell.mail_directory = dos::current_directory();
    std::string before = dos::current_directory();
    boxes.watch = [&] {
        if (term().keys_read() != 0) return;
        EXPECT_EQ(session().text(3, 3, 22), "  Node   Subdir.  Name");
        // The 48 columns are 18 for the node and subdirectory, the latter padded to nine, and 30
        // for the name.
        EXPECT_EQ(session().text(4, 3, 48), " 100/002 FIRST    " + padded("First board of the net", 30));
        EXPECT_EQ(session().attr(4, 3), 0x6E);
        EXPECT_EQ(session().text(5, 3, 48), " 007/003 second   " + padded("Second", 30));
        EXPECT_EQ(session().attr(5, 3), 0x1B);
        EXPECT_EQ(session().ch(2, 2), 0xD5);  // double horizontal, single vertical
    };
    keys({keys::Down, keys::Esc});
    EXPECT_FALSE(choose_board());
    EXPECT_EQ(dos::current_directory(), before);
    EXPECT_TRUE(kit::window_hidden(reader().shell.board_list.handle));

    // The list opens on the first board again.
    boxes.watch = [&] {
        // The count runs on over both keys() calls: Down and Esc made two, so 2 is the moment
        // before Enter is read.
        if (term().keys_read() == 2) {
            EXPECT_EQ(session().attr(4, 3), 0x6E);
        }
    };
    keys({keys::Enter});
    EXPECT_TRUE(choose_board());
    EXPECT_EQ(last_component(dos::current_directory()), "FIRST");
}

TEST_F(HostListTest, OneBoardAfterAnotherAndAnyLetterCase) {
    // The host list was written on DOS: its names need not match the disk's case.
    make_mail_directory("1/1:first:One\n2/2:Second:Two\n", {"FIRST", "second"});
    dos::change_directory("qvmail");
    reader().shell.mail_directory = dos::current_directory();
    keys({keys::Enter});
    ASSERT_TRUE(choose_board());
    EXPECT_EQ(last_component(dos::current_directory()), "FIRST");
    // The current directory is now FIRST, and its neighbour "second" can be reached only by way of
    // mail_directory.
    keys({keys::Down, keys::Enter});
    ASSERT_TRUE(choose_board());
    EXPECT_EQ(last_component(dos::current_directory()), "second");
    EXPECT_TRUE(enter_board("FIRST"));
    EXPECT_EQ(last_component(dos::current_directory()), "FIRST");
}

TEST_F(HostListTest, BoardDirectoryThatCannotBeEntered) {
    make_mail_directory("1/1:MISSING:Lost board\n", {});
    dos::change_directory("qvmail");
    reader().shell.mail_directory = dos::current_directory();
    std::string before = dos::current_directory();
    keys({keys::Enter});
    EXPECT_FALSE(choose_board());
    EXPECT_EQ(dos::current_directory(), before);
    // The message gives the board's name from the host list, not its subdirectory MISSING.
    EXPECT_EQ(boxes.errors(), (std::vector<std::string>{"Cannot access directory for Lost board"}));
    EXPECT_FALSE(enter_board("MISSING"));
    // An empty name is refused too, not taken as the mail directory itself.
    EXPECT_FALSE(enter_board(""));
}

TEST_F(HostListTest, BoardPathTooLongIsRefusedNotCut) {
    // A Mail directory so long that its board "FIRSTBRD1" would be cut to
    // "FIRST", another board's directory, which exists.
    make_mail_directory("1/1:FIRST:First\n2/2:FIRSTBRD1:Second board\n", {});
    dos::change_directory("qvmail");
    std::string base = dos::current_directory();
    // This is 1023 - 6 = 1017. With "\FIRST" the path is exactly 1023 characters; with
    // "\FIRSTBRD1" it is 1027, and cutting it to 1023 would leave "\FIRST".
    const size_t cut_at = 1023 - std::string("\\FIRST").size();
    while (base.size() < cut_at) {
        size_t room = cut_at - base.size() - 1;
        std::string part(room > 200 ? 200 : room, 'd');
        // With room for 201, a part of 200 and the next backslash would use up everything and
        // leave an empty name. A part of 150 leaves 50 for the last one.
        if (room > 200 && room - 200 < 2) part.resize(150);  // leave room for one more part
        ASSERT_TRUE(dos::make_directory(part));
        ASSERT_TRUE(dos::change_directory(part));
        base += "\\" + part;
    }
    ASSERT_EQ(base.size(), cut_at);
    ASSERT_EQ(dos::current_directory(), base);
    // Both directories exist, so only the length of the path can be the reason for a refusal.
    ASSERT_TRUE(dos::make_directory("FIRST"));
    ASSERT_TRUE(dos::make_directory("FIRSTBRD1"));
    // The mail directory is now the deep one, so it needs a host list of its own; the one in
    // qvmail is not there.
    write_file(dos::to_posix(base) + "/hostlist.txt", "1/1:FIRST:First\n2/2:FIRSTBRD1:Second board\n");
    reader().shell.mail_directory = base;

    keys({keys::Down, keys::Enter});
    EXPECT_FALSE(choose_board());
    EXPECT_EQ(dos::current_directory(), base) << "never the other board's directory";
    EXPECT_EQ(boxes.errors(), (std::vector<std::string>{"Cannot access directory for Second board"}));
    EXPECT_TRUE(enter_board("FIRST")) << "a path that fits still works";
}

// Start-up with the shipped relative "c:qvmail": both boards and the
// Preferred BBS are entered, and the menu follows each directory.
class BoardMenuTest : public HostListTest {
protected:
    void SetUp() override {
        make_mail_directory("100/1:FIRST:First\n100/2:SECOND:Second\n", {"FIRST", "SECOND"});
        // FIRST holds only a packet and SECOND only a mail file, so each board enables a different
        // one of the two menu items.
        write_file(dir().path() + "/qvmail/FIRST/fastmail.zip", "packet");
        write_file(dir().path() + "/qvmail/SECOND/19900315.qvm", "mail");
    }
    int run_reader() {
        // A writable array, because argv takes char* and a string literal can't be bound to that;
        // the null pointer ends argv as for main.
        char prog[] = "tavrin";
        char* argv[] = {prog, nullptr};
        return reader_main(1, argv);
    }
    // Hot-key letters of "Unpack mail" and "Open mail" on row 0.
    bool unpack_enabled() { return session().attr(0, 8) == 0x2E; }
    bool open_enabled() { return session().attr(0, 21) == 0x2E; }
};

TEST_F(BoardMenuTest, BoardChangeSetsUnpackAndOpen) {
    ASSERT_STREQ(config().mail_directory, "c:qvmail");
    struct Seen {
        std::string dir;
        bool unpack, open;
    };
    std::vector<Seen> seen;
    boxes.watch = [&] {
        // One entry is added before each of the nine keys, so seen[n] shows the state after n
        // keys: 2 follows "b" and Enter, 5 follows "b", Down and Enter, 7 follows "b" and Esc.
        seen.push_back({last_component(dos::current_directory()), unpack_enabled(), open_enabled()});
    };
    uint16_t b = keys::key_of_char('b');
    keys({b, keys::Enter, b, keys::Down, keys::Enter, b, keys::Esc, keys::key_of_char('x'), keys::Enter});
    EXPECT_EQ(run_reader(), 0);
    ASSERT_EQ(seen.size(), 9u);
    EXPECT_EQ(seen[0].dir, "qvmail");
    EXPECT_FALSE(seen[0].unpack);
    EXPECT_FALSE(seen[0].open);
    EXPECT_EQ(seen[2].dir, "FIRST");
    EXPECT_TRUE(seen[2].unpack);
    EXPECT_FALSE(seen[2].open);
    // This change started inside FIRST, where the relative "c:qvmail" no longer leads to the mail
    // directory, yet SECOND is found.
    EXPECT_EQ(seen[5].dir, "SECOND");
    EXPECT_FALSE(seen[5].unpack);
    EXPECT_TRUE(seen[5].open);
    // Esc in the board list leaves directory and menu as they were.
    EXPECT_EQ(seen[7].dir, "SECOND");
    EXPECT_TRUE(seen[7].open);
}

TEST_F(BoardMenuTest, PreferredBbsIsEnteredAtStartUp) {
    std::strcpy(config().preferred_bbs, "second");
    // Set by the callback, so the test can't pass without the check before the first key having
    // run.
    bool checked = false;
    boxes.watch = [&] {
        if (term().keys_read() != 0) return;
        checked = true;
        EXPECT_EQ(last_component(dos::current_directory()), "SECOND");
        EXPECT_TRUE(open_enabled());
    };
    keys({keys::key_of_char('x'), keys::Enter});
    EXPECT_EQ(run_reader(), 0);
    EXPECT_TRUE(checked);
}

TEST_F(BoardMenuTest, NoHostListDisablesBoard) {
    std::remove((dir().path() + "/qvmail/hostlist.txt").c_str());
    boxes.watch = [&] {
        if (term().keys_read() == 0) {
            // Column 1 belongs to the Board item; 0x2B here stands against the 0x2E that the
            // fixture's helpers take as enabled.
            EXPECT_EQ(session().attr(0, 1), 0x2B);
        }
    };
    // "b" is swallowed; the run goes on to the exit.
    keys({keys::key_of_char('b'), keys::key_of_char('x'), keys::Enter});
    EXPECT_EQ(run_reader(), 0);
}
