// Replies to a Blue Wave board: the areas that refuse them, the netmail and
// e-mail address asked and kept, and Pack's "<id>.NEW": the exact bytes of
// "<id>.UPL" and the text files, an earlier packet kept, replies kept back.
#include <gtest/gtest.h>
#include <utime.h>

#include <algorithm>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/keys.h"
#include "reader/formats/bluewave/bw_companion.h"
#include "reader/formats/bluewave/bw_convert.h"
#include "reader/formats/bluewave/bw_packet.h"
#include "reader/formats/bluewave/bw_upl.h"
#include "reader/mail/area_list.h"
#include "reader/mail/index_builder.h"
#include "reader/replies/packing.h"
#include "reader/replies/reply_files.h"
#include "reader/replies/writing.h"
#include "reader/shell/configuration.h"
#include "reader/shell/reader.h"
#include "tests/formats/bw_builder.h"
#include "tests/support/box_watch.h"
#include "tests/support/disk_limit.h"
#include "tests/support/mail_builder.h"
#include "tests/support/reader_fixture.h"

using namespace tavrin;
using namespace testing_support;
namespace fs = std::filesystem;

namespace {

// The areas: netmail, an echo, e-mail, one the user may only read, one
// under the alias that takes private messages only.
BwTestPacket board() {
    BwTestPacket p;
    // Shorter than the To and Subject of one reply in the packing test, which have 25 and 40
    // characters, so that both get cut.
    p.from_to_length = 20;
    p.subject_length = 30;
    p.areas = {{"1", "NETMAIL", "Netmail", kBwAreaPost | kBwAreaNetmail},
               {"2", "FIDO.GEN", "General"},
               {"3", "INET", "E-mail", kBwAreaPost | kBwAreaNetmail, kBwNetworkInternet},
               {"4", "NEWS", "Announcements", kBwAreaEcho},
               {"5", "ALIASED", "Aliased", kBwAreaPost | kBwAreaAlias | kBwAreaNoPublic}};
    const char* areas[] = {"1", "2", "3", "4", "5"};
    for (int i = 0; i < 5; ++i) {
        BwTestMessage m;
        m.area = areas[i];
        // The numbers 100 to 500 tell the areas apart, so the reply number in a UPL record shows
        // which message was answered.
        m.number = uint16_t(100 * (i + 1));
        // The origin 2:300/40 is what a netmail reply offers as its address.
        if (i == 0) m.zone = 2, m.net = 300, m.node = 40, m.from = "Sysop", m.flags = kBwMessagePrivate;
        // A sender that is itself an address is offered to an e-mail reply.
        if (i == 2) m.from = "someone@example.com";
        p.messages.push_back(m);
    }
    return p;
}

// The type of the argument sets the width, so callers cast: le(uint16_t(256)) gives the two bytes
// 00 01, while a plain 256 would give as many as an int has.
template <typename T>
std::string le(T v) {
    std::string s;
    for (size_t i = 0; i < sizeof(T); ++i) s += char((uint64_t(v) >> (8 * i)) & 0xFF);
    return s;
}

// A field of `size` bytes: the text, then NULs.
std::string z(const std::string& text, size_t size) {
    std::string s = text.substr(0, size);
    s.resize(size, '\0');
    return s;
}

// What a test expects in one UPL record. The defaults are those of a public new message: no
// address, no attributes and no number replied to.
struct Record {
    std::string from, to, subject;
    uint16_t zone = 0, net = 0, node = 0, point = 0;
    uint16_t attributes = 0;
    uint32_t reply_to = 0;
    std::string file, tag;
    uint16_t area_flags = 0;
    uint8_t network = 0;
    std::string internet;
};

// One UPL record as the board reads it, field by field at its offset.
std::string record_bytes(const Record& r, uint32_t date) {
    // The widths add up to 320. Tests that look at single fields use the same sums: the subject
    // starts at 72, the attributes at 152, the number replied to at 160 and the file name at 164.
    std::string s = z(r.from, 36) + z(r.to, 36) + z(r.subject, 72) + le(r.zone) + le(r.net) + le(r.node) +
                    le(r.point) + le(r.attributes) + le(uint16_t(0)) + le(date) + le(r.reply_to) + z(r.file, 13) +
                    z(r.tag, 21) + le(r.area_flags) + z("", 13) + z("", 6) + char(r.network) + z(r.internet, 100);
    EXPECT_EQ(s.size(), 320u);
    return s;
}

// Each test starts with the Mail file of board() open, its companion beside it, and small scripts
// set up as editor and archiver. Reply files are then made through the reader or written by
// reply_file, and the result of pack_replies is read from the copies the archiver script leaves in
// packed/.
class BwRepliesTest : public ReaderTest {
protected:
    BoxWatch boxes{term(), session().screen()};
    std::string log;
    // Typed at each (Y/N)? question; a test sets it to "n" to turn down an earlier packet.
    std::string answer = "y";

