// Unpack mail with QWK packets: the work directory, the Mail file and its
// companion, the bulletins, and every failure keeping the packet.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>

#include "platform/dos.h"
#include "platform/keys.h"
#include "reader/formats/qwk/qwk_companion.h"
#include "reader/formats/qwk/qwk_unpack.h"
#include "reader/mail/area_list.h"
#include "reader/mail/index_builder.h"
#include "reader/mail/unpack_mail.h"
#include "reader/replies/reply_files.h"
#include "reader/replies/writing.h"
#include "reader/shell/board_files.h"
#include "reader/shell/command_bar.h"
#include "reader/shell/configuration.h"
#include "reader/shell/host_list.h"
#include "reader/shell/main_menu.h"
#include "reader/shell/reader.h"
#include "reader/shell/shell_state.h"
#include "tests/support/box_watch.h"
#include "tests/support/mail_builder.h"
#include "tests/support/reader_fixture.h"

using namespace tavrin;
using namespace testing_support;

namespace {

const std::string kE3 = "\xE3";

// Brings a header or a text to the 128 bytes of one record; a longer string would be cut.
std::string record(std::string s) {
    s.resize(128, ' ');
    return s;
}

// Two messages of conference 3, the second numbered past six digits.
std::string messages_dat() {
    std::string dat = record("Produced by a test");
    // Seven characters each, the full width of the field, so the date behind it stays at its
    // offset.
    for (const char* number : {"17     ", "1234567"}) {
        std::string h = record(std::string(" ") + number + "03-14-90" + "14:30" + "FIRST USER" + std::string(15, ' ') +
                               "Second User" + std::string(14, ' ') + "Meeting");
        // Offset 116 is the record count: 2, the header and one record of text. The flag for a
        // live message follows at 122 and the conference, low byte first, at 123.
        std::memcpy(&h[116], "2     ", 6);
        h[122] = char(0xE1);
        h[123] = 3;
        h[124] = 0;
        dat += h + record("Text." + kE3);
    }
    return dat;
}

// Two conferences behind a count of 1, with numbers 0 and 3, so a name has to be found by number
// and not by place. Nothing follows them; a test that wants welcome, news and goodbye files adds
// those lines at the end.
const char kControl[] =
    "Vertrauen\r\nSpringfield\r\n555-0100\r\nSam Sysop\r\n12345,VERT\r\n03-15-1990,14:30:24\r\nFIRST USER\r\n\r\n"
    "0\r\n0\r\n1\r\n0\r\nMail\r\n3\r\nGeneral\r\n";

// Runs unpack_mail() on packets whose own bytes do not matter: the unarchiver set here is a script
// that ignores them and drops the files of src/ into the directory it runs in. A test fills src/,
// writes a packet file, queues its keys, unpacks, and then looks at the directory and at the
// boxes.
class QwkUnpackTest : public ReaderTest {
protected:
    // `log` must have its value before fake_unarchiver() builds it into the script.
    QwkUnpackTest() {
        std::filesystem::create_directory(dir().path() + "/src");
        log = dir().path() + "/argv.log";
    }
    // A stand-in unarchiver: records its arguments and where it ran, and
    // drops the files of src/ where it runs.
    void fake_unarchiver(int status = 0) {
        // cp -P copies links as links, so a packet can bring some. The star stands outside the
        // quotes for the shell to expand it, and errors are hidden because src/ may be empty.
        // `status` is what the script returns to the reader.
        std::string prog = make_recording_program(dir().path(), "fake-unzip", log,
                                                  "pwd > '" + dir().path() + "/pwd.log'; cp -P '" + dir().path() +
                                                      "/src/'* . 2>/dev/null",
                                                  status);
        std::strcpy(config().unarchive_program, prog.c_str());
        std::strcpy(config().unarchive_options, "-n");
    }
    // An empty string leaves that file out of the packet. The lower-case name of control.dat is
    // meant: the reader has to find it in either case.
    void packet_files(const std::string& control = kControl, const std::string& messages = messages_dat()) {
        if (!control.empty()) write_file(dir().path() + "/src/control.dat", control);
        if (!messages.empty()) write_file(dir().path() + "/src/MESSAGES.DAT", messages);
    }
    // What the board's directory holds but the test's own files.
    std::vector<std::string> board_files() const {
        // Leaves out what the tests put there, so a leftover work directory or temporary file
        // shows up in the comparison. The name hides tavrin::board_files() inside this class,
        // which is why one test writes that out in full.
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(dir().path())) {
            std::string n = e.path().filename().string();
            if (n != "src" && n != "fake-unzip" && n != "argv.log" && n != "pwd.log" && n != "elsewhere")
                names.push_back(n);
        }
        // A directory is listed in no set order.
        std::sort(names.begin(), names.end());
        return names;
    }
    std::string file(const std::string& name) const { return read_file(dir().path() + "/" + name); }

