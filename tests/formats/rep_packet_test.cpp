// Pack replies for a Mail file made from a QWK packet: the bytes of the
// REP's message file, the conference map, and failures that keep every
// Reply file.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <utime.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "platform/dos.h"
#include "reader/formats/qwk/qwk_companion.h"
#include "reader/mail/index_builder.h"
#include "reader/replies/packing.h"
#include "reader/shell/configuration.h"
#include "reader/shell/reader.h"
#include "tests/support/box_watch.h"
#include "tests/support/disk_limit.h"
#include "tests/support/mail_builder.h"
#include "tests/support/reader_fixture.h"

using namespace tavrin;
using namespace testing_support;

namespace {

// Appending n spaces before cutting to n gives exactly n characters whether s is shorter or
// longer. A To name of 35 characters padded to 25 becomes "Everybody who reads this ".
std::string pad(const std::string& s, size_t n) { return (s + std::string(n, ' ')).substr(0, n); }

// One message of the REP as the board reads it, spelled out field by field.
std::string record(char status, const std::string& conference, const std::string& to, const std::string& subject,
                   const std::string& reply_to, const std::string& text) {
    std::string body = text;
    // The outer modulo keeps a body that already ends on a 128-byte boundary, or is empty, from
    // gaining a whole block of spaces. "Because." with its line end is 9 bytes, so 119 spaces
    // follow and the count below becomes 2; an empty text leaves the header alone with a count of
    // 1.
    body.append((128 - body.size() % 128) % 128, ' ');
    // Widths up to the 0xE1 mark: 1 + 7 + 8 + 5 + 25 + 25 + 25 + 12 + 8 + 6 + 1 = 123. Two
    // conference bytes and three closing bytes make up the 128. The date and time are fixed
    // because reply_file() stamps its files with that same moment.
    std::string h = std::string(1, status) + pad(conference, 7) + "03-16-90" + "10:05" + pad(to, 25) +
                    pad("First User", 25) + pad(subject, 25) + std::string(12, ' ') + pad(reply_to, 8) +
                    pad(std::to_string(1 + body.size() / 128), 6) + "\xE1";
    int conf = std::stoi(conference);
    // The conference number goes in a second time in binary, low byte first, besides its decimal
    // text at offset 1.
    h += char(conf & 0xFF);
    h += char(conf >> 8);
    // The explicit length is needed because the literal holds NUL bytes; without it the string
    // would end at the first one and be empty.
    h += std::string("\0\0 ", 3);
    EXPECT_EQ(h.size(), 128u);
    return h + body;
}

// The messages of a REP's message file after its first record.
std::vector<std::string> messages_of(const std::string& msg) {
    std::vector<std::string> out;
    // Starts past the first 128-byte record, which holds the board's id and no message.
    size_t at = 128;
    while (at + 128 <= msg.size()) {
        // The six-character count at offset 116 includes the header's own block, so count * 128 is
        // the distance to the next header. std::stoul stops at the padding spaces after the
        // digits.
        size_t records = std::stoul(msg.substr(at + 116, 6));
        out.push_back(msg.substr(at, records * 128));
        at += records * 128;
    }
    // Holds only if the counts add up to the exact length of the file; stray bytes at the end or a
    // count that runs past it fail here.
    EXPECT_EQ(at, msg.size());
    // Sorting frees the tests from the order in which replies are packed. Lists compared with this
    // result must be sorted as well.
    std::sort(out.begin(), out.end());
    return out;
}

// Opens a QWK Mail file of five messages and replaces the archive programs with recording scripts,
// so a test can write Reply files, pack, and look at the message file the archiver was given.
// Boxes on the screen are answered by the watch set in SetUp(), which reads answer and extract at
// the moment a question shows, so a test can change them between steps.
class RepPacketTest : public ReaderTest {
protected:
    BoxWatch boxes{term(), session().screen()};
    std::string log;
    std::string answer = "y";   // to every question
    std::string extract = "n";  // but taking an earlier REP's replies back when the Mail file opens