    void SetUp() override {
        log = dir().path() + "/argv.log";
        BwTestFiles f = build_bw_packet(board());
        for (auto [name, bytes] : {std::pair{"VERT.INF", f.inf}, {"VERT.MIX", f.mix}, {"VERT.FTI", f.fti},
                                   {"VERT.DAT", f.dat}})
            write_file(dir().path() + "/" + name, bytes);
        BwInfo info;
        ASSERT_TRUE(read_bw_info("VERT.INF", info));
        // These fields are copied from the INF by hand; the areas and messages are added by
        // convert_bw_packet, so the companion can be written only after it.
        BwCompanion c;
        c.id = "VERT";
        c.login_name = info.login_name;
        c.alias_name = info.alias_name;
        c.board_name = info.board_name;
        c.address = info.address;
        c.from_to_max = info.from_to_max;
        c.subject_max = info.subject_max;
        {
            // The inner block closes all three files, so the Mail file is fully written before it
            // is opened and the packet files are free to be removed.
            dos::FilePtr fti = dos::open_file("VERT.FTI", "rb"), dat = dos::open_file("VERT.DAT", "rb");
            dos::FilePtr mail = dos::open_file("20270102.qvm", "wb");
            BwConvertOptions o;
            o.packet_time = {2027, 1, 2, 10, 20, 30};
            ASSERT_TRUE(convert_bw_packet(info, read_bw_mix("VERT.MIX", info.mix_size), *fti, *dat, *mail, o, c));
        }
        ASSERT_TRUE(write_bw_companion("20270102.qcm", c));
        // With the packet gone, replies have just the Mail file and the companion to work from.
        for (const char* n : {"VERT.INF", "VERT.MIX", "VERT.FTI", "VERT.DAT"}) fs::remove(dir().path() + "/" + n);
        ASSERT_TRUE(open_mail_file("20270102.qvm"));
        ASSERT_EQ(index().area_count, 5);
        id = index().packet_id;

        // The script adds its line to the last argument, the Reply file, so the header lines the
        // reader wrote before stay in front.
        std::string editor = make_recording_program(dir().path(), "fake-editor", log,
                                                    "for f; do last=$f; done; printf 'My text\\r\\n' >> \"$last\"");
        std::strcpy(config().editor, editor.c_str());
        config().quote_mode = common::QuoteNever;
        archiver(0);
        boxes.watch = [this] {
            // Keys a test has queued come first; the watch answers only when none are waiting.
            if (term().pending() != 0) return;
            if (session().row(24).find("Hit any key") != std::string::npos) term().queue_key(0x011B);
            if (session().screen().dump().find("(Y/N)?") != std::string::npos) term().queue_text(answer);
        };
    }
    // Copies what it is given to packed/ and makes the archive.
    void archiver(int status) {
        std::string d = dir().path();
        // The first argument is the archive and the rest are its members. packed/ is made anew, so
        // it shows the last run alone, and a non-zero status leaves no archive behind.
        std::string prog = make_recording_program(
            d, "fake-zip", log,
            "rm -rf '" + d + "/packed'; mkdir '" + d + "/packed'; a=$1; shift; cp \"$@\" '" + d + "/packed/'" +
                (status == 0 ? "; echo zip > \"$a\"" : ""),
            status);
        std::strcpy(config().archive_program, prog.c_str());
        config().archive_options[0] = 0;
    }
    void reply_file(const std::string& name, const std::string& text) {
        write_file(dir().path() + "/" + name, text);
        // The UPL date comes from the Reply file's time, so a fixed one makes the records
        // comparable byte for byte.
        utimbuf times{written, written};
        utime((dir().path() + "/" + name).c_str(), &times);
    }
    MessageIndex& index() { return reader().mail.index; }
    AreaRecord& area(int i) { return index().areas[i]; }
    MessageRecord& message(int a) { return load_area_messages(index(), area(a))[0]; }
    std::string file(const std::string& name) { return read_file(dir().path() + "/" + name); }
    // For example name('_', 2) ends in "._02", the reply to a message in the second area, and
    // name('@', 1) in ".@01", the first new message. The number must be a single digit.
    std::string name(char kind, int n) { return id + "." + kind + "0" + char('0' + n); }