    BoxWatch boxes{term(), session().screen()};
    std::string log;
};

}  // namespace

// QWK or QW with one digit counts as the extension, in either case. A letter in the digit's place,
// nothing at all, or a name with no extension does not.
TEST_F(QwkUnpackTest, PacketNames) {
    struct Case {
        const char* name;
        bool packet;
    } cases[] = {{"VERT.QWK", true}, {"vert.qwk", true}, {"VERT.QW0", true}, {"v.qw9", true},
                 {"VERT.QWE", false}, {"VERT.QW", false}, {"VERT.REP", false}, {"QWK", false}};
    for (const Case& c : cases) EXPECT_EQ(is_qwk_packet_name(c.name), c.packet) << c.name;

    ShellState& sh = reader().shell;
    // The flag is worked out by this call, so it is needed again once a packet has been written.
    refresh_main_menu();
    EXPECT_TRUE(sh.main_items[kItemUnpack].flags & kItemDisabled);
    write_file(dir().path() + "/VERT.QW1", "packet");
    refresh_main_menu();
    EXPECT_FALSE(sh.main_items[kItemUnpack].flags & kItemDisabled) << "a QWK packet enables Unpack mail";
}

TEST_F(QwkUnpackTest, PacketBecomesAMailFileWithItsCompanion) {
    fake_unarchiver();
    packet_files();
    write_file(dir().path() + "/src/WELCOME", "new welcome");
    write_file(dir().path() + "/src/NEWS", "new news");
    // The index is dropped without a word, while fastrply.zip is named in the box: its absence
    // from the directory has to be told to the user.
    write_file(dir().path() + "/src/PERSONAL.NDX", "index");
    write_file(dir().path() + "/src/fastrply.zip", "not a reply packet of ours");
    write_file(dir().path() + "/NEWS", "the news read last week");
    // Takes the name the new Mail file would have, so that one becomes .qv1 and its companion
    // .qc1, and the earlier file stays.
    write_file(dir().path() + "/19900315.qvm", "an earlier Mail file");
    // Links a packet may hold, to a file of the user's elsewhere.
    std::filesystem::create_directory(dir().path() + "/elsewhere");
    write_file(dir().path() + "/elsewhere/own.txt", "the user's own");
    // The link has the name of a temporary file; opening that name for writing in the work
    // directory would write through the link into own.txt.
    std::filesystem::create_symlink(dir().path() + "/elsewhere/own.txt", dir().path() + "/src/tavqwk.tmp");
    // A bulletin's name, but a link: it must not arrive in the board's directory, where the list
    // below shows no BLT-1.
    std::filesystem::create_symlink(dir().path() + "/elsewhere/own.txt", dir().path() + "/src/BLT-1");
    write_file(dir().path() + "/VERT.QWK", "packet");
    // Answers the wait for a key after the unarchiver has run; a test with two packets queues two.
    keys({keys::Esc});
    const char* name = unpack_mail();
    ASSERT_NE(name, nullptr);
    EXPECT_STREQ(name, "19900315.qv1");
    EXPECT_EQ(boxes.errors(), std::vector<std::string>{"Files of VERT.QWK not kept: fastrply.zip"});
    EXPECT_EQ(file("elsewhere/own.txt"), "the user's own") << "no write through a link of the packet";

    std::vector<std::string> argv = read_lines(log);
    // The program, its options and the packet, nothing more. The packet's path starts with "../"
    // because the program runs one level below the board's directory.
    ASSERT_EQ(argv.size(), 3u);
    EXPECT_EQ(argv[1], "-n");
    EXPECT_EQ(argv[2], "../VERT.QWK");
    std::string ran_in = read_lines(dir().path() + "/pwd.log").at(0);
    EXPECT_EQ(std::filesystem::path(ran_in).parent_path(), std::filesystem::path(dir().path()))
        << "a directory of its own inside the board's";

    // The packet and the work directory are gone. tavrin.brd is there because board files came
    // with the packet; a test without any does not find it.
    EXPECT_EQ(board_files(), (std::vector<std::string>{"19900315.qc1", "19900315.qv1", "19900315.qvm", "NEWS",
                                                       "WELCOME", "tavrin.brd"}));
    EXPECT_EQ(file("NEWS"), "new news") << "the board's current version";
    EXPECT_EQ(file("WELCOME"), "new welcome");
    std::string mail = file("19900315.qv1");
    // With no board chosen the address is 0/0, although the packet's id is known.
    EXPECT_EQ(mail.substr(0, mail.find("   Area:")),
              "FASTMAIL QWK VERT\r\nDownloaded 03/15/1990 - 14:30:24\r\nFrom 0/0\r\nFor FIRST USER\r\n");
    EXPECT_NE(mail.find(" Msg No: 234567 03/14/90\r\n"), std::string::npos);

    QwkCompanion c;
    ASSERT_TRUE(read_qwk_companion("19900315.qc1", c));
    EXPECT_EQ(c.id, "VERT");
    ASSERT_EQ(c.conferences.size(), 2u);
    EXPECT_EQ(c.conferences[1].number, 3);
    EXPECT_EQ(c.conferences[1].name, "General");
    // The companion keeps 1234567 whole, where the Mail file shows 234567.
    EXPECT_EQ(c.numbers, (std::vector<uint32_t>{17, 1234567}));
}

