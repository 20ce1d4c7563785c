// Unpack mail with Blue Wave packets: the names, the work directory, the
// Mail file and its companion, display files, failures that keep the
// packet, and the three kinds of packet in one Unpack.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "platform/keys.h"
#include "reader/formats/bluewave/bw_companion.h"
#include "reader/formats/bluewave/bw_unpack.h"
#include "reader/formats/packet_format.h"
#include "reader/mail/unpack_mail.h"
#include "reader/shell/board_files.h"
#include "reader/shell/command_bar.h"
#include "reader/shell/configuration.h"
#include "reader/shell/main_menu.h"
#include "reader/shell/reader.h"
#include "reader/shell/shell_state.h"
#include "tests/formats/bw_builder.h"
#include "tests/support/box_watch.h"
#include "tests/support/disk_limit.h"
#include "tests/support/mail_builder.h"
#include "tests/support/reader_fixture.h"

using namespace tavrin;
using namespace testing_support;
namespace fs = std::filesystem;

namespace {

// Runs unpack_mail() on small made-up Blue Wave packets in a temporary board directory, then
// checks the files left there, their contents and the error boxes. A shell script takes the
// unarchiver's place: it ignores the packet's bytes and copies files prepared under src/ into the
// directory it is run in. So a test first sets up the script, the src/ files, the packet and the
// waiting keys, in any order, and calls unpack_mail() last. The fixture's box watch and argument
// log carry what happened during the call to the checks after it.
BwTestPacket sample_packet() {
    BwTestPacket p;
    p.areas = {{"1", "GENERAL", "General"}};
    BwTestMessage m;
    m.area = "1";
    p.messages = {m};
    return p;
}

// 2 January 2027, 10:20:30 local time.
void set_packet_time(const std::string& path) {
    // tm_year counts from 1900 and tm_mon from 0, so 127 and 0 mean January 2027.
    std::tm tm{};
    tm.tm_year = 127, tm.tm_mon = 0, tm.tm_mday = 2, tm.tm_hour = 10, tm.tm_min = 20, tm.tm_sec = 30;
    // With -1 mktime finds out itself whether summer time holds, so the hour stays 10 in the local
    // zone wherever the test runs.
    tm.tm_isdst = -1;
    auto tp = std::chrono::system_clock::from_time_t(std::mktime(&tm));
    // The file clock may count from another epoch than the system clock. The wanted time is
    // therefore carried over as a distance from now, not as an absolute value.
    fs::last_write_time(path, fs::file_time_type::clock::now() +
                                  (tp - std::chrono::system_clock::now()));
}

// Each test gets its own board directory from ReaderTest. What the fixture itself puts there (the
// src directories, the script and its two logs) is left out by board_files(), so a new helper file
// needs an entry there too.
class BwUnpackTest : public ReaderTest {
protected:
    // The source directories have to exist before a test writes into them, and log has to be set
    // before fake_unarchiver() builds it into the script.
    BwUnpackTest() {
        for (const char* d : {"/src", "/src-qwk", "/src-mail"}) fs::create_directory(dir().path() + d);
        log = dir().path() + "/argv.log";
    }
    // A stand-in unarchiver: records its arguments and where it ran, and
    // drops the files of src/ (src-qwk/, src-mail/ for those packets) where it runs.
    void fake_unarchiver(int status = 0) {
        // The script finds its sources by absolute path, because it is run in another directory
        // than the one they are in.
        std::string d = dir().path();
        // The empty for loop leaves the last argument, the packet's name, in $last, and the case
        // picks the source directory by it. The patterns are case-sensitive: a QWK packet must be
        // named in capitals here, and anything unmatched gets the Blue Wave files. cp -P copies a
        // symbolic link as a link, which the tests with links in the packet depend on.
        std::string prog = make_recording_program(
            d, "fake-unzip", log,
            "pwd > '" + d + "/pwd.log'; for last in \"$@\"; do :; done; case \"$last\" in "
            "*.QWK) cp -P '" + d + "/src-qwk/'* . ;; fastmail*) cp -P '" + d + "/src-mail/'* . ;; "
            "*) cp -P '" + d + "/src/'* . 2>/dev/null ;; esac",
            status);
        // The options come before the packet's name on the command line: a test finds "-n" in
        // argv[1] and "../VERT.MO1" in argv[2].
        std::strcpy(config().unarchive_program, prog.c_str());
        std::strcpy(config().unarchive_options, "-n");
    }
    // Writes the four files in small letters, while the reader's messages speak of VERT.INF, so
    // each unpack also shows that they are found in any letter case. The root has to agree with
    // the packet's name for them to be found.
    void packet_files(const BwTestPacket& p = sample_packet(), const char* root = "vert") {
        BwTestFiles f = build_bw_packet(p);
        std::string r = dir().path() + "/src/" + root;
        write_file(r + ".inf", f.inf);
        write_file(r + ".mix", f.mix);
        write_file(r + ".fti", f.fti);
        write_file(r + ".dat", f.dat);
    }
    // The content is a mere word, as the script does not read it. The time matters: it gives the
    // Mail file its name, 20270102, and the header its Downloaded line.
    void packet(const std::string& name = "VERT.MO1") {
        write_file(dir().path() + "/" + name, "packet");
        set_packet_time(dir().path() + "/" + name);
    }
    // In the tests this member hides the reader's function of the same name, which is why they
    // write tavrin::board_files() when they want the reader's list of display files.
    std::vector<std::string> board_files() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(dir().path())) {
            std::string n = e.path().filename().string();
            // rfind with position 0 asks whether the name starts with "src", which covers all
            // three source directories.
            if (n.rfind("src", 0) != 0 && n != "fake-unzip" && n != "argv.log" && n != "pwd.log" && n != "elsewhere")
                names.push_back(n);
        }
        // A directory is read in no fixed order. Sorting by bytes puts capitals first, so
        // WELCOME.BBS stands before tavrin.brd in the expected lists.
        std::sort(names.begin(), names.end());
        return names;
    }
    std::string file(const std::string& name) const { return read_file(dir().path() + "/" + name); }

    // Built after the base class, whose terminal and session it watches, so boxes are caught from
    // the start of each test.
    BoxWatch boxes{term(), session().screen()};
    std::string log;
};

}  // namespace