    std::string id;
    // 10:05:00 on 3 January 2027, local time; the UPL holds it as written.
    time_t written = [] {
        std::tm t{};
        // The year counts from 1900 and the month from 0; -1 leaves summer time to the library.
        t.tm_year = 127, t.tm_mon = 0, t.tm_mday = 3, t.tm_hour = 10, t.tm_min = 5, t.tm_isdst = -1;
        return std::mktime(&t);
    }();
    // The start of 2027 is 1798761600; two days add 172800 and 10:05 adds 36300.
    const uint32_t kDate = 1798970700;  // 2027-01-03 10:05:00 taken as UTC
};

}  // namespace

TEST_F(BwRepliesTest, NetmailAndEmailRepliesAskTheAddressAndKeepIt) {
    // Subject kept, privacy accepted (private, as the message answered is), the sender's address accepted.
    keys({keys::Enter, keys::Enter, keys::Enter});
    reply_to_message(area(0), message(0));
    EXPECT_EQ(file(name('_', 1)), "   Area: Netmail\r\n     To: Sysop\r\nSubject: Re: Meeting\r\n"
                                  "Address: 2:300/40\r\n Status: Private\r\n\r\nMy text\r\n");
    // An e-mail reply starts from the sender when the sender is an address.
    keys({keys::Enter, keys::Enter, keys::Enter});
    reply_to_message(area(2), message(2));
    EXPECT_NE(file(name('_', 3)).find("Address: someone@example.com\r\n"), std::string::npos);
    // Not an address: the field stays until one is typed.
    keys({keys::Enter, keys::Enter});
    type("junk");
    // Enter on "junk" leaves the field open with its text, so four backspaces clear it before a
    // good address is typed.
    keys({keys::Enter, keys::Backspace, keys::Backspace, keys::Backspace, keys::Backspace});
    type("1:2/3.4");
    keys({keys::Enter});
    add_new_message(area(0));
    EXPECT_NE(file(name('@', 1)).find("Address: 1:2/3.4\r\n"), std::string::npos);
    // Esc at the address writes nothing.
    keys({keys::Enter, keys::Enter, keys::Esc});
    EXPECT_EQ(add_new_message(area(0)), 0);
    // Number 1 is taken by the message just written, so 2 is the one this would have got.
    EXPECT_FALSE(fs::exists(dir().path() + "/" + name('@', 2)));
    // An echo area asks for none.
    keys({keys::Enter, keys::Enter});
    reply_to_message(area(1), message(1));
    EXPECT_EQ(file(name('_', 2)).find("Address:"), std::string::npos);
    EXPECT_TRUE(boxes.errors().empty());
}

TEST_F(BwRepliesTest, AnAreaTheUserMayNotPostInRefusesTheReply) {
    reply_to_message(area(3), message(3));
    EXPECT_EQ(add_new_message(area(3)), 0);
    EXPECT_EQ(boxes.errors(), (std::vector<std::string>{"You cannot post in Announcements",
                                                        "You cannot post in Announcements"}));
    EXPECT_FALSE(fs::exists(dir().path() + "/" + name('_', 4)));
    // A refused reply must not mark the message as answered.
    EXPECT_FALSE(message(3).flags & kReplied);
}