TEST_F(QwkUnpackTest, TheChosenBoardsAddressIsInTheHeader) {
    fake_unarchiver();
    packet_files();
    write_file(dir().path() + "/hostlist.txt", "123/456:vert:Vertrauen\r\n");
    std::filesystem::create_directory(dir().path() + "/vert");
    ShellState& sh = reader().shell;
    // The directories have to be in place and the host list loaded before the board can be entered
    // by its name; the packet is then put into the board's own directory.
    sh.mail_directory = dir().path();
    ASSERT_TRUE(load_host_list());
    ASSERT_TRUE(enter_board("vert"));
    write_file(dir().path() + "/vert/vert.qwk", "packet");
    keys({keys::Esc});
    // .qvm and not .qv1: the board's directory holds no Mail file of that day yet.
    ASSERT_STREQ(unpack_mail(), "19900315.qvm");
    EXPECT_NE(file("vert/19900315.qvm").find("\r\nFrom 123/456\r\n"), std::string::npos);
}

// In each case there is one box, no Mail file, and the packet with its bytes unchanged as the sole
// file left, so the user can try again.
TEST_F(QwkUnpackTest, FailuresKeepThePacketAndLeaveNothingBehind) {
    struct Case {
        const char* name;
        // Empty means that the packet lacks the file. In the last case 128 + 116 is the record
        // count of the first message, so nothing at all can be read and no Mail file is kept.
        std::string control, messages;
        int status;
        const char* error;
    } cases[] = {
        {"the unarchiver fails", kControl, messages_dat(), 9, "Unpack program failed"},
        {"no CONTROL.DAT", "", messages_dat(), 0, "Cannot find CONTROL.DAT in VERT.QWK"},
        {"no MESSAGES.DAT", kControl, "", 0, "Cannot find MESSAGES.DAT in VERT.QWK"},
        {"a bad CONTROL.DAT", "Vertrauen\r\n", messages_dat(), 0, "CONTROL.DAT of VERT.QWK is damaged"},
        {"an id naming a path", std::string(kControl).replace(std::string(kControl).find("VERT"), 4, "../x"),
         messages_dat(), 0, "CONTROL.DAT of VERT.QWK is damaged"},
        {"a first record count that is no number", kControl,
         std::string(messages_dat()).replace(128 + 116, 6, "2x    "), 0,
         "Packet VERT.QWK is damaged: 0 of 1 messages read; the packet is kept"},
    };
    for (const Case& c : cases) {
        // Clears the files of the case before; otherwise the packet without a CONTROL.DAT would
        // still contain one.
        std::filesystem::remove_all(dir().path() + "/src");
        std::filesystem::create_directory(dir().path() + "/src");
        fake_unarchiver(c.status);
        packet_files(c.control, c.messages);
        write_file(dir().path() + "/VERT.QWK", "packet");
        boxes.clear();
        keys({keys::Esc});
        EXPECT_EQ(unpack_mail(), nullptr) << c.name;
        EXPECT_EQ(boxes.errors(), std::vector<std::string>{c.error}) << c.name;
        // The work directory, a half-made Mail file or a companion would each show up here.
        EXPECT_EQ(board_files(), std::vector<std::string>{"VERT.QWK"}) << c.name;
        EXPECT_EQ(file("VERT.QWK"), "packet") << c.name;
    }
}