// A packet's name needs something before the dot, then two letters of a weekday in any case and
// one digit. VERT.SU lacks the digit, VERT.SUA has a letter in its place, XX is no weekday, and
// .MO1 and MO1 have no name before the dot.
TEST_F(BwUnpackTest, PacketNamesEnableUnpack) {
    struct Case {
        const char* name;
        bool packet;
    } cases[] = {{"VERT.SU0", true}, {"vert.mo1", true}, {"V.Tu9", true}, {"VERT.WE5", true}, {"VERT.TH0", true},
                 {"VERT.FR2", true}, {"VERT.SA3", true}, {"VERT.SU", false}, {"VERT.SUA", false},
                 {"VERT.XX0", false}, {"VERT.NEW", false}, {".MO1", false}, {"MO1", false}};
    for (const Case& c : cases) EXPECT_EQ(is_bw_packet_name(c.name), c.packet) << c.name;

    ShellState& sh = reader().shell;
    // The first refresh sees a directory without packets. Without it the later check could pass on
    // an item that had been enabled all along.
    refresh_main_menu();
    EXPECT_TRUE(sh.main_items[kItemUnpack].flags & kItemDisabled);
    write_file(dir().path() + "/vert.th4", "packet");
    refresh_main_menu();
    EXPECT_FALSE(sh.main_items[kItemUnpack].flags & kItemDisabled) << "a Blue Wave packet enables Unpack mail";
}