TEST_F(BwRepliesTest, UplHeaderAndRecordsByteForByte) {
    reply_file(name('_', 1), "   Area: Netmail\r\n     To: Sysop\r\nSubject: Re: Meeting\r\nAddress: 2:300/40.7\r\n"
                             " Status: Private\r\n\r\nNetmail text.\r\n\r\n");
    reply_file(name('_', 2), "   Area: General\r\n     To: Second User\r\nSubject: Re: Meeting\r\n\r\n"
                             "> Text of the message.\r\n\r\nAgreed.\r\n");
    reply_file(name('_', 3), "   Area: E-mail\r\n     To: someone@example.com\r\nSubject: Re: Meeting\r\n"
                             "Address: someone@example.com\r\n\r\nMail text.\r\n");
    reply_file(name('_', 5), "   Area: Aliased\r\n     To: Second User\r\nSubject: Re: Meeting\r\n\r\nPrivately.\r\n");
    reply_file(name('@', 1), "   Area: General\r\n     To: " + std::string(25, 'T') + "\r\nSubject: " +
                                 std::string(40, 'S') + "\r\n\r\nNew.\r\n");
    // Opening the Mail file again makes the reader take in the Reply files written behind its
    // back.
    ASSERT_TRUE(open_mail_file("20270102.qvm"));
    pack_replies();
    // Both fields of one reply are cut, and the box counts replies, not fields.
    ASSERT_EQ(boxes.errors(), std::vector<std::string>{"To or Subject of 1 reply was cut to the board's length"});

    std::vector<std::string> argv = read_lines(log);
    std::vector<std::string> members(argv.begin() + 2, argv.end());
    // The archiver runs in a work directory below and writes under a temporary name, which becomes
    // VERT.NEW once it has succeeded.
    EXPECT_EQ(argv[1], "../VERT.$NW");
    EXPECT_EQ(members, (std::vector<std::string>{"VERT.UPL", "TAV00001.MSG", "TAV00002.MSG", "TAV00003.MSG",
                                                 "TAV00004.MSG", "TAV00005.MSG"}));
    EXPECT_EQ(file("VERT.NEW"), "zip\n");
    EXPECT_FALSE(fs::exists(dir().path() + "/VERT.$NW"));

    std::string upl = file("packed/VERT.UPL");
    // Each character is stored 10 higher, so "1.0" becomes ";8:".
    std::string version = {char('1' + 10), char('.' + 10), char('0' + 10)};
    // The fields add up to 256 bytes, the first size given in the header, and 320 is that of a
    // record.
    std::string header = z("", 10) + z(version, 20) + char(1) + char(0) + z("Tavrin", 80) + le(uint16_t(256)) +
                         le(uint16_t(320)) + z("First User", 44) + z("Firstie", 44) + z("Tavrin", 16) +
                         std::string(36, '\0');
    ASSERT_EQ(upl.size(), 256u + 5 * 320u);
    EXPECT_EQ(upl.substr(0, 256), header);
    const uint16_t netmail = kBwAreaPost | kBwAreaNetmail, echo = kBwAreaPost | kBwAreaEcho;
    const uint16_t aliased = kBwAreaPost | kBwAreaAlias | kBwAreaNoPublic;
    // The e-mail reply leaves To empty and carries the address in its own field. The reply in area
    // 5 goes out under the alias, and private although its file has no Status line, because the
    // area takes no public messages. The new message has no reply flag and number 0.
    Record records[] = {
        {"First User", "Sysop", "Re: Meeting", 2, 300, 40, 7, kUplNetmail | kUplPrivate | kUplIsReply, 100,
         "TAV00001.MSG", "NETMAIL", netmail, 0, ""},
        {"First User", "Second User", "Re: Meeting", 0, 0, 0, 0, kUplIsReply, 200, "TAV00002.MSG", "FIDO.GEN", echo,
         0, ""},
        {"First User", "", "Re: Meeting", 0, 0, 0, 0, kUplNetmail | kUplIsReply, 300, "TAV00003.MSG", "INET", netmail,
         1, "someone@example.com"},
        {"Firstie", "Second User", "Re: Meeting", 0, 0, 0, 0, kUplPrivate | kUplIsReply, 500, "TAV00004.MSG",
         "ALIASED", aliased, 0, ""},
        {"First User", std::string(20, 'T'), std::string(30, 'S'), 0, 0, 0, 0, 0, 0, "TAV00005.MSG", "FIDO.GEN", echo,
         0, ""},
    };
    for (int i = 0; i < 5; ++i) EXPECT_EQ(upl.substr(256 + 320 * i, 320), record_bytes(records[i], kDate)) << i;
    // The blank line at the end of the Reply file is dropped.
    EXPECT_EQ(file("packed/TAV00001.MSG"), "Netmail text.\r\n");
    EXPECT_EQ(file("packed/TAV00002.MSG"), "> Text of the message.\r\n\r\nAgreed.\r\n");
    // Packed: the Reply files are gone, the longer To and Subject with them.
    EXPECT_FALSE(fs::exists(dir().path() + "/" + name('@', 1)));
    EXPECT_EQ(index().replies_total, 0);
}