TEST_F(QwkUnpackTest, FastmailAndQwkPacketsInOneRun) {
    write_file(dir().path() + "/mail.src", MailBuilder().add({"General", 1, "A", "B", "S", {"x"}}).text());
    // The script tells the packets apart by its second argument, the packet's path: for .QWK it
    // drops the files of src/, for others a ready FASTMAIL text.
    std::string prog = make_recording_program(
        dir().path(), "fake-unzip", log,
        "case \"$2\" in *.QWK) cp '" + dir().path() + "/src/'* . ;; *) cp '" + dir().path() + "/mail.src' MAIL0001.TXT ;; esac");
    std::strcpy(config().unarchive_program, prog.c_str());
    std::strcpy(config().unarchive_options, "-n");
    packet_files();
    write_file(dir().path() + "/fastmail.zip", "packet");
    write_file(dir().path() + "/VERT.QWK", "packet");
    // One key for each of the two packets.
    keys({keys::Esc, keys::Esc});
    // Both Mail files are of the same day: the FASTMAIL one has taken .qvm, so the QWK one gets
    // .qv1, and the name returned is that of the last.
    EXPECT_STREQ(unpack_mail(), "19900315.qv1") << "the QWK packet comes after the FASTMAIL one";
    EXPECT_FALSE(dir().exists("fastmail.zip"));
    EXPECT_FALSE(dir().exists("VERT.QWK"));
    EXPECT_EQ(file("19900315.qvm").substr(0, 10), "FASTMAIL\r\n");
}

// The program starts in the work directory, where "./fake-unzip" does not exist, so the path has
// to be resolved against the board's directory first.
TEST_F(QwkUnpackTest, AnUnarchiverNamedByARelativePathIsFoundFromTheBoardsDirectory) {
    fake_unarchiver();
    // After fake_unarchiver(), which sets the full path.
    std::strcpy(config().unarchive_program, "./fake-unzip");
    packet_files();
    write_file(dir().path() + "/VERT.QWK", "packet");
    keys({keys::Esc});
    EXPECT_STREQ(unpack_mail(), "19900315.qvm");
    EXPECT_TRUE(boxes.errors().empty());
}