// One packet with everything at once: its own files, a display file that replaces an older one, a
// file to be left out silently, one to be left out with a message, and links that point out of the
// directory.
TEST_F(BwUnpackTest, PacketBecomesAMailFileWithItsCompanion) {
    fake_unarchiver();
    packet_files();
    write_file(dir().path() + "/src/WELCOME.BBS", "new welcome");
    // vert.req is neither kept on the board nor named in the error box, unlike fastrply.zip below.
    write_file(dir().path() + "/src/vert.req", "requests");
    write_file(dir().path() + "/src/fastrply.zip", "not a reply packet of ours");
    // Takes the name the new Mail file would get, so that one has to move on to 20270102.qv1 and
    // its companion to 20270102.qc1.
    write_file(dir().path() + "/20270102.qvm", "an earlier Mail file");
    write_file(dir().path() + "/WELCOME.BBS", "last week's welcome");
    fs::create_directory(dir().path() + "/elsewhere");
    write_file(dir().path() + "/elsewhere/own.txt", "the user's own");
    // Both links lead to own.txt, so a write that followed either of them would change the user's
    // file. Neither may turn up on the board.
    fs::create_symlink(dir().path() + "/elsewhere/own.txt", dir().path() + "/src/tavbw.tmp");
    fs::create_symlink(dir().path() + "/elsewhere/own.txt", dir().path() + "/src/NEWS.BBS");
    packet();
    // Keys have to wait in the queue before the call, since unpack_mail() returns only when it is
    // done. One Esc is queued for each packet.
    keys({keys::Esc});
    const char* name = unpack_mail();
    ASSERT_NE(name, nullptr);
    EXPECT_STREQ(name, "20270102.qv1");
    EXPECT_EQ(boxes.errors(), std::vector<std::string>{"Files of VERT.MO1 not kept: fastrply.zip"})
        << "a name of the reader's own stays in the packet, with a word";
    EXPECT_EQ(file("elsewhere/own.txt"), "the user's own") << "no write through a link of the packet";

    std::vector<std::string> argv = read_lines(log);
    // Three entries: the program, the one option and the packet.
    ASSERT_EQ(argv.size(), 3u);
    EXPECT_EQ(argv[1], "-n");
    // The path goes one level up because the program runs in a work directory just below the
    // board's, as the next check shows.
    EXPECT_EQ(argv[2], "../VERT.MO1");
    EXPECT_EQ(fs::path(read_lines(dir().path() + "/pwd.log").at(0)).parent_path(), fs::path(dir().path()));

    // Neither VERT.MO1 nor the work directory is in the list: after a success both are gone.
    // tavrin.brd stands here, where a display file came along, and is missing in the next test,
    // which brings none.
    EXPECT_EQ(board_files(), (std::vector<std::string>{"20270102.qc1", "20270102.qv1", "20270102.qvm", "WELCOME.BBS",
                                                       "tavrin.brd"}));
    EXPECT_EQ(file("WELCOME.BBS"), "new welcome") << "the board's current display file replaces the older";
    std::string mail = file("20270102.qv1");
    // Only the part before the first area is compared. The date is the packet's file time from
    // set_packet_time(), not the time of the test.
    EXPECT_EQ(mail.substr(0, mail.find("   Area:")),
              "FASTMAIL BW VERT\r\nDownloaded 01/02/2027 - 10:20:30\r\nFrom 1:234/5\r\nFor First User\r\n");
    BwCompanion c;
    ASSERT_TRUE(read_bw_companion("20270102.qc1", c));
    EXPECT_EQ(c.id, "VERT");
    EXPECT_EQ(c.board_name, "Vertrauen");
    EXPECT_EQ(c.alias_name, "Firstie");
    ASSERT_EQ(c.areas.size(), 1u);
    EXPECT_EQ(c.areas[0].echo_tag, "GENERAL");
    ASSERT_EQ(c.messages.size(), 1u);
    // sample_packet() sets no number, so 17 comes from the packet builder.
    EXPECT_EQ(c.messages[0].number, 17u);
}