TEST_F(BwRepliesTest, AReplyToAMessageNoLongerThereGoesAsANewOne) {
    reply_file(name('_', 1), "   Area: Netmail\r\n     To: Sysop\r\nSubject: Re: x\r\n\r\nText.\r\n");
    ASSERT_TRUE(open_mail_file("20270102.qvm"));
    // The companion lost the message: the board has no number for it.
    BwCompanion c;
    // The companion changes on disk after the Mail file was opened, so packing has to read it
    // anew.
    ASSERT_TRUE(read_bw_companion("20270102.qcm", c));
    c.messages.erase(c.messages.begin());
    ASSERT_TRUE(write_bw_companion("20270102.qcm", c));
    pack_replies();
    std::string upl = file("packed/VERT.UPL");
    ASSERT_EQ(upl.size(), 256u + 320u);
    // The netmail flag stands alone, with no reply flag.
    EXPECT_EQ(upl.substr(256 + 152, 2), le(uint16_t(kUplNetmail)));
    EXPECT_EQ(upl.substr(256 + 160, 4), le(uint32_t(0)));
}

TEST_F(BwRepliesTest, AnEarlierPacketIsKeptWhenAskedAndRepliesOffTheBoardStay) {
    reply_file(name('_', 2), "   Area: General\r\n     To: Second User\r\nSubject: First\r\n\r\nOne.\r\n");
    ASSERT_TRUE(open_mail_file("20270102.qvm"));
    pack_replies();
    ASSERT_TRUE(boxes.errors().empty());
    std::string first_upl = file("packed/VERT.UPL");
    // The earlier packet as the unarchiver gives it back.
    fs::create_directory(dir().path() + "/earlier");
    // The archiver script empties packed/ on the next run, so the earlier packet is copied away
    // first.
    fs::copy(dir().path() + "/packed", dir().path() + "/earlier", fs::copy_options::recursive);
    std::string prog = make_recording_program(dir().path(), "fake-unzip", dir().path() + "/unzip.log",
                                              "cp '" + dir().path() + "/earlier/'* .");
    std::strcpy(config().unarchive_program, prog.c_str());
    config().unarchive_options[0] = 0;

    reply_file(name('_', 2), "   Area: General\r\n     To: Second User\r\nSubject: Second\r\n\r\nTwo.\r\n");
    reply_file(name('@', 1), "   Area: Gone Away\r\n     To: All\r\nSubject: Lost\r\n\r\nKept.\r\n");
    ASSERT_TRUE(open_mail_file("20270102.qvm"));
    pack_replies();
    // The reader itself warns of the new message's unknown area as it reads the Reply files.
    std::vector<std::string> errors = boxes.errors();
    EXPECT_EQ(std::count(errors.begin(), errors.end(),
                         "Area Gone Away of reply " + name('@', 1) + " is not on the board: reply kept"),
              1);
    EXPECT_EQ(std::count(errors.begin(), errors.end(), "Unpack failed"), 0);
    EXPECT_EQ(read_lines(dir().path() + "/unzip.log").at(1), "../VERT.NEW");
    // The earlier record stays first with its text file name, and the new one gets the next
    // number, so the two texts do not collide.
    std::string upl = file("packed/VERT.UPL");
    ASSERT_EQ(upl.size(), 256u + 2 * 320u);
    EXPECT_EQ(upl.substr(256 + 72, 5), "First");
    EXPECT_EQ(upl.substr(256 + 164, 13), z("TAV00001.MSG", 13));
    EXPECT_EQ(upl.substr(256 + 320 + 72, 6), "Second");
    EXPECT_EQ(file("packed/TAV00001.MSG"), "One.\r\n");
    EXPECT_EQ(file("packed/TAV00002.MSG"), "Two.\r\n");
    EXPECT_TRUE(fs::exists(dir().path() + "/" + name('@', 1))) << "the reply off the board is kept";

    // Not kept: only the new replies go.
    answer = "n";
    reply_file(name('_', 2), "   Area: General\r\n     To: Second User\r\nSubject: Third\r\n\r\nThree.\r\n");
    ASSERT_TRUE(open_mail_file("20270102.qvm"));
    boxes.clear();
    pack_replies();
    EXPECT_EQ(file("packed/VERT.UPL").size(), 256u + 320u);
}

