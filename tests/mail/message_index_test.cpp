// The Message index: building, areas, the String pool, own new messages,
// the reply packet offer, bad files, and every allocation failure through a
// small index budget.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/keys.h"
#include "platform/memory_budget.h"
#include "reader/mail/index_builder.h"
#include "reader/mail/mail_format.h"
#include "reader/mail/string_pool.h"
#include "reader/shell/configuration.h"
#include "reader/shell/reader.h"
#include "tests/support/box_watch.h"
#include "tests/support/mail_builder.h"
#include "tests/support/reader_fixture.h"

using namespace tavrin;
using namespace testing_support;

namespace {

// Opens small mail files through open_mail_file and inspects the index it leaves in reader().mail,
// together with the boxes shown on the way. Reply packets, replies and own new messages are placed
// as files beside the mail file, and answers to questions are queued as keys before the call that
// asks. The low-memory tests mostly build once to learn the size of the index, lower the budget
// limit and open again. The index then keeps its counts without message lists, and
// load_area_messages reads one area's list on demand.
const std::string kSep = std::string(35, ' ') + "*---**---*";
const std::string kHeader = "FASTMAIL\r\nDownloaded 03/15/1990 - 14:30:24\r\nFrom 123/456\r\nFor First User\r\n";

std::string block(const std::string& area, int number, const std::string& from = "Sender",
                  const std::string& subject = "Subject") {
    // The block begins with an empty line, so its Area line, where the message's offset points,
    // lies 2 bytes further on. The offset checks below add this 2.
    return "\r\n   Area: " + area + "\r\n Msg No: " + std::to_string(number) + "      03/14/90\r\n   From: " + from +
           "\r\n     To: All\r\nSubject: " + subject + "\r\n\r\nText.\r\n" + kSep + "\r\n";
}

// n messages of one area, each with its own subject.
std::string area_run(const std::string& area, int n, int first = 1) {
    std::string t;
    // The differing subjects make the string pool grow with the number of messages, unlike in
    // uniform_run.
    for (int i = 0; i < n; ++i) t += block(area, first + i, "Sender", area + " subject " + std::to_string(first + i));
    return t;
}

// n messages of one area sharing their texts, so that message lists make
// most of the index.
std::string uniform_run(const std::string& area, int n, int first = 1) {
    std::string t;
    for (int i = 0; i < n; ++i) t += block(area, first + i, "Sender", area + " subject");
    return t;
}

class IndexTest : public ReaderTest {
protected:
    // Collects the error and question boxes, so that a test can check their exact texts and that
    // no others came up.
    BoxWatch boxes{term(), session().screen()};
    MailState& mail() { return reader().mail; }
    MessageIndex& index() { return reader().mail.index; }
    // The table is looked up on each call, because opening another file replaces it and a
    // reference kept from before could outlive it.
    AreaRecord& area(int i) { return index().areas[i]; }