TEST_F(QwkUnpackTest, ANewerPacketsBulletinsReplaceTheOlderOnesAndNoneGoesUnsaid) {
    fake_unarchiver();
    // Two calls in a row: in the second, each bulletin already exists in the board's directory and
    // has to be replaced with no box.
    for (const char* call : {"first call", "second call"}) {
        packet_files();
        for (const char* bulletin : {"BLT-0.1", "NEWFILES.DAT", "WELCOME"})
            write_file(dir().path() + "/src/" + bulletin, std::string(bulletin) + " of the " + call);
        // Needed in both rounds, since a packet that was unpacked well is deleted.
        write_file(dir().path() + "/VERT.QWK", "packet");
        keys({keys::Esc});
        ASSERT_NE(unpack_mail(), nullptr) << call;
        for (const char* bulletin : {"BLT-0.1", "NEWFILES.DAT", "WELCOME"})
            EXPECT_EQ(file(bulletin), std::string(bulletin) + " of the " + call);
    }
    EXPECT_TRUE(boxes.errors().empty());
    // Two Mail files with a companion each, but one copy of each bulletin.
    EXPECT_EQ(board_files(), (std::vector<std::string>{"19900315.qc1", "19900315.qcm", "19900315.qv1",
                                                       "19900315.qvm", "BLT-0.1", "NEWFILES.DAT", "WELCOME",
                                                       "tavrin.brd"}));

    // Names of the reader's own, its temporary ones too, stay in the packet, and are named.
    std::filesystem::remove_all(dir().path() + "/src");
    std::filesystem::create_directory(dir().path() + "/src");
    packet_files();
    // Names in either case, among them a .MSG file and one with a $ in its extension. A packet
    // that could bring these would overwrite the reader's own files.
    for (const char* name : {"tavedit.utf", "TAVCONV.TMP", "tavstate.tmp", "VERT.MSG", "x.$ms"})
        write_file(dir().path() + "/src/" + name, "from the packet");
    write_file(dir().path() + "/VERT.QWK", "packet");
    keys({keys::Esc});
    ASSERT_NE(unpack_mail(), nullptr);
    ASSERT_EQ(boxes.errors().size(), 1u);
    const std::string& told = boxes.errors()[0];
    EXPECT_EQ(told.rfind("Files of VERT.QWK not kept: ", 0), 0u) << told;
    // As many as the box's row holds, the rest counted.
    size_t named = 0, more = told.find(" and ");
    for (const char* name : {"tavedit.utf", "TAVCONV.TMP", "tavstate.tmp", "VERT.MSG", "x.$ms"}) {
        named += told.find(name) != std::string::npos;
        EXPECT_FALSE(dos::exists(name)) << name;
    }
    // substr throws if the position is npos, so the test has to stop here first.
    ASSERT_NE(more, std::string::npos) << told;
    EXPECT_EQ(told.substr(more), " and " + std::to_string(5 - named) + " more") << told;
    EXPECT_LE(told.size(), 76u);
}

TEST_F(QwkUnpackTest, ADamagedPacketIsReadAsFarAsItGoesAndKept) {
    fake_unarchiver();
    // Cut inside the second message's text; CONTROL.DAT says three were sent.
    std::string control = std::string(kControl).replace(std::string(kControl).find("0\r\n0\r\n1\r\n"), 6, "0\r\n3\r\n");
    // Keeps the producer's record, the first message of 256 bytes, the second header and three
    // bytes of its text, "Tex".
    packet_files(control, messages_dat().substr(0, 128 + 256 + 128 + 3));
    write_file(dir().path() + "/VERT.QWK", "packet");
    keys({keys::Esc});
    ASSERT_STREQ(unpack_mail(), "19900315.qvm");
    // The cut message does not count as read, though it is in the Mail file and its number in the
    // companion. The 3 comes from CONTROL.DAT.
    EXPECT_EQ(boxes.errors(),
              std::vector<std::string>{"Packet VERT.QWK is damaged: 1 of 3 messages read; the packet is kept"});
    EXPECT_EQ(file("VERT.QWK"), "packet");
    std::string mail = file("19900315.qvm");
    EXPECT_NE(mail.find(" Msg No: 234567 03/14/90\r\n"), std::string::npos) << "the cut message as far as it goes";
    EXPECT_NE(mail.find("\r\nTex\r\n"), std::string::npos);
    QwkCompanion c;
    ASSERT_TRUE(read_qwk_companion("19900315.qcm", c));
    EXPECT_EQ(c.numbers, (std::vector<uint32_t>{17, 1234567}));
    // The packet's name in the companion is what the next Unpack can know it by.
    EXPECT_EQ(c.damaged_packet, "VERT.QWK");

    // The next Unpack asks before making a second Mail file of it.
    boxes.clear();
    // No second key: after "n" the unarchiver does not run, and the directory stays as it was.
    keys({'n'});
    EXPECT_EQ(unpack_mail(), nullptr);
    EXPECT_EQ(boxes.questions(),
              std::vector<std::string>{"Damaged packet VERT.QWK was unpacked before. Unpack it again (Y/N)?"});
    EXPECT_EQ(board_files(), (std::vector<std::string>{"19900315.qcm", "19900315.qvm", "VERT.QWK"}));
    // The first key answers the question, the second the wait after the unarchiver. The packet is
    // still damaged and is kept again.
    keys({'y', keys::Esc});
    EXPECT_STREQ(unpack_mail(), "19900315.qv1");
    EXPECT_EQ(file("VERT.QWK"), "packet");

    // The same name with other bytes is another packet.
    write_file(dir().path() + "/VERT.QWK", "a packet fetched again");
    // Puts back a whole MESSAGES.DAT, so this time the packet is read to its end and deleted.
    packet_files();
    boxes.clear();
    keys({keys::Esc});
    EXPECT_STREQ(unpack_mail(), "19900315.qv2");
    EXPECT_TRUE(boxes.questions().empty());
    EXPECT_TRUE(boxes.errors().empty());
    EXPECT_FALSE(dos::exists("VERT.QWK"));
}