    void SetUp() override {
        log = dir().path() + "/argv.log";
        // Messages of two conferences interleaved: reply numbers count by
        // area, the board's numbers by place in the file.
        MailBuilder mail;
        // In area order the two General Chat messages are replies 1 and 2 and "Pointers" is reply
        // 3, though "Pointers" is second in the file. A reply "._02" therefore answers "Later",
        // whose board number is the third in c.numbers.
        mail.add({"General Chat", 1, "Second User", "First User", "Meeting", {"Hello."}});
        mail.add({"Programming", 345678, "Third User", "All", "Pointers", {"Why?"}});
        mail.add({"General Chat", 999999, "Fourth User", "All", "Later", {"Bye."}});
        // Areas the board's conference list does not hold.
        mail.add({"Conference 9", 12, "Fifth User", "All", "Lost", {"?"}});
        mail.add({"Old Area", 13, "Sixth User", "All", "Gone", {"!"}});
        std::string text = mail.text();
        // The first eight characters of the built text give way to a header that also carries the
        // QWK mark and the board's id. That id names VERT.MSG and VERT.REP.
        write_file(dir().path() + "/19900315.qvm", "FASTMAIL QWK VERT" + text.substr(8));
        QwkCompanion c;
        c.id = "VERT";
        // The spaces after "Programming" are deliberate test data: a reply whose Area line has no
        // such spaces must still reach conference 5.
        c.conferences = {{0, "Personal"}, {1, "General Chat"}, {5, "Programming   "}};
        // One number for each message, in file order. The first three differ from the numbers in
        // the Mail file (2345678 against 345678), so a packed reply shows which source its number
        // came from.
        c.numbers = {1000001, 2345678, 9999999, 12, 13};
        ASSERT_TRUE(write_qwk_companion("19900315.qcm", c));
        ASSERT_TRUE(open_mail_file("19900315.qvm"));
        archiver(0);
        // The archiver's "Hit any key to continue ..." gets its key.
        boxes.watch = [this] {
            // Keys still waiting mean the box has been answered but has not read them yet; typing
            // again would leave extra keys for the next box.
            if (term().pending() != 0) return;
            if (session().row(24).find("Hit any key") != std::string::npos) term().queue_key(0x011B);
            std::string shown = session().screen().dump();
            if (shown.find("(Y/N)?") != std::string::npos)
                term().queue_text(shown.find("Extract messages from") != std::string::npos ? extract : answer);
        };
    }
    void archiver(int status) {
        // A successful pack deletes VERT.MSG, so the script saves a copy for msg() to read.
        // VERT.REP is created only for status 0, and then as an empty file if none exists: its
        // presence matters here, not its content.
        std::string copy = "cp VERT.MSG '" + dir().path() + "/msg.copy'";
        std::string prog = make_recording_program(dir().path(), "fake-zip", log,
                                                  status == 0 ? copy + " && touch VERT.REP" : copy, status);
        std::strcpy(config().archive_program, prog.c_str());
    }
    // Takes "earlier.msg" out as the REP's message file.
    void unarchiver(int status) {
        // The caller must write "earlier.msg" before anything runs this program, as its content is
        // what appears to come out of the REP.
        std::string prog = make_recording_program(dir().path(), "fake-unzip", dir().path() + "/unzip.log",
                                                  "cp earlier.msg VERT.MSG", status);
        std::strcpy(config().unarchive_program, prog.c_str());
        std::strcpy(config().unarchive_options, "-n");
    }
    // A Reply file written at 10:05 on 16 March 1990, local time.
    void reply_file(const std::string& name, const std::string& text) {
        write_file(dir().path() + "/" + name, text);
        std::tm t{};
        // tm_year counts from 1900 and tm_mon from 0, so 90 and 2 mean March 1990.
        t.tm_year = 90;
        t.tm_mon = 2;
        t.tm_mday = 16;
        t.tm_hour = 10;
        t.tm_min = 5;
        // A negative value lets mktime work out daylight saving itself, so the local time stays
        // 10:05 in whatever zone the test runs.
        t.tm_isdst = -1;
        utimbuf times{std::mktime(&t), std::mktime(&t)};
        utime((dir().path() + "/" + name).c_str(), &times);
    }
    void pack() {
        // Removing the log first makes argv.log mean that the archiver ran during this pack and
        // not an earlier one.
        std::remove(log.c_str());
        pack_replies();
    }
    std::string msg() { return dir().read("msg.copy"); }
    MessageIndex& index() { return reader().mail.index; }
};

// Covers two replies and two new messages in one pack: board numbers, the private status, fields
// too long for the header, and an empty text. Success must also clear the Reply files and the
// counts.
TEST_F(RepPacketTest, RepliesAndNewMessagesInTheBoardsLayout) {
    // The extra blank lines at the end must not reach the board: the expected text has a single
    // line end after "See you.".
    reply_file("20ef6600._02", "   Area: General Chat\r\n     To: Fourth User\r\nSubject: Re: Later\r\n\r\n"
                               "> Bye.\r\n\r\nSee you.\r\n\r\n\r\n");
    reply_file("20ef6600._03", "   Area: Programming\r\n     To: Third User\r\nSubject: Re: Pointers\r\n"
                               " Status: Private\r\n\r\nBecause.\r\n");
    // Both To and Subject exceed their 25-character fields. The header gets the cut forms and the
    // full lines are put at the top of the text, followed by an empty line. NoKill leaves the
    // status character a space, unlike Private, which gives '+'.
    reply_file("20ef6600.@01", "   Area: General Chat\r\n     To: Everybody who reads this area today\r\n"
                               "Subject: A subject far longer than the field\r\n Status: NoKill\r\n\r\nNews.\r\n");
    reply_file("20ef6600.@02", "   Area: Programming\r\n     To: Sysop\r\nSubject: Hi\r\n\r\n");
    // The Mail file was opened in SetUp() before these files existed; opening it again brings them
    // into the index counts checked next.
    ASSERT_TRUE(open_mail_file("19900315.qvm"));
    ASSERT_EQ(index().replies_total, 2);
    ASSERT_EQ(index().new_total, 2);
    pack();

    EXPECT_EQ(read_lines(log), (std::vector<std::string>{config().archive_program, "/m", "VERT.REP", "VERT.MSG"}));
    // The user is told which file to upload, with its whole path.
    EXPECT_EQ(boxes.notices(), std::vector<std::string>{"Replies packed into " + dir().path() +
                                                        "/VERT.REP: upload it to your board"});
    std::string bytes = msg();
    ASSERT_GE(bytes.size(), 128u);
    // The first record is the board's id padded with spaces to a full 128 bytes.
    EXPECT_EQ(bytes.substr(0, 128), pad("VERT", 128));
    const char e3 = '\xE3';
    // Each CR LF of a Reply file becomes a single 0xE3 byte. New messages answer nothing, so their
    // reply number field stays blank.
    std::vector<std::string> expected = {
        record(' ', "1", "Fourth User", "Re: Later", "9999999", std::string("> Bye.") + e3 + e3 + "See you." + e3),
        record('+', "5", "Third User", "Re: Pointers", "2345678", std::string("Because.") + e3),
        record(' ', "1", "Everybody who reads this ", "A subject far longer than", "",
               std::string("To: Everybody who reads this area today") + e3 +
                   "Subject: A subject far longer than the field" + e3 + e3 + "News." + e3),
        record(' ', "5", "Sysop", "Hi", "", ""),
    };
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(messages_of(bytes), expected);

    EXPECT_TRUE(boxes.errors().empty());
    EXPECT_FALSE(dir().exists("VERT.MSG"));
    for (const char* name : {"20ef6600._02", "20ef6600._03", "20ef6600.@01", "20ef6600.@02"})
        EXPECT_FALSE(dir().exists(name)) << name;
    EXPECT_EQ(index().replies_total, 0);
    EXPECT_EQ(index().new_total, 0);
    // Equal lengths show that the packed new message has also left the first area's list, not just
    // the totals.
    EXPECT_EQ(index().areas[0].list_length, index().areas[0].message_count);
}

// One pack mixes three messages for areas missing from the conference list with one that can be
// sent. The good one goes out and loses its file, while the others stay and are reported one by
// one, even two for the same area.
TEST_F(RepPacketTest, AreasNotOnTheBoardAreKeptAndEachReplyNamed) {
    reply_file("20ef6600.@01", "   Area: Old Area\r\n     To: All\r\nSubject: One\r\n\r\nA\r\n");
    reply_file("20ef6600.@02", "   Area: Old Area\r\n     To: All\r\nSubject: Two\r\n\r\nB\r\n");
    reply_file("20ef6600.@03", "   Area: Conference 9\r\n     To: All\r\nSubject: Three\r\n\r\nC\r\n");
    reply_file("20ef6600.@04", "   Area: Programming\r\n     To: All\r\nSubject: Four\r\n\r\nD\r\n");
    ASSERT_TRUE(open_mail_file("19900315.qvm"));
    pack();
    std::vector<std::string> told = boxes.errors();
    std::sort(told.begin(), told.end());
    EXPECT_EQ(told, (std::vector<std::string>{"Area Conference 9 of reply 20ef6600.@03 is not on the board: reply kept",
                                             "Area Old Area of reply 20ef6600.@01 is not on the board: reply kept",
                                             "Area Old Area of reply 20ef6600.@02 is not on the board: reply kept"}));
    ASSERT_EQ(messages_of(msg()).size(), 1u);
    // A space for the status, then "5" padded to seven characters: the message for Programming.
    EXPECT_EQ(messages_of(msg())[0].substr(0, 8), " 5      ");
    EXPECT_FALSE(dir().exists("20ef6600.@04"));
    for (const char* name : {"20ef6600.@01", "20ef6600.@02", "20ef6600.@03"}) EXPECT_TRUE(dir().exists(name)) << name;
    EXPECT_EQ(index().new_total, 3) << "the kept messages still count";

    // Nothing left for the board: the archiver does not run.
    boxes.clear();
    dos::remove_file("msg.copy");
    pack();
    // The same three messages are refused again, so there is nothing to send. pack() removed the
    // old log, so its absence proves that the archiver was not started.
    EXPECT_EQ(boxes.errors().size(), 3u);
    EXPECT_FALSE(dir().exists("argv.log"));
    EXPECT_FALSE(dir().exists("VERT.MSG"));
}

// Two conferences of one name, as Unpack names their areas; replies whose
// Reply files begin with blank lines, name their area in another letter
// case, or hold the board's line end.
TEST_F(RepPacketTest, EachReplyGoesToItsOwnConference) {
    // This Mail file and its companion replace those from SetUp(); they take effect at
    // open_mail_file() below.
    MailBuilder mail;
    mail.add({"General", 1, "Second User", "All", "First", {"In the first."}});
    mail.add({"GENERAL (2)", 2, "Third User", "All", "Second", {"In the second."}});
    write_file(dir().path() + "/19900315.qvm", "FASTMAIL QWK VERT" + mail.text().substr(8));
    QwkCompanion c;
    c.id = "VERT";
    // The names differ only in letter case. The area "GENERAL (2)" stands for the second of them,
    // conference 2.
    c.conferences = {{1, "General"}, {2, "GENERAL"}};
    c.numbers = {1, 2};
    ASSERT_TRUE(write_qwk_companion("19900315.qcm", c));
    // The Area lines of replies do not decide: the message answered does.
    reply_file("20ef6600._01", "\r\n\r\n   Area: GENERAL (2)\r\n     To: Second User\r\nSubject: Re: First\r\n\r\n"
                               "\r\nOne.\r\n");
    reply_file("20ef6600._02", "   Area: General\r\n     To: Third User\r\nSubject: Re: Second\r\n\r\nTwo.\r\n");
    // A new message answers nothing, so here the Area line does decide, and "general (2)" must
    // match in spite of its case. Its text holds two 0xE3 characters, which would read as line
    // ends on the board and so are sent as "?".
    reply_file("20ef6600.@01", "\r\n   Area: general (2)\r\n     To: All\r\nSubject: New\r\n\r\nPi \xE3 r\xE3\r\n");
    reply_file("20ef6600.@02", " \r\n\r\n   Area: General\r\n     To: All\r\nSubject: Pi is \xE3\r\n\r\nFour.\r\n");
    ASSERT_TRUE(open_mail_file("19900315.qvm"));
    ASSERT_EQ(index().area_count, 2);
    pack();
    // Two from the text of "New" and one from the subject "Pi is": the count covers the whole
    // pack, subjects included, in a single warning.
    EXPECT_EQ(boxes.errors(), std::vector<std::string>{"Warning: 3 characters \xE3 were sent as ?"});
    const char e3 = '\xE3';
    std::vector<std::string> expected = {
        record(' ', "1", "Second User", "Re: First", "1", std::string(1, e3) + "One." + e3),
        record(' ', "2", "Third User", "Re: Second", "2", std::string("Two.") + e3),
        record(' ', "2", "All", "New", "", std::string("Pi ? r?") + e3),
        record(' ', "1", "All", "Pi is ?", "", std::string("Four.") + e3),
    };
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(messages_of(msg()), expected);

    boxes.clear();
    // The first pack left a VERT.REP, so this one asks whether to keep its replies. With "n" no
    // unarchiver is needed, and the test sets none up.
    answer = "n";  // to keeping the first pack's replies
    reply_file("20ef6600.@03", "   Area: General\r\n     To: All\r\nSubject: One pi\r\n\r\n\xE3\r\n");
    pack();
    // A count of one takes the singular wording.
    EXPECT_EQ(boxes.errors(), std::vector<std::string>{"Warning: 1 character \xE3 was sent as ?"});
}

// The messages of a REP with their written date and time blanked.
std::vector<std::string> undated(std::vector<std::string> messages) {
    // Offset 8 is where the 8-character date and 5-character time begin, 13 in all. Reply files
    // that were taken back carry a new time, so two packs of the same messages differ there.
    for (std::string& m : messages) m.replace(8, 13, 13, ' ');
    // Blanking the dates can change the order messages_of() left, so the list is sorted again
    // before it is compared.
    std::sort(messages.begin(), messages.end());
    return messages;
}

// Packs four messages, takes them back from the REP on opening the Mail file, and packs them again
// to show that nothing is lost on the way. The last part repeats the extraction with a newer reply
// in the way of one of them.
TEST_F(RepPacketTest, RepliesOfAnEarlierRepComeBackAsReplyFiles) {
    reply_file("20ef6600._02", "   Area: General Chat\r\n     To: Fourth User\r\nSubject: Re: Later\r\n\r\n"
                               "> Bye.\r\n\r\nSee you.\r\n");
    reply_file("20ef6600._03", "   Area: Programming\r\n     To: Third User\r\nSubject: Re: Pointers\r\n"
                               " Status: Private\r\n\r\nBecause.\r\n");
    reply_file("20ef6600.@01", "   Area: General Chat\r\n     To: Everybody who reads this area today\r\n"
                               "Subject: A subject far longer than the field\r\n\r\nNews.\r\n");
    reply_file("20ef6600.@02", "   Area: Programming\r\n     To: Sysop\r\nSubject: Hi\r\n\r\n");
    ASSERT_TRUE(open_mail_file("19900315.qvm"));
    pack();
    const std::string packed = msg();
    ASSERT_EQ(messages_of(packed).size(), 4u);
    // Makes the unarchiver hand back exactly what was packed, with no real archive involved.
    dir().write("earlier.msg", packed);
    unarchiver(0);

    extract = "y";
    // A REP written before the Mail file holds an earlier packet's replies: not offered.
    utimbuf long_ago{100000, 100000};
    utime((dir().path() + "/VERT.REP").c_str(), &long_ago);
    ASSERT_TRUE(open_mail_file("19900315.qvm"));
    EXPECT_TRUE(boxes.questions().empty());
    EXPECT_TRUE(dir().exists("VERT.REP"));
    // A null time sets the file to now, which makes the REP recent enough to be offered.
    utime((dir().path() + "/VERT.REP").c_str(), nullptr);
    ASSERT_TRUE(open_mail_file("19900315.qvm"));
    EXPECT_EQ(boxes.questions(), std::vector<std::string>{"Extract messages from VERT.REP (Y/N)?"});
    EXPECT_TRUE(boxes.errors().empty());
    EXPECT_FALSE(dir().exists("VERT.REP")) << "its messages are Reply files again";
    EXPECT_FALSE(dir().exists("VERT.$MS"));
    // Compared byte for byte: line ends are CR LF again, and in the next file the '+' status has
    // turned back into a "Status: Private" line.
    EXPECT_EQ(dir().read("20ef6600._02"), "   Area: General Chat\r\n     To: Fourth User\r\nSubject: Re: Later\r\n\r\n"
                                          "> Bye.\r\n\r\nSee you.\r\n");
    EXPECT_EQ(dir().read("20ef6600._03"), "   Area: Programming\r\n     To: Third User\r\nSubject: Re: Pointers\r\n"
                                          " Status: Private\r\n\r\nBecause.\r\n");
    // New messages are numbered in the REP's order.
    std::vector<std::string> own = {dir().read("20ef6600.@01"), dir().read("20ef6600.@02")};
    std::sort(own.begin(), own.end());
    EXPECT_EQ(own, (std::vector<std::string>{"   Area: General Chat\r\n     To: Everybody who reads this area today\r\n"
                                             "Subject: A subject far longer than the field\r\n\r\nNews.\r\n",
                                             "   Area: Programming\r\n     To: Sysop\r\nSubject: Hi\r\n\r\n"}));
    EXPECT_EQ(index().replies_total, 2);
    EXPECT_EQ(index().new_total, 2);

    // Packed again, the board gets the same messages.
    pack();
    EXPECT_EQ(undated(messages_of(msg())), undated(messages_of(packed)));

    // A reply written since for the same message is the user's: the REP stays.
    dir().write("earlier.msg", packed);
    // Known content instead of an empty file, so that the check below can tell a kept REP from one
    // that was written anew.
    dir().write("VERT.REP", "the packet");
    dir().write("20ef6600._02", "   Area: General Chat\r\n     To: Fourth User\r\nSubject: Re: Later\r\n\r\nNewer.\r\n");
    boxes.clear();
    ASSERT_TRUE(open_mail_file("19900315.qvm"));
    EXPECT_EQ(boxes.errors(), std::vector<std::string>{"Not every reply of VERT.REP was taken back: it is kept"});
    EXPECT_EQ(dir().read("VERT.REP"), "the packet");
    EXPECT_NE(dir().read("20ef6600._02").find("Newer."), std::string::npos);
    // One reply in the way does not stop the others: this file was deleted by the last pack and
    // exists again.
    EXPECT_TRUE(dir().exists("20ef6600._03"));
}

// A Reply file that cannot be written whole must be removed again, and the REP must survive
// because it still holds the message.
TEST_F(RepPacketTest, ADiskFullWhileTakingRepliesBackKeepsTheRep) {
    // The 300-character line makes the reply larger than the limit of 200 set below.
    reply_file("20ef6600.@01", "   Area: General Chat\r\n     To: All\r\nSubject: One\r\n\r\n" + std::string(300, 'x') +
                                   "\r\n");
    pack();
    dir().write("earlier.msg", msg());
    dir().write("VERT.REP", "the packet");
    // The stand-in unarchiver has room; the Reply file does not.
    std::string prog = make_recording_program(dir().path(), "fake-unzip", dir().path() + "/unzip.log",
                                              "ulimit -f unlimited; cp earlier.msg VERT.MSG", 0);
    std::strcpy(config().unarchive_program, prog.c_str());
    extract = "y";
    boxes.clear();
    {
        // The limit lasts for this block alone, so the checks after it run without it.
        DiskLimit full(200);
        ASSERT_TRUE(open_mail_file("19900315.qvm"));
    }
    EXPECT_EQ(boxes.errors(), (std::vector<std::string>{"Error writing to file",
                                                        "Not every reply of VERT.REP was taken back: it is kept"}));
    EXPECT_EQ(dir().read("VERT.REP"), "the packet");
    EXPECT_FALSE(dir().exists("20ef6600.@01")) << "no part of a reply";
    EXPECT_FALSE(dir().exists("VERT.$MS"));
}

// Follows one REP through successive packs: kept and added to, replaced, and finally impossible to
// take apart.
TEST_F(RepPacketTest, AnEarlierRepKeepsItsMessagesWhenAsked) {
    reply_file("20ef6600.@01", "   Area: General Chat\r\n     To: All\r\nSubject: One\r\n\r\nFirst.\r\n");
    pack();
    const std::string first = msg();
    ASSERT_EQ(messages_of(first).size(), 1u);
    ASSERT_TRUE(boxes.questions().empty()) << "no REP to keep yet";
    dir().write("earlier.msg", first);
    unarchiver(0);

    reply_file("20ef6600.@02", "   Area: Programming\r\n     To: All\r\nSubject: Two\r\n\r\nSecond.\r\n");
    // extract is still "n", so VERT.REP is left alone here and pack() has an earlier REP to ask
    // about.
    ASSERT_TRUE(open_mail_file("19900315.qvm"));
    ASSERT_EQ(boxes.questions(), std::vector<std::string>{"Extract messages from VERT.REP (Y/N)?"});
    boxes.clear();
    pack();
    ASSERT_EQ(boxes.questions().size(), 1u);
    EXPECT_NE(boxes.questions()[0].find("Keep the replies already in VERT.REP"), std::string::npos);
    EXPECT_EQ(read_lines(dir().path() + "/unzip.log"),
              (std::vector<std::string>{config().unarchive_program, "-n", "VERT.REP", "VERT.MSG"}));
    const std::string both = msg();
    // The comparison includes the id record, so the old message file is carried over unchanged and
    // the new message is appended.
    EXPECT_EQ(both.substr(0, first.size()), first) << "the earlier messages come first";
    ASSERT_EQ(messages_of(both).size(), 2u);
    EXPECT_FALSE(dir().exists("VERT.$MS"));

    // Answered no, the new REP holds the new message alone.
    answer = "n";
    reply_file("20ef6600.@03", "   Area: Programming\r\n     To: All\r\nSubject: Three\r\n\r\nThird.\r\n");
    ASSERT_TRUE(open_mail_file("19900315.qvm"));
    pack();
    ASSERT_EQ(messages_of(msg()).size(), 1u);
    EXPECT_NE(msg().find("Third."), std::string::npos);

    // An earlier REP that cannot be taken out stops the pack and keeps the Reply file.
    answer = "y";
    // The damaged files are made from good ones. "both" is 128 + 256 + 256 = 640 bytes; without
    // its last 128, the second message claims two blocks and has one. The count of the first
    // message lies at 128 + 116 = 244 and ends before 250, and its replacements are also six
    // characters, so nothing else moves. "2x" must be refused although a lenient number parser
    // would read it as 2.
    struct Case {
        const char* what;
        int status;
        std::string earlier;
    } cases[] = {
        {"unarchiver fails", 1, first},
        {"message cut short", 0, both.substr(0, both.size() - 128)},
        {"count not a number", 0, first.substr(0, 128 + 116) + "xx    " + first.substr(128 + 122)},
        {"count with a mark after it", 0, first.substr(0, 128 + 116) + "2x    " + first.substr(128 + 122)},
    };
    reply_file("20ef6600.@04", "   Area: Programming\r\n     To: All\r\nSubject: Four\r\n\r\nFourth.\r\n");
    ASSERT_TRUE(open_mail_file("19900315.qvm"));
    for (const Case& c : cases) {
        boxes.clear();
        dir().write("earlier.msg", c.earlier);
        unarchiver(c.status);
        // The copy from the pack before must go first, or its presence would look like a new run
        // of the archiver.
        dos::remove_file("msg.copy");
        pack();
        EXPECT_EQ(boxes.errors(), std::vector<std::string>{"Unpack failed"}) << c.what;
        EXPECT_FALSE(dir().exists("msg.copy")) << c.what << ": the archiver never ran";
        EXPECT_TRUE(dir().exists("20ef6600.@04")) << c.what;
        EXPECT_FALSE(dir().exists("VERT.MSG")) << c.what;
        EXPECT_FALSE(dir().exists("VERT.$MS")) << c.what;
    }
}

// Goes through failures of the archiver, the disk and the Mail file's header in turn. The same two
// Reply files stay throughout, so the checks at the end cover all the failures together.
TEST_F(RepPacketTest, FailuresKeepEveryReplyFile) {
    const std::string reply = "   Area: General Chat\r\n     To: Second User\r\nSubject: Re: Meeting\r\n\r\nYes.\r\n";
    reply_file("20ef6600._01", reply);
    // 200000 characters put the message file far above the 64 KiB limit used below, while the
    // Reply file itself is written before that limit exists.
    reply_file("20ef6600.@01", "   Area: Programming\r\n     To: All\r\nSubject: New\r\n\r\n" + std::string(200000, 'x'));
    ASSERT_TRUE(open_mail_file("19900315.qvm"));

    archiver(1);
    pack();
    EXPECT_EQ(boxes.errors(), std::vector<std::string>{"Non-zero exit status returned"});
    EXPECT_TRUE(dir().exists("argv.log"));
    // The message file is a work file and goes even when the archiver fails; the Reply files still
    // hold the text.
    EXPECT_FALSE(dir().exists("VERT.MSG"));

    // A disk that fills up while the message file is written: the archiver never runs.
    archiver(0);
    boxes.clear();
    rlimit saved;
    getrlimit(RLIMIT_FSIZE, &saved);
    // By default SIGXFSZ ends the process when a write passes the limit. Ignored, it lets the
    // write fail with an error that the packing code can report.
    auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    // Only the soft limit is lowered; the hard limit stays, so the process may raise it again
    // afterwards.
    small.rlim_cur = 64 * 1024;
    setrlimit(RLIMIT_FSIZE, &small);
    pack();
    // Restored before the checks, so that the rest of the test can write files of normal size.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, old_handler);
    EXPECT_EQ(boxes.errors(), std::vector<std::string>{"Error writing to file"});
    EXPECT_FALSE(dir().exists("argv.log"));
    EXPECT_FALSE(dir().exists("VERT.MSG"));

    // Without its companion file, or with an id that is no DOS name, nothing is packed.
    struct Case {
        const char* first_line;
        bool companion;
        const char* error;
    } cases[] = {
        {"FASTMAIL QWK VERT", false, "Cannot open 19900315.qcm"},
        {"FASTMAIL QWK ..\\VERT", true, "Mail file has bad header"},
        {"FASTMAIL QWK", true, "Mail file has bad header"},
        {"FASTMAIL QWK TOOLONGID", true, "Mail file has bad header"},
    };
    const std::string mail = dir().read("19900315.qvm");
    const std::string companion = dir().read("19900315.qcm");
    for (const Case& c : cases) {
        boxes.clear();
        // Replaces everything before the first CR, so the messages stay the same and only the
        // header line varies.
        dir().write("19900315.qvm", c.first_line + mail.substr(mail.find('\r')));
        // Written back for the later cases because the first one removes it; otherwise they would
        // fail on the missing companion and never reach the header.
        if (c.companion) dir().write("19900315.qcm", companion);
        else dos::remove_file("19900315.qcm");
        // Opening succeeds even with a bad header line or no companion; the error appears only
        // when replies are packed.
        ASSERT_TRUE(open_mail_file("19900315.qvm"));
        pack();
        EXPECT_EQ(boxes.errors(), std::vector<std::string>{c.error}) << c.first_line;
        EXPECT_FALSE(dir().exists("argv.log")) << c.first_line;
    }
    EXPECT_TRUE(dir().exists("20ef6600._01"));
    EXPECT_TRUE(dir().exists("20ef6600.@01"));
    EXPECT_EQ(index().replies_total, 1);
    EXPECT_EQ(index().new_total, 1);
}

}  // namespace