// All three kinds wait in the directory at once, and a single unpack_mail() has to take them in
// turn, each through its own reader.
TEST_F(BwUnpackTest, FastmailQwkAndBlueWavePacketsInOneUnpack) {
    fake_unarchiver();
    packet_files();
    write_file(dir().path() + "/src-mail/MAIL0001.TXT", MailBuilder().add({"General", 1, "A", "B", "Hi", {"x"}}).text());
    // After the blank line come two zeros, then the number of conferences less one (0), then the
    // only conference, number 3, General.
    std::string control =
        "Vertrauen\r\nSpringfield\r\n555-0100\r\nSam Sysop\r\n12345,VERT\r\n03-15-1990,14:30:24\r\nFIRST USER\r\n\r\n"
        "0\r\n0\r\n0\r\n3\r\nGeneral\r\n";
    // MESSAGES.DAT is made of 128-byte blocks and the first is a header, so one blank block is a
    // packet without messages.
    std::string dat(128, ' ');
    write_file(dir().path() + "/src-qwk/CONTROL.DAT", control);
    write_file(dir().path() + "/src-qwk/MESSAGES.DAT", dat);
    write_file(dir().path() + "/fastmail.zip", "packet");
    write_file(dir().path() + "/VERT.QWK", "packet");
    packet("VERT.FR1");
    keys({keys::Esc, keys::Esc, keys::Esc});
    const char* name = unpack_mail();
    ASSERT_NE(name, nullptr);
    EXPECT_TRUE(boxes.errors().empty());
    // The fastmail and the QWK mail share the date 15 March 1990: the first takes .qvm, the second
    // moves on to .qv1 with .qc1 beside it. The Blue Wave mail has a date of its own and gets .qvm
    // and .qcm. The fastmail file has no companion.
    EXPECT_EQ(board_files(), (std::vector<std::string>{"19900315.qc1", "19900315.qv1", "19900315.qvm",
                                                       "20270102.qcm", "20270102.qvm"}));
    // The line ends right after FASTMAIL, while mail made from the other two kinds names the kind
    // and the board's id there.
    EXPECT_EQ(file("19900315.qvm").substr(0, 9), "FASTMAIL\r");
    EXPECT_EQ(file("19900315.qv1").substr(0, 17), "FASTMAIL QWK VERT");
    EXPECT_EQ(file("20270102.qvm").substr(0, 16), "FASTMAIL BW VERT");
    EXPECT_STREQ(name, "20270102.qvm") << "the last packet's Mail file is opened";
}

// The five screens the INF names take their titles from their places; the
// rest of the packet's files by their names, and the Unpack says so once.
TEST_F(BwUnpackTest, TheScreensTheInfNamesAreListedByTheirPlaces) {
    fake_unarchiver();
    BwTestPacket p = sample_packet();
    // The second name is in small letters though the packet holds NEWS.TXT; the list below shows
    // the name as the file has it.
    p.display_files = {"HELLO.ANS", "news.txt", "BYE.ANS", "SYSOP.ANS", "RULES.ANS"};
    packet_files(p);
    // README.TXT is neither named in the INF nor known by its name, so it is in neither the list
    // nor the count.
    for (const char* name : {"HELLO.ANS", "NEWS.TXT", "BYE.ANS", "SYSOP.ANS", "RULES.ANS", "BLT-1", "README.TXT",
                             "NEWFILES.DAT"})
        write_file(dir().path() + "/src/" + name, std::string("\x1b[1;33m") + name + "\r\n");
    packet();
    // Has to be taken before the unpack: the message comes from comparing these marks with the
    // files there afterwards.
    BoardFileMarks before = board_file_marks();
    keys({keys::Esc});
    ASSERT_NE(unpack_mail(), nullptr);
    EXPECT_EQ(brought_message(before),
              "This packet brought a bulletin, a new-files list, a welcome screen, the news, a goodbye screen and 2 "
              "board screens: "
              "F shows them");
    // The full sentence does not fit in 78 columns, so it is cut to the first two kinds and a
    // count: seven files less two leaves 5 more.
    EXPECT_EQ(brought_message(before, 78), "This packet brought a bulletin, a new-files list and 5 more: F shows them");
    std::vector<std::string> listed;
    for (const BoardFile& f : tavrin::board_files()) listed.push_back(f.title + " " + f.name);
    EXPECT_EQ(listed, (std::vector<std::string>{"Welcome HELLO.ANS", "News NEWS.TXT", "Board screen 4 SYSOP.ANS",
                                                "Board screen 5 RULES.ANS", "Bulletin 1 BLT-1", "New files NEWFILES.DAT",
                                                "Goodbye BYE.ANS"}))
        << "the board's new-files list is not taken for the packet's own .DAT";
    // Marks taken now already hold the new files, so nothing counts as brought.
    EXPECT_EQ(brought_message(board_file_marks()), "") << "said once";
    EXPECT_TRUE(boxes.errors().empty());
}