// A board the host list does not name is titled by CONTROL.DAT's name,
// kept in the companion; a host-list line that gives the QWK id in place of
// NET/NODE names it as the user wishes.
TEST_F(QwkUnpackTest, TheAreaListNamesTheBoardByControlDatOrByItsQwkId) {
    fake_unarchiver();
    packet_files();
    write_file(dir().path() + "/VERT.QWK", "packet");
    keys({keys::Esc});
    const char* name = unpack_mail();
    ASSERT_NE(name, nullptr);
    QwkCompanion c;
    ASSERT_TRUE(read_qwk_companion("19900315.qcm", c));
    EXPECT_EQ(c.board_name, "Vertrauen");
    ASSERT_TRUE(open_mail_file(name));
    show_area_list();
    EXPECT_STREQ(reader().mail.area_title, " Mail from Vertrauen Mar 15 1990 14:30 ");

    // Drops the list held in memory, so that the file written next is the one read.
    free_host_list();
    // The second line has the id "vert" where the first has an address, and matches VERT in the
    // companion although the case differs.
    write_file(dir().path() + "/hostlist.txt", "100/2:other:Another board\r\nvert:vert:Vertrauen, my own name\r\n");
    show_area_list();
    EXPECT_STREQ(reader().mail.area_title, " Mail from Vertrauen, my own name Mar 15 1990 14:30 ");
    // A line without an address must not be taken for address 0/0, or each board of unknown
    // address would get its name.
    EXPECT_STREQ(board_name(0, 0), "000/000") << "a QWK-id line has no address";
}