    // The default name is relied on by tests that check which file is open or that rewrite the
    // open file.
    bool open(const std::string& bytes, const char* name = "19900315.qvm") {
        write_file(dir().path() + "/" + name, bytes);
        return open_mail_file(name);
    }
};

TEST_F(IndexTest, ExampleMailFileGivesOneAreaWithItsMessage) {
    MailBuilder builder;
    builder.add({"General", 17, "Second User", "First User", "Meeting", {"Text of the message."}});
    ASSERT_TRUE(open(builder.text()));
    ASSERT_EQ(index().area_count, 1);
    EXPECT_STREQ(area(0).name, "General");
    // The three counts agree only in a plain case like this. list_length also takes in own new
    // messages, and unread_count falls as messages are read.
    EXPECT_EQ(area(0).message_count, 1);
    EXPECT_EQ(area(0).unread_count, 1);
    EXPECT_EQ(area(0).list_length, 1);
    EXPECT_EQ(area(0).first_offset, 76);
    const MessageRecord& m = area(0).messages[0];
    EXPECT_EQ(m.number, 17);
    EXPECT_EQ(m.date, 8430);
    EXPECT_STREQ(m.from, "Second User");
    EXPECT_STREQ(m.subject, "Meeting");
    EXPECT_EQ(m.flags, kToUser);
    EXPECT_EQ(m.line_count, 7u);
    EXPECT_TRUE(mail().mail_file);
    EXPECT_TRUE(boxes.errors().empty());
}

TEST_F(IndexTest, AlternatingAreasGiveTwoAreasInOrderOfFirstAppearance) {
    std::string text = kHeader + block("Beta", 1) + block("Alpha", 2) + block("Beta", 3) + block("Alpha", 4) +
                       block("Beta", 5);
    ASSERT_TRUE(open(text));
    ASSERT_EQ(index().area_count, 2);
    EXPECT_STREQ(area(0).name, "Beta");
    EXPECT_STREQ(area(1).name, "Alpha");
    ASSERT_EQ(area(0).list_length, 3);
    ASSERT_EQ(area(1).list_length, 2);
    EXPECT_EQ(area(0).messages[0].number, 1);
    EXPECT_EQ(area(0).messages[1].number, 3);
    EXPECT_EQ(area(0).messages[2].number, 5);
    EXPECT_EQ(area(1).messages[0].number, 2);
    EXPECT_EQ(area(1).messages[1].number, 4);
    EXPECT_EQ(area(0).first_offset, int64_t(kHeader.size() + 2));
    // Alpha first appears after one whole Beta block, so its offset is the header, that block and
    // the 2 bytes of the empty line.
    EXPECT_EQ(area(1).first_offset, int64_t(kHeader.size() + block("Beta", 1).size() + 2));
    EXPECT_EQ(area(0).first_offset, area(0).messages[0].offset);
    EXPECT_EQ(area(1).first_offset, area(1).messages[0].offset);
}

TEST_F(IndexTest, AreaNamesDifferingInCaseAreTwoAreas) {
    ASSERT_TRUE(open(kHeader + block("General", 1) + block("GENERAL", 2) + block("General", 3)));
    ASSERT_EQ(index().area_count, 2);
    EXPECT_EQ(area(0).message_count, 2);
    EXPECT_EQ(area(1).message_count, 1);
}

TEST_F(IndexTest, SameTextsArePooledOnce) {
    ASSERT_TRUE(open(kHeader + block("A", 1, "Ann Smith", "Hello") + block("A", 2, "Bob Jones", "Re: Hello") +
                     block("A", 3, "Ann Smith", "Hello")));
    const MessageRecord* m = area(0).messages;
    // The pointers are compared, not the characters: equal texts must share one pooled copy,
    // whichever message they came from.
    EXPECT_EQ(m[0].from, m[2].from);
    EXPECT_EQ(m[0].subject, m[2].subject);
    EXPECT_EQ(m[0].to, m[1].to);
    EXPECT_NE(m[0].from, m[1].from);
    // Ann Smith, Bob Jones, All, Hello, Re: Hello.
    EXPECT_EQ(pooled_text_count(), 5u);
}

TEST_F(IndexTest, ManyDifferentTextsStayFindable) {
    // Enough texts to grow the pool's lookup table several times.
    std::string text = kHeader;
    for (int i = 0; i < 3000; ++i) text += block("A", i, "Sender " + std::to_string(i % 700), "Topic " + std::to_string(i));
    ASSERT_TRUE(open(text));
    ASSERT_EQ(area(0).message_count, 3000);
    // 700 senders, 3000 subjects and the To text "All", which the messages share, make 3701 texts.
    EXPECT_EQ(pooled_text_count(), 700u + 3000u + 1u);
    for (int i = 0; i < 3000; ++i) {
        const MessageRecord& m = area(0).messages[i];
        // Asking for a text that is already pooled must give back the same pointer. An entry lost
        // while the table grew would be stored a second time and fail here.
        ASSERT_EQ(m.from, pool_string(("Sender " + std::to_string(i % 700)).c_str())) << i;
        ASSERT_STREQ(m.subject, ("Topic " + std::to_string(i)).c_str());
    }
}

TEST_F(IndexTest, FirstBlockWithoutAreaLineIsTheSameAreaAfterAnotherFile) {
    ASSERT_TRUE(open(kHeader + block("Tech", 1), "other.qvm"));
    // The first block names no area and must get the empty name. "Tech", left from the file opened
    // before, must not reach this index.
    ASSERT_TRUE(open(kHeader + "\r\nSubject: Nameless\r\n" + kSep + "\r\n" + block("A", 2)));
    ASSERT_EQ(index().area_count, 2);
    EXPECT_STREQ(area(0).name, "");
    EXPECT_STREQ(area(0).messages[0].subject, "Nameless");
}

TEST_F(IndexTest, BlockWithoutLabelEndsTheIndex) {
    // The middle block has text but no label, which ends the reading, so area B after it is not
    // indexed.
    std::string text = kHeader + block("A", 1) + "\r\nJust some text.\r\n" + kSep + "\r\n" + block("B", 2);
    ASSERT_TRUE(open(text));
    ASSERT_EQ(index().area_count, 1);
    EXPECT_EQ(area(0).message_count, 1);
}

TEST_F(IndexTest, BadHeaderLeavesNoIndexAndKeepsTheFileOpen) {
    ASSERT_TRUE(open(kHeader + block("A", 1)));
    // substr(10) drops the first line, FASTMAIL with its CR LF, and the lower-case mark takes its
    // place. The rest of the file is good, so the mark alone causes the refusal.
    EXPECT_FALSE(open("fastmail\r\n" + kHeader.substr(10) + block("A", 1), "bad.qvm"));
    EXPECT_EQ(boxes.errors(), std::vector<std::string>{"Mail file has bad header"});
    // -1 stands for no index at all. A file with a good header and no messages gives 0 instead.
    EXPECT_EQ(index().area_count, -1);
    EXPECT_EQ(index().areas, nullptr);
    ASSERT_TRUE(mail().mail_file);
    EXPECT_EQ(mail().mail_file->name(), "bad.qvm");
}

TEST_F(IndexTest, MissingFileKeepsThePreviousIndex) {
    ASSERT_TRUE(open(kHeader + block("A", 1) + block("B", 2)));
    // A file that cannot be opened leaves both the index and the open file as they were, whereas
    // one with a bad header replaces the file and drops the index.
    EXPECT_FALSE(open_mail_file("missing.qvm"));
    EXPECT_EQ(boxes.errors(), std::vector<std::string>{"Cannot open missing.qvm"});
    EXPECT_EQ(index().area_count, 2);
    EXPECT_EQ(mail().mail_file->name(), "19900315.qvm");
    // A null name is simply refused.
    EXPECT_FALSE(open_mail_file(nullptr));
}

TEST_F(IndexTest, AnyFileEndsInADefinedOutcome) {
    struct Case {
        const char* what;
        std::string bytes;
        bool opens;
        // A row with -1 leaves the area count unchecked. Binary bytes after a good header open
        // without an error, but the test does not fix how many areas they give.
        int areas;
    };
    std::string binary;
    // 7919 is odd, so the low byte runs through all 256 values, zeros and line ends among them,
    // and the bytes are the same in each run.
    for (int i = 0; i < 100000; ++i) binary += char((i * 7919) % 256);
    Case cases[] = {
        {"empty", "", false, -1},
        {"binary", binary, false, -1},
        {"binary after a good header", kHeader + binary, true, -1},
        {"zero bytes", std::string(5000, '\0'), false, -1},
        {"header cut short", kHeader.substr(0, 30), false, -1},
        {"header only", kHeader, true, 0},
        {"no separator at all", kHeader + "   Area: A\r\nSubject: x\r\nbody\r\nbody\r\n", true, 1},
        {"zero bytes inside a block", kHeader + "   Area: A\r\n" + std::string(3000, '\0') + "\r\nSubject: x\r\n", true, 1},
        {"only separators", kHeader + kSep + "\r\n" + kSep + "\r\n", true, 0},
    };
    for (const Case& c : cases) {
        // The rows must not see each other's index, so each one starts from a fresh reader and an
        // empty list of boxes.
        reset_reader();
        boxes.clear();
        EXPECT_EQ(open(c.bytes), c.opens) << c.what;
        if (c.areas >= 0) {
            EXPECT_EQ(index().area_count, c.areas) << c.what;
        }
        if (!c.opens) {
            EXPECT_EQ(boxes.errors(), std::vector<std::string>{"Mail file has bad header"}) << c.what;
        }
        EXPECT_EQ(term().pending(), 0u) << c.what;
        term().clear_keys();
    }
}

TEST_F(IndexTest, HugeSingleLineIsReadInPiecesWithinTheBudget) {
    // 24 MB without a line end: pieces of 199 characters, one message.
    std::string text = kHeader + "   Area: A\r\n" + std::string(24u << 20, 'x');
    // The text is more than 24 times this limit, so the build passes only if it does not hold the
    // line as a whole. The peak is reset right before the open so that it covers this build alone.
    platform::set_budget_limit(1 << 20);
    platform::reset_budget_peak();
    ASSERT_TRUE(open(text));
    ASSERT_EQ(index().area_count, 1);
    // The 25165824 characters give 126461 full pieces and one of 85. Adding 198 before the
    // division rounds up to 126462, and the Area line makes 126463.
    EXPECT_EQ(area(0).messages[0].line_count, 1u + ((24u << 20) + 198) / 199);
    EXPECT_LT(platform::budget_peak(), 1u << 20);

    // The same without a label: nothing to index.
    reset_reader();
    ASSERT_TRUE(open(kHeader + std::string(24u << 20, 'y')));
    EXPECT_EQ(index().area_count, 0);
}

TEST_F(IndexTest, ReplyPacketIsOfferedAndItsUnarchiverRun) {
    std::string log = dir().path() + "/argv.log";
    std::string unzip = make_recording_program(dir().path(), "fake-unzip", log);
    std::strcpy(config().unarchive_program, unzip.c_str());
    std::strcpy(config().unarchive_options, "-n -q");
    write_file(dir().path() + "/fastrply.zip", "PK");

    // No: nothing runs.
    term().queue_key(keys::key_of_char('n'));
    ASSERT_TRUE(open(kHeader + block("A", 1)));
    EXPECT_EQ(boxes.questions(), std::vector<std::string>{"Extract messages from FASTRPLY archive (Y/N)?"});
    EXPECT_TRUE(read_lines(log).empty());

    // Yes: the unarchiver gets the packet and the pattern of this packet's Reply files.
    term().queue_keys({keys::key_of_char('y'), keys::Enter});
    ASSERT_TRUE(open(kHeader + block("A", 1)));
    // The options are split at the blank into separate arguments. The pattern starts with the
    // packet id worked out from kHeader, so files of another packet are not asked for.
    EXPECT_EQ(read_lines(log), (std::vector<std::string>{unzip, "-n", "-q", "fastrply.zip", "20ef6600.*"}));
    EXPECT_EQ(index().area_count, 1);
    EXPECT_TRUE(boxes.errors().empty());
}

TEST_F(IndexTest, FailingUnarchiverIsReportedAndTheBuildGoesOn) {
    std::string unzip = make_recording_program(dir().path(), "fake-unzip", dir().path() + "/argv.log", "", 3);
    std::strcpy(config().unarchive_program, unzip.c_str());
    write_file(dir().path() + "/fastrply.zip", "PK");
    term().queue_keys({keys::Enter, keys::Enter});  // yes, and the pause after the run
    ASSERT_TRUE(open(kHeader + block("A", 1) + block("B", 2)));
    EXPECT_EQ(boxes.errors(), std::vector<std::string>{"Unpack failed"});
    // A failed unpacking costs one error box and nothing more: open still succeeds and both areas
    // are indexed.
    EXPECT_EQ(index().area_count, 2);
}

TEST_F(IndexTest, OwnNewMessagesComeAfterTheReceivedOnes) {
    // A file of an own message is named after the packet id, with @ and its number as the
    // extension. It has neither packet header nor separator. The file beginning 0badbeef belongs
    // to another packet and must be left out.
    write_file(dir().path() + "/20ef6600.@03", "   Area: B\r\n     To: All\r\nSubject: Mine\r\n\r\nMy text.\r\n");
    write_file(dir().path() + "/20ef6600.@01", "   Area: B\r\n     To: First User\r\nSubject: Note to self\r\n\r\n");
    write_file(dir().path() + "/0badbeef.@02", "   Area: B\r\nSubject: Another packet's\r\n");
    ASSERT_TRUE(open(kHeader + block("A", 1) + block("B", 2) + block("B", 3)));
    // message_count stays at the 2 received messages, while list_length is 4 with the own ones
    // appended.
    ASSERT_EQ(area(1).message_count, 2);
    ASSERT_EQ(area(1).list_length, 4);
    EXPECT_EQ(area(0).list_length, 1);
    EXPECT_EQ(index().new_total, 2);
    // This is the highest number found and not a count: the files are 1 and 3, with no 2 between
    // them.
    EXPECT_EQ(index().highest_new, 3);
    // The two own messages may come in either order, so the checks go by number and not by
    // position.
    for (int i : {2, 3}) {
        const MessageRecord& m = area(1).messages[i];
        EXPECT_TRUE(m.flags & kOwnNew);
        // The files have no From line and no date. The sender is the user of the packet, and the
        // date is that of the download.
        EXPECT_STREQ(m.from, "First User");
        EXPECT_EQ(m.date, index().download_date);
        EXPECT_TRUE(m.number == 1 || m.number == 3);
        if (m.number == 3) {
            EXPECT_STREQ(m.subject, "Mine");
            EXPECT_EQ(m.line_count, 5u);
            EXPECT_FALSE(m.flags & kToUser);
        } else {
            EXPECT_TRUE(m.flags & kToUser);
        }
    }
    // Only the two received messages are unread; own messages do not count.
    EXPECT_EQ(area(1).unread_count, 2);
}

TEST_F(IndexTest, OwnNewMessageOfAnUnknownAreaIsWarnedAboutAndSkipped) {
    write_file(dir().path() + "/20ef6600.@01", "   Area: Nowhere\r\nSubject: Lost\r\n");
    ASSERT_TRUE(open(kHeader + block("A", 1)));
    EXPECT_EQ(boxes.errors(), std::vector<std::string>{"Warning: unknown area in message"});
    EXPECT_EQ(index().new_total, 0);
    EXPECT_EQ(area(0).list_length, 1);
    // Its number stays taken, so that the next Add does not write over it.
    EXPECT_EQ(index().highest_new, 1);
}

TEST_F(IndexTest, OwnNewMessageWithoutHeaderIsWarnedAboutAndStillTaken) {
    write_file(dir().path() + "/20ef6600.@05", "No header lines here.\r\n");
    ASSERT_TRUE(open(kHeader + block("A", 1)));
    EXPECT_EQ(boxes.errors(), std::vector<std::string>{"Warning: bad header in message"});
    // It goes with the area read last, as its header would have said.
    EXPECT_EQ(index().new_total, 1);
    ASSERT_EQ(area(0).list_length, 2);
    // The number comes from the file name, so it is known even when the text holds no labels.
    EXPECT_EQ(area(0).messages[1].number, 5);
    EXPECT_STREQ(area(0).messages[1].subject, "<none>");
    EXPECT_EQ(area(0).messages[1].line_count, 1u);
}

TEST_F(IndexTest, FreeingTheIndexGivesBackAllItsMemory) {
    // Measured before the open, so that whatever the fixture already holds does not count as a
    // leak.
    uint64_t before = platform::budget_in_use();
    ASSERT_TRUE(open(kHeader + area_run("A", 50) + area_run("B", 7)));
    EXPECT_GT(platform::budget_in_use(), before);
    free_message_index(index());
    EXPECT_EQ(platform::budget_in_use(), before);
    EXPECT_EQ(index().area_count, -1);
    EXPECT_EQ(pooled_text_count(), 0u);
}

// ----------------------------------------------------------- memory short

class LowMemoryTest : public IndexTest {
protected:
    // Index bytes of a full build of `text`, measured with room to spare.
    uint64_t full_index_bytes(const std::string& text) {
        // Opens the file once for real and then frees the index, so the caller starts empty but
        // with the file written. Tests add reply and own message files only afterwards, which
        // keeps them out of the measured size.
        uint64_t before = platform::budget_in_use();
        EXPECT_TRUE(open(text));
        uint64_t bytes = platform::budget_in_use() - before;
        free_message_index(index());
        return bytes;
    }
};

TEST_F(LowMemoryTest, ReloadingAnAreaFreesTheOtherAndBringsRepliesBack) {
    std::string text = kHeader + uniform_run("A", 30) + uniform_run("B", 30, 31);
    uint64_t full = full_index_bytes(text);
    // Room for a little more than one area's list.
    platform::set_budget_limit(platform::budget_in_use() + full * 3 / 4);

    write_file(dir().path() + "/20ef6600._02", "reply to A's second message");
    // In base 36 the digit X is 33. Area A has messages 1 to 30, so 33 is the third message of B.
    write_file(dir().path() + "/20ef6600._0X", "reply to B's third message, number 33");
    write_file(dir().path() + "/20ef6600.@07", "   Area: A\r\nSubject: Mine\r\n");
    ASSERT_TRUE(open(text));
    ASSERT_TRUE(mail().low_memory);
    ASSERT_EQ(index().area_count, 2);
    EXPECT_EQ(area(0).message_count, 30);
    EXPECT_EQ(area(1).message_count, 30);
    // Once memory runs short no list is kept, not even that of the first area, which would fit.
    EXPECT_EQ(area(0).messages, nullptr);
    EXPECT_EQ(area(1).messages, nullptr);
    // Counts cover every area although no list is loaded.
    EXPECT_EQ(area(0).replies_count, 1);
    EXPECT_EQ(area(1).replies_count, 1);
    EXPECT_EQ(index().new_total, 1);

    // Reading a single area on demand ends the low-memory state. The list holds the 30 received
    // messages, with the own one at index 30.
    MessageRecord* a = load_area_messages(index(), area(0));
    ASSERT_NE(a, nullptr);
    EXPECT_FALSE(mail().low_memory);
    ASSERT_EQ(area(0).list_length, 31);
    EXPECT_EQ(a[0].number, 1);
    EXPECT_EQ(a[29].number, 30);
    EXPECT_STREQ(a[29].subject, "A subject");
    EXPECT_TRUE(a[1].flags & kReplied);
    EXPECT_TRUE(a[30].flags & kOwnNew);
    // Set by hand, as if the message had been read, to see whether the flag outlives the list.
    a[0].flags |= kRead;
    EXPECT_EQ(load_area_messages(index(), area(0)), a) << "a loaded list is not read again";

    MessageRecord* b = load_area_messages(index(), area(1));
    ASSERT_NE(b, nullptr);
    // Loading B gives up A's list, so the pointer a must not be used again until it is fetched
    // anew below.
    EXPECT_EQ(area(0).messages, nullptr);
    EXPECT_EQ(area(1).list_length, 30);
    EXPECT_EQ(b[0].number, 31);
    EXPECT_TRUE(b[2].flags & kReplied);

    a = load_area_messages(index(), area(0));
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(area(1).messages, nullptr);
    EXPECT_TRUE(a[0].flags & kRead) << "the reading state brings the read flag back";
    EXPECT_TRUE(a[1].flags & kReplied);
    EXPECT_EQ(area(0).list_length, 31);
    // 30 received messages less the one marked as read. The own message in the list does not
    // count.
    EXPECT_EQ(area(0).unread_count, 29);
    EXPECT_TRUE(boxes.errors().empty());
}

TEST_F(LowMemoryTest, ReloadOfAnAreaWhoseFirstBlockNamesNoAreaFindsItsMessages) {
    // The first block has no Area line: its area is the one current when the build began.
    std::string text = kHeader + "\r\n Msg No: 1      03/14/90\r\nSubject: Nameless\r\n" + kSep + "\r\n" +
                       uniform_run("B", 30, 2);
    uint64_t full = full_index_bytes(text);
    platform::set_budget_limit(platform::budget_in_use() + full * 3 / 4);
    write_file(dir().path() + "/20ef6600._03", "reply to B's second message");
    ASSERT_TRUE(open(text));
    ASSERT_TRUE(mail().low_memory);
    ASSERT_EQ(index().area_count, 2);
    ASSERT_EQ(area(0).message_count, 1);

    MessageRecord* first = load_area_messages(index(), area(0));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(area(0).message_count, 1);
    EXPECT_STREQ(first[0].subject, "Nameless");
    MessageRecord* b = load_area_messages(index(), area(1));
    ASSERT_NE(b, nullptr);
    // The file name ends in 03, and B's second message is the third of the whole file. Reading
    // area 0 on its own before this must not disturb that numbering.
    EXPECT_TRUE(b[1].flags & kReplied) << "reply numbers of later areas must not shift";
    EXPECT_TRUE(boxes.errors().empty());
}

TEST_F(LowMemoryTest, NoRoomForAnAreaEndsTheIndex) {
    std::string text = kHeader;
    for (int i = 0; i < 12; ++i) text += block("Area" + std::to_string(10 + i), i + 1);
    // Five Area records and their names, not the sixth's growth of the table.
    platform::set_budget_limit(platform::budget_in_use() + 5 * sizeof(AreaRecord) + 5 * 7 + 150);
    ASSERT_TRUE(open(text));
    EXPECT_EQ(boxes.errors(), std::vector<std::string>{"Too many message areas for available memory"});
    // Areas that found no room are left out, but the ones before them stay usable, so open still
    // succeeds.
    ASSERT_EQ(index().area_count, 5);
    EXPECT_TRUE(mail().low_memory);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(area(i).message_count, 1);
}

TEST_F(LowMemoryTest, ShortReloadCutsTheAreaToTheMessagesStored) {
    std::string text = kHeader + area_run("Small", 3);
    for (int i = 0; i < 100; ++i) text += block("Big", i + 1, "Same", "Same");  // three pooled texts in all
    // 2000 bytes hold the areas and their counts but not the lists, so the build counts all 100
    // messages of Big without keeping them.
    platform::set_budget_limit(platform::budget_in_use() + 2000);
    ASSERT_TRUE(open(text));
    ASSERT_TRUE(mail().low_memory);
    ASSERT_EQ(area(1).message_count, 100);

    // Dropping the lists first makes budget_in_use a fixed base to which the new limit can be
    // added.
    drop_message_lists(index());
    // The pool's table and two texts, and 60 records: growing to 80 fails.
    platform::set_budget_limit(platform::budget_in_use() + 64 * sizeof(PoolSlot) + 2 * (sizeof(PoolNode) + 8) +
                               60 * sizeof(MessageRecord) + 300);
    MessageRecord* list = load_area_messages(index(), area(1));
    EXPECT_EQ(boxes.errors(), std::vector<std::string>{"Too many messages for available memory"});
    ASSERT_NE(list, nullptr);
    // The reload stops at the 60 records that fit and returns them. The counts follow the list, so
    // that nothing relies on message 61 or later being there.
    EXPECT_EQ(area(1).message_count, 60);
    ASSERT_EQ(area(1).list_length, 60);
    EXPECT_EQ(area(1).unread_count, 60);
    EXPECT_EQ(list[59].number, 60);
}

TEST_F(LowMemoryTest, NoRoomForAnOwnNewMessageEndsTheScan) {
    ASSERT_TRUE(open(kHeader + area_run("A", 20)));
    ASSERT_EQ(area(0).list_length, 20);
    write_file(dir().path() + "/20ef6600.@01", "   Area: A\r\nSubject: One\r\n");
    write_file(dir().path() + "/20ef6600.@02", "   Area: A\r\nSubject: Two\r\n");
    write_file(dir().path() + "/20ef6600.@03", "   Area: A\r\nSubject: Three\r\n");
    // The list is full at 20 entries, and 400 bytes are too few to enlarge it, so already the
    // first own message fails. One error box and not three shows that the scan stops there.
    platform::set_budget_limit(platform::budget_in_use() + 400);
    scan_new_messages(nullptr);
    EXPECT_EQ(boxes.errors(), std::vector<std::string>{"Too many messages for available memory"});
    EXPECT_EQ(area(0).list_length, 20);
    EXPECT_EQ(index().new_total, 0);
    // The files not taken keep their numbers from the next Add.
    EXPECT_EQ(index().highest_new, 3);
}

TEST_F(LowMemoryTest, FailedSeekMeansTheAreaCannotBeOpened) {
    std::string text = kHeader + uniform_run("A", 30) + uniform_run("B", 30, 31);
    uint64_t full = full_index_bytes(text);
    platform::set_budget_limit(platform::budget_in_use() + full * 3 / 4);
    ASSERT_TRUE(open(text));
    ASSERT_TRUE(mail().low_memory);
    // No file position is negative, so the seek for this area has to fail. The result is a null
    // pointer and an error, not an empty list.
    area(1).first_offset = -1;
    EXPECT_EQ(load_area_messages(index(), area(1)), nullptr);
    EXPECT_EQ(boxes.errors(), std::vector<std::string>{"Error reading mail file"});
}

TEST_F(LowMemoryTest, ShorterFileOnReloadCutsTheCounts) {
    std::string text = kHeader + uniform_run("A", 40);
    uint64_t full = full_index_bytes(text);
    platform::set_budget_limit(platform::budget_in_use() + full / 2);
    ASSERT_TRUE(open(text));
    ASSERT_TRUE(mail().low_memory);
    ASSERT_EQ(area(0).message_count, 40);
    // The file loses its second half while it is open.
    std::string shorter = kHeader + uniform_run("A", 10);
    write_file(dir().path() + "/19900315.qvm", shorter);
    // With the limit raised to 64 MB memory is no longer short, so the fall from 40 messages to 10
    // can come only from the shorter file.
    platform::set_budget_limit(64u << 20);
    MessageRecord* list = load_area_messages(index(), area(0));
    ASSERT_NE(list, nullptr);
    // The count of the first build is replaced by what the reload found, and list_length agrees
    // with it, so no entry beyond the list is promised.
    EXPECT_EQ(area(0).message_count, 10);
    EXPECT_EQ(area(0).list_length, 10);
}

}  // namespace