TEST_F(BwRepliesTest, AFailedArchiverKeepsEveryReplyAndTheEarlierPacket) {
    write_file(dir().path() + "/VERT.NEW", "earlier");
    reply_file(name('_', 2), "   Area: General\r\n     To: Second User\r\nSubject: x\r\n\r\nText.\r\n");
    ASSERT_TRUE(open_mail_file("20270102.qvm"));
    archiver(3);
    // Turning the earlier packet down means it would be replaced, so its unchanged content
    // afterwards shows that the failed run left it alone.
    answer = "n";
    pack_replies();
    EXPECT_EQ(boxes.errors(), std::vector<std::string>{"Non-zero exit status returned"});
    EXPECT_TRUE(fs::exists(dir().path() + "/" + name('_', 2)));
    EXPECT_EQ(file("VERT.NEW"), "earlier");
    EXPECT_EQ(index().replies_total, 1);
    for (const auto& e : fs::directory_iterator(dir().path()))
        EXPECT_EQ(e.path().filename().string().rfind("tavb", 0), std::string::npos) << "no work directory left";
}

TEST_F(BwRepliesTest, TheAreaListNamesTheBoardFromThePacket) {
    show_area_list();
    // The Mail file's opening lines do not give the board's name, so it has to come from the
    // companion.
    EXPECT_NE(session().screen().dump().find("Mail from Vertrauen"), std::string::npos) << session().screen().dump();
}

TEST_F(BwRepliesTest, AReplyToAPrivateMessageStartsAsPrivate) {
    BwCompanion c;
    ASSERT_TRUE(read_bw_companion("20270102.qcm", c));
    // The offset of its Area line ties a message in the index to its companion entry.
    for (BwCompanionMessage& m : c.messages)
        if (m.offset == message(1).offset) m.flags |= kBwMessagePrivate;
    ASSERT_TRUE(write_bw_companion("20270102.qcm", c));
    // Subject and privacy as offered.
    keys({keys::Enter, keys::Enter});
    reply_to_message(area(1), message(1));
    EXPECT_NE(file(name('_', 2)).find("Subject: Re: Meeting\r\n Status: Private\r\n"), std::string::npos)
        << file(name('_', 2));
    // The user may still say otherwise; a public message starts as public.
    keys({keys::Enter});
    type("n");
    keys({keys::Enter});
    // The first reply is taken back so that the same message can be answered again.
    unreply(area(1), message(1));
    reply_to_message(area(1), message(1));
    EXPECT_EQ(file(name('_', 2)).find("Status:"), std::string::npos) << file(name('_', 2));
    // Subject, privacy and address are accepted as offered, and a public message offers public.
    keys({keys::Enter, keys::Enter, keys::Enter});
    reply_to_message(area(2), message(2));
    EXPECT_EQ(file(name('_', 3)).find("Status:"), std::string::npos);
}

TEST_F(BwRepliesTest, AFullDiskKeepsEveryReply) {
    reply_file(name('_', 2), "   Area: General\r\n     To: Second User\r\nSubject: x\r\n\r\n" + std::string(5000, 'x') +
                                 "\r\n");
    ASSERT_TRUE(open_mail_file("20270102.qvm"));
    {
        // The limit ends with the block, and the Reply file was written before it, so only packing
        // meets the full disk.
        DiskLimit full(1000);
        pack_replies();
    }
    EXPECT_EQ(boxes.errors(), std::vector<std::string>{"Error writing to file"});
    EXPECT_TRUE(fs::exists(dir().path() + "/" + name('_', 2)));
    EXPECT_FALSE(fs::exists(dir().path() + "/VERT.NEW"));
    EXPECT_EQ(index().replies_total, 1);
    for (const auto& e : fs::directory_iterator(dir().path()))
        EXPECT_EQ(e.path().filename().string().rfind("tavb", 0), std::string::npos) << "no work directory left";
}