// An INF name counts only as a plain 8.3 name of a file this packet brought
// up, found case-blind; anything else gives no title and follows nothing.
TEST_F(BwUnpackTest, AnInfNameCountsOnlyForAPlainFileThePacketBrought) {
    struct Case {
        const char* name;
        // The place gives the title: Welcome, News, Goodbye, then board screens 4 and 5. An empty
        // string leaves its place blank.
        std::vector<std::string> inf;
        std::vector<std::string> files;  // of the packet; "@NAME" a link to a file elsewhere
        std::vector<std::string> listed;
    } cases[] = {
        {"a blank place keeps the others' places", {"", "", "", "", "RULES.ANS"}, {"RULES.ANS"},
         {"Board screen 5 RULES.ANS"}},
        {"found case-blind, named twice: the first place",
         {"hello.ans", "HELLO.ANS", "Hello.Ans"}, {"HELLO.ANS"}, {"Welcome HELLO.ANS"}},
        {"the INF's place over a name's own title", {"", "", "WELCOME.BBS"}, {"WELCOME.BBS"},
         {"Goodbye WELCOME.BBS"}},
        {"path parts", {"../HELLO.ANS", "SUB/INFO.TXT", "C:BYE.ANS", "SUB\\B.ANS", ".."},
         {"HELLO.ANS", "INFO.TXT", "BYE.ANS", "B.ANS"}, {}},
        {"no 8.3 shape, or a field without its end", {"LONGNAME9.TX", "A.B.C", "TWO WORDS", "ABCDEFGH.ANSX"},
         {"LONGNAME9.TX", "A.B.C", "ABCDEFGH.ANS"}, {}},
        {"names the packet did not bring", {"GONE.ANS", "BEFORE.ANS"}, {}, {}},
        {"the packet's own files", {"VERT.DAT", "VERT.INF"}, {}, {}},
        {"a link", {"LINK.ANS"}, {"@LINK.ANS"}, {}},
    };
    // Stays through all the cases, as the link case points into it and the last check reads it.
    fs::create_directory(dir().path() + "/elsewhere");
    write_file(dir().path() + "/elsewhere/own.txt", "the user's own");
    for (const Case& c : cases) {
        // Clears what the case before left on the board, including its Mail file and display
        // files, but keeps the script and the directories.
        for (const auto& e : fs::directory_iterator(dir().path())) {
            std::string n = e.path().filename().string();
            if (n != "fake-unzip" && n != "elsewhere" && n.rfind("src", 0) != 0) fs::remove_all(e.path());
        }
        fs::remove_all(dir().path() + "/src");
        fs::create_directory(dir().path() + "/src");
        // Written after the clearing and named by one case's INF. It lies on the board but did not
        // come with the packet, so it may not get a title.
        write_file(dir().path() + "/BEFORE.ANS", "from before");
        fake_unarchiver();
        BwTestPacket p = sample_packet();
        // ABCDEFGH.ANSX has 13 characters, one more than the longest 8.3 name. Cut to 12 it would
        // match the file ABCDEFGH.ANS of that case, and the empty list shows that it does not.
        p.display_files = c.inf;
        packet_files(p);
        for (const std::string& f : c.files) {
            if (f[0] == '@')
                fs::create_symlink(dir().path() + "/elsewhere/own.txt", dir().path() + "/src/" + f.substr(1));
            else
                write_file(dir().path() + "/src/" + f, f);
        }
        packet();
        boxes.clear();
        keys({keys::Esc});
        EXPECT_NE(unpack_mail(), nullptr) << c.name;
        std::vector<std::string> listed;
        for (const BoardFile& f : tavrin::board_files()) listed.push_back(f.title + " " + f.name);
        EXPECT_EQ(listed, c.listed) << c.name;
        EXPECT_TRUE(boxes.errors().empty()) << c.name;
        // Checked after every case, though only the last one brings the link: it must not reach
        // the board even as a link.
        EXPECT_FALSE(fs::exists(dir().path() + "/LINK.ANS")) << c.name;
    }
    EXPECT_EQ(read_file(dir().path() + "/elsewhere/own.txt"), "the user's own");
}