TEST_F(QwkUnpackTest, AReplyToAPrivateMessageStartsAsPrivate) {
    fake_unarchiver();
    // The privacy field as the form first shows it.
    std::string privacy;
    // Does two jobs while the program draws. It supplies a key at "Hit any key" when none is
    // queued, which is why unpack_mail() below gets none, and it copies the privacy row once,
    // while `privacy` is empty, before the user's keys change it.
    boxes.watch = [&] {
        if (term().pending() == 0 && session().row(24).find("Hit any key") != std::string::npos)
            term().queue_key(0x011B);
        if (privacy.empty() && session().screen().dump().find("Privacy:") != std::string::npos)
            for (int r = 0; r < 25; ++r)
                if (session().row(r).find("Privacy:") != std::string::npos) privacy = session().row(r);
    };
    std::string dat = messages_dat();
    // Byte 128 is the status, the first byte of the first message's header.
    dat[128] = '*';  // the first message: private, already read on the board
    packet_files(kControl, dat);
    write_file(dir().path() + "/VERT.QWK", "packet");
    const char* name = unpack_mail();
    ASSERT_NE(name, nullptr);
    ASSERT_TRUE(open_mail_file(name));
    // The script keeps its last argument, the file to edit, and adds a line to it, as a user would
    // who writes a reply and saves.
    std::string editor = make_recording_program(dir().path(), "fake-editor", log,
                                                "for f; do last=$f; done; printf 'My text\\r\\n' >> \"$last\"");
    std::strcpy(config().editor, editor.c_str());
    config().quote_mode = common::QuoteNever;
    MessageIndex& index = reader().mail.index;
    AreaRecord& general = index.areas[0];
    ASSERT_STREQ(general.name, "General");
    MessageRecord* m = load_area_messages(index, general);
    ASSERT_NE(m, nullptr);
    // Replies are numbered in the order they are made, ._01 for the first message and ._02 for the
    // second.
    const std::string first = std::string(index.packet_id) + "._01", second = std::string(index.packet_id) + "._02";

    // Subject and privacy as offered.
    keys({keys::Enter, keys::Enter});
    reply_to_message(general, m[0]);
    EXPECT_NE(privacy.find("Privacy:  P  Private"), std::string::npos) << privacy;
    EXPECT_NE(file(first).find("Subject: Re: Meeting\r\n Status: Private\r\n"), std::string::npos)
        << file(first);
    // The public one starts as public, and the user may make a private one public.
    privacy.clear();
    keys({keys::Enter, keys::Enter});
    reply_to_message(general, m[1]);
    EXPECT_NE(privacy.find("Privacy:  N  Private"), std::string::npos) << privacy;
    // A public reply has no Status line at all; none says "Public".
    EXPECT_EQ(file(second).find("Status:"), std::string::npos) << file(second);
    // Takes the first reply back, so that the next one to this message is written to ._01 again,
    // this time with "n" typed over the offered privacy.
    unreply(general, m[0]);
    keys({keys::Enter});
    type("n");
    keys({keys::Enter});
    reply_to_message(general, m[0]);
    EXPECT_EQ(file(first).find("Status:"), std::string::npos) << file(first);
    EXPECT_TRUE(boxes.errors().empty());
}

// The files a packet brings are the board's files: CONTROL.DAT names the
// welcome, news and goodbye files; the list holds them with their titles,
// the latest Unpack's first whatever their dates, and the Unpack that brought
// them says so once.
TEST_F(QwkUnpackTest, TheBoardFilesAfterUnpacksWithEachKindOfFile) {
    // Sets a file's time back by some hours, so that an order by date would differ from the one
    // expected.
    auto age = [&](const char* name, int hours) {
        std::filesystem::last_write_time(dir().path() + "/" + name,
                                         std::filesystem::file_time_type::clock::now() - std::chrono::hours(hours));
    };
    // One string for title and name, in the order of the list, which lets a single comparison
    // check all three.
    auto listed = [] {
        std::vector<std::string> titles;
        for (const BoardFile& f : tavrin::board_files()) titles.push_back(f.title + " " + f.name);
        return titles;
    };
    // Makes one whole visit to the board and returns the message about what it brought, at the
    // full width and for 78 and 50 columns.
    auto unpack = [&](const std::string& after_conferences, std::vector<const char*> files) {
        std::filesystem::remove_all(dir().path() + "/src");
        std::filesystem::create_directory(dir().path() + "/src");
        packet_files(std::string(kControl) + after_conferences);
        for (const char* name : files) write_file(dir().path() + "/src/" + name, std::string("\x1b[1;33m") + name + "\r\n");
        write_file(dir().path() + "/VERT.QWK", "packet");
        // The marks must be taken before the unpacking: the message is made from the difference
        // between them and the files afterwards.
        BoardFileMarks before = board_file_marks();
        keys({keys::Esc});
        EXPECT_NE(unpack_mail(), nullptr);
        // In fewer words where the bottom row of 80 columns is too short.
        return brought_message(before) + "\n" + brought_message(before, 78) + "\n" + brought_message(before, 50);
    };
    // From before the board's files were recorded: after every recorded one.
    write_file(dir().path() + "/BLT-9", "an old bulletin");
    // Not brought by a recorded packet, so it has to stay last in the list.
    age("BLT-9", 24);
    fake_unarchiver();

    // Nine files but eight counted: three bulletins, the new-files list, the welcome, the news,
    // the goodbye screen and SESSION.TXT as "another file". README.TXT is no board file and is
    // left out.
    EXPECT_EQ(unpack("HELLO\r\nSBBSNEWS\r\nbye.ans\r\n", {"HELLO", "SBBSNEWS", "BYE.ANS", "BLT-10", "BLT-2", "BLT-1",
                                                           "SESSION.TXT", "NEWFILES.DAT", "README.TXT"}),
              "This packet brought 3 bulletins, a new-files list, a welcome screen, the news, a goodbye screen and "
              "another file: F shows them\n"
              "This packet brought 3 bulletins, a new-files list and 4 more: F shows them\n"
              "This packet brought 8 board files: F shows them");
    // Bulletins go by their number, 1, 2, 10, where an order by name would put BLT-10 before
    // BLT-2. "bye.ans" in CONTROL.DAT has found BYE.ANS.
    EXPECT_EQ(listed(), (std::vector<std::string>{"Welcome HELLO", "News SBBSNEWS", "Bulletin 1 BLT-1",
                                                  "Bulletin 2 BLT-2", "Bulletin 10 BLT-10", "New files NEWFILES.DAT",
                                                  "Session SESSION.TXT", "Goodbye BYE.ANS", "Bulletin 9 BLT-9"}));
    EXPECT_EQ(brought_message(board_file_marks()), "") << "said once";

    // The next packet's bulletins come first, one of them dated before all
    // the others; it names files it does not bring, and paths.
    EXPECT_EQ(unpack("README.TXT\r\n../BLT-9\r\nGOODBYE\r\n", {"BLT-3", "BLT-1"}),
              "This packet brought 2 bulletins: F shows them\n"
              "This packet brought 2 bulletins: F shows them\n"
              "This packet brought 2 bulletins: F shows them");
    age("BLT-3", 48);
    // The two new bulletins lead although BLT-3 is now two days old. BLT-1 was in both packets and
    // appears once, with the later one.
    EXPECT_EQ(listed(), (std::vector<std::string>{"Bulletin 1 BLT-1", "Bulletin 3 BLT-3", "Welcome HELLO",
                                                  "News SBBSNEWS", "Bulletin 2 BLT-2", "Bulletin 10 BLT-10",
                                                  "New files NEWFILES.DAT", "Session SESSION.TXT", "Goodbye BYE.ANS",
                                                  "Bulletin 9 BLT-9"}));
    EXPECT_TRUE(boxes.errors().empty());
}

// F's list: Enter plays a file in the picture view, D deletes one after the question.
TEST_F(QwkUnpackTest, TheBoardFilesListShowsAndDeletes) {
    write_file(dir().path() + "/WELCOME", "\x1b[2J\x1b[1;33mHello caller\r\n");
    write_file(dir().path() + "/BLT-1", "Bulletin text\r\n");
    // An hour older than WELCOME, which has to be on the first row: the Down key below moves from
    // it to the bulletin.
    std::filesystem::last_write_time(dir().path() + "/BLT-1",
                                     std::filesystem::file_time_type::clock::now() - std::chrono::hours(1));
    std::string picture_row, list_row;
    // The number of keys read tells which screen is up: after one, Enter, the picture; after two,
    // Esc, the list again.
    boxes.watch = [&] {
        if (term().keys_read() == 1) picture_row = session().row(1);
        if (term().keys_read() == 2) list_row = session().screen().dump();
    };
    // Enter opens the welcome and Esc closes it, Down goes to the bulletin, "d" asks, "y"
    // confirms, and the last Esc leaves the list.
    keys({keys::Enter, keys::Esc, keys::Down, keys::key_of_char('d'), keys::key_of_char('y'), keys::Esc});
    run_board_files();
    // The escape sequences are carried out and take up no columns, so the text starts at the left
    // edge.
    EXPECT_EQ(picture_row.substr(0, 12), "Hello caller");
    EXPECT_NE(list_row.find("Welcome"), std::string::npos) << list_row;
    EXPECT_EQ(boxes.questions(), std::vector<std::string>{"Delete Bulletin 1 (BLT-1) (Y/N)?"});
    EXPECT_FALSE(std::filesystem::exists(dir().path() + "/BLT-1"));
    // The other file stays: the deletion took the row under the bar and not the first one.
    EXPECT_TRUE(std::filesystem::exists(dir().path() + "/WELCOME"));
}