// Whatever goes wrong, the result is the same: no name returned, one error box, and the board
// holding just the packet, so that the user can try again.
TEST_F(BwUnpackTest, FailuresKeepThePacketAndLeaveNothingBehind) {
    BwTestPacket bad_id = sample_packet();
    // The id is read from the INF. One with path parts is answered like a damaged INF.
    bad_id.id = "../x";
    struct Case {
        const char* name;
        BwTestPacket packet;
        // The ending of the file to leave out, or nullptr when all four are there.
        const char* missing;  // a file of the packet left out
        bool short_inf;
        int status;
        const char* error;
    } cases[] = {
        {"the unarchiver fails", sample_packet(), nullptr, false, 9, "Unpack program failed"},
        {"no INF", sample_packet(), "inf", false, 0, "Cannot find VERT.INF file"},
        {"no MIX", sample_packet(), "mix", false, 0, "Cannot find VERT.MIX file"},
        {"no DAT", sample_packet(), "dat", false, 0, "Cannot find VERT.DAT file"},
        {"an INF too short", sample_packet(), nullptr, true, 0, "VERT.INF of VERT.MO1 is damaged"},
        {"an id naming a path", bad_id, nullptr, false, 0, "VERT.INF of VERT.MO1 is damaged"},
    };
    for (const Case& c : cases) {
        // Starts from an empty src/, so that a file left out or cut short in one case does not
        // carry over into the next.
        fs::remove_all(dir().path() + "/src");
        fs::create_directory(dir().path() + "/src");
        fake_unarchiver(c.status);
        packet_files(c.packet);
        // Both changes have to come after packet_files(), which would write the whole files again.
        if (c.missing) fs::remove(dir().path() + "/src/vert." + c.missing);
        if (c.short_inf) write_file(dir().path() + "/src/vert.inf", "short");
        packet();
        boxes.clear();
        keys({keys::Esc});
        EXPECT_EQ(unpack_mail(), nullptr) << c.name;
        EXPECT_EQ(boxes.errors(), std::vector<std::string>{c.error}) << c.name;
        // The single name proves that the work directory and any begun Mail file or companion were
        // cleared away.
        EXPECT_EQ(board_files(), std::vector<std::string>{"VERT.MO1"}) << c.name;
        EXPECT_EQ(file("VERT.MO1"), "packet") << c.name;
    }
}

TEST_F(BwUnpackTest, AFullDiskKeepsThePacketAndLeavesNoHalfMailFile) {
    fake_unarchiver();
    BwTestPacket p = sample_packet();
    // One blank and 1000 lines of 98 letters with a return make 1 + 1000 * 99 = 99,001 bytes, just
    // below the limit of 100,000.
    p.messages[0].text = " ";
    for (int i = 0; i < 1000; ++i) p.messages[0].text += std::string(98, 'x') + "\r";
    packet_files(p);
    packet();
    // Set after the source files are written. The script's copies are made under the limit and
    // have to fit, or the unpack would fail earlier with another message.
    DiskLimit full(100000);  // the packet's files fit (99,001 bytes of DAT), the Mail file does not
    keys({keys::Esc});
    EXPECT_EQ(unpack_mail(), nullptr);
    EXPECT_EQ(boxes.errors(), std::vector<std::string>{"Error writing to file"});
    // The Mail file had been begun when the limit was met, so its absence shows that it was
    // removed.
    EXPECT_EQ(board_files(), std::vector<std::string>{"VERT.MO1"});
    EXPECT_EQ(file("VERT.MO1"), "packet");
}
