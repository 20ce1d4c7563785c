// Reply files: names and numbers in base 40, matching replies to messages,
// Unreply, the line copier and opening a message's text.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/dos.h"
#include "reader/mail/index_builder.h"
#include "reader/replies/reply_files.h"
#include "reader/shell/reader.h"
#include "tests/support/box_watch.h"
#include "tests/support/mail_builder.h"
#include "tests/support/reader_fixture.h"

using namespace tavrin;
using namespace testing_support;

namespace {

class ReplyFilesTest : public ReaderTest {
protected:
    BoxWatch boxes{term(), session().screen()};
    MessageIndex& index() { return reader().mail.index; }
    AreaRecord& area(int i) { return index().areas[i]; }

    // An index of areas with the given message counts, as a build leaves it.
    void make_index(std::initializer_list<int> counts) {
        // Numbers run on through the areas instead of starting again in each: counts {3, 0, 5}
        // give messages 1 to 3 to the first area, none to the second and 4 to 8 to the third.
        // Files that a test wants matched are named after this packet id.
        std::strcpy(index().packet_id, "1a2b3c4d");
        index().area_count = 0;
        int number = 1;
        for (int count : counts) {
            std::string name = "Area" + std::to_string(index().area_count);
            AreaRecord* a = add_area(index(), name.c_str());
            ASSERT_NE(a, nullptr);
            for (int i = 0; i < count; ++i) {
                // add_message is given no record, just the area: the message is handed over in
                // scratch. Clearing it first keeps the fields of one message out of the next, so
                // flags start at 0.
                reader().mail.scratch = MessageRecord{};
                reader().mail.scratch.number = uint16_t(number++);
                ASSERT_TRUE(add_message(*a));
            }
            a->message_count = a->unread_count = count;
        }
    }
    // Matching goes by the name, so one byte of content will do.
    void touch(const std::string& name) { write_file(dir().path() + "/" + name, "x"); }
    std::string file(const std::string& name) { return read_file(dir().path() + "/" + name); }
};

TEST_F(ReplyFilesTest, NamesUseTheDigitAlphabet) {
    std::strcpy(index().packet_id, "20ef6600");
    // Two digits in base 40 cover 0 to 1599. The digits are 0-9, then the letters for 10 to 35,
    // then marks: 36 is _, 37 is $ and 39 is &. So 399 = 9 * 40 + 39 is written 9&, and 36 * 40 +
    // 37 is written _$. The kind puts its own _ or @ in front of the two digits.
    struct Case {
        char kind;
        int number;
        const char* name;
    } cases[] = {
        {kReplyKind, 0, "20ef6600._00"},   {kReplyKind, 1, "20ef6600._01"},   {kReplyKind, 40, "20ef6600._10"},
        {kReplyKind, 41, "20ef6600._11"},  {kReplyKind, 399, "20ef6600._9&"}, {kNewKind, 1599, "20ef6600.@&&"},
        {kNewKind, 36 * 40 + 37, "20ef6600.@_$"},
    };
    for (const Case& c : cases) {
        EXPECT_STREQ(reply_file_name(c.kind, c.number), c.name) << c.number;
        EXPECT_EQ(reply_file_number(c.name), c.number) << c.name;
    }
    EXPECT_TRUE(boxes.errors().empty());
}

TEST_F(ReplyFilesTest, NumbersOutsideTheRangeGiveTheErrorName) {
    // 1600 is the first number that would need a third digit. The boxes are cleared for each
    // number, so exactly one error is expected every time.
    for (int n : {1600, -1, 70000}) {
        boxes.clear();
        EXPECT_STREQ(reply_file_name(kReplyKind, n), "<error>") << n;
        EXPECT_EQ(boxes.errors(), std::vector<std::string>{"Too many messages"}) << n;
    }
    // No file can have that name: opening it reports it, deleting it does nothing.
    boxes.clear();
    EXPECT_EQ(dos::open_file("<error>", "wt"), nullptr);
    EXPECT_FALSE(dos::remove_file("<error>"));
}

TEST_F(ReplyFilesTest, DirectoryNamesDecodeWithoutRegardToCase) {
    EXPECT_EQ(reply_file_number("1a2b3c4d._0a"), 10);
    EXPECT_EQ(reply_file_number("1A2B3C4D._ZZ"), 35 * 40 + 35);
    // Names this reader never writes decode to no number.
    for (const char* name : {"1a2b3c4d._1", "1a2b3c4d._", "1a2b3c4d._1!", "1a2b3c4d._100", ""}) {
        // No number is -1 because 0 is a valid one, written _00. The names fail on a single digit,
        // no digit, a character outside the alphabet, a third digit and an empty name.
        EXPECT_EQ(reply_file_number(name), -1) << name;
    }
}

TEST_F(ReplyFilesTest, ReplyNumbersCountAcrossAreasOfThreeZeroAndFive) {
    make_index({3, 0, 5});
    EXPECT_EQ(reply_number(area(0), area(0).messages[0]), 1);
    EXPECT_EQ(reply_number(area(0), area(0).messages[2]), 3);
    // The empty area adds nothing: area 2 starts after 3 + 0 messages, at number 4, which is why
    // _04 marks its first message.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(reply_number(area(2), area(2).messages[i]), 4 + i);

    touch("1a2b3c4d._04");
    match_replies();
    EXPECT_TRUE(area(2).messages[0].flags & kReplied);
    EXPECT_EQ(area(2).replies_count, 1);
    EXPECT_EQ(area(0).replies_count, 0);
    EXPECT_EQ(index().replies_total, 1);
    EXPECT_TRUE(boxes.errors().empty());
}

TEST_F(ReplyFilesTest, ReplyBeyondTheLastMessageStopsMatching) {
    make_index({3, 0, 5});
    // The index holds 3 + 0 + 5 = 8 messages, so number 9 has none to mark. The mismatch is
    // reported once and nothing is counted.
    touch("1a2b3c4d._09");
    match_replies();
    EXPECT_EQ(boxes.errors(), std::vector<std::string>{"Warning: Replies don't match mail file"});
    EXPECT_EQ(index().replies_total, 0);
}

TEST_F(ReplyFilesTest, ReplyToTheFortyFirstMessageEndsInEleven) {
    make_index({45});
    // Set after make_index, which puts in an id of its own. Message 41 is 1 * 40 + 1, hence the
    // two ones.
    std::strcpy(index().packet_id, "20ef6600");
    EXPECT_STREQ(reply_file_name(kReplyKind, reply_number(area(0), area(0).messages[40])), "20ef6600._11");
}

TEST_F(ReplyFilesTest, OtherPacketsAndNumberZeroAreNotMatched) {
    make_index({3, 2});
    touch("0badbeef._01");  // an older packet's reply
    touch("1a2b3c4d._00");  // before the first message
    touch("1a2b3c4d.@01");  // an own new message, not a reply
    // Areas of 3 and 2 messages put number 5 on the second message of area 1, the one flag that
    // the loop below expects.
    touch("1a2b3c4d._05");
    match_replies();
    EXPECT_EQ(index().replies_total, 1);
    EXPECT_EQ(area(0).replies_count, 0);
    EXPECT_EQ(area(1).replies_count, 1);
    for (int a = 0; a < 2; ++a) {
        for (int i = 0; i < area(a).list_length; ++i) {
            EXPECT_EQ(bool(area(a).messages[i].flags & kReplied), a == 1 && i == 1) << a << " " << i;
        }
    }
    EXPECT_TRUE(boxes.errors().empty());
}

TEST_F(ReplyFilesTest, MatchingRecountsFromTheDirectory) {
    make_index({3});
    touch("1a2b3c4d._01");
    touch("1a2b3c4d._03");
    match_replies();
    // The second run has to count from zero; adding to the results of the first would give 4.
    match_replies();
    EXPECT_EQ(area(0).replies_count, 2);
    EXPECT_EQ(index().replies_total, 2);
}

TEST_F(ReplyFilesTest, UnreplyDeletesTheReplyAndItsCounts) {
    make_index({2, 2});
    touch("1a2b3c4d._03");
    touch("1a2b3c4d._04");
    match_replies();
    ASSERT_EQ(index().replies_total, 2);
    MessageRecord& m = area(1).messages[0];
    // Area 1 holds numbers 3 and 4, so taking back its first message removes _03 and leaves _04 as
    // the one reply counted.
    unreply(area(1), m);
    EXPECT_FALSE(dos::exists("1a2b3c4d._03"));
    EXPECT_TRUE(dos::exists("1a2b3c4d._04"));
    EXPECT_FALSE(m.flags & kReplied);
    EXPECT_TRUE(m.flags & kRowChanged);
    EXPECT_EQ(area(1).replies_count, 1);
    EXPECT_EQ(index().replies_total, 1);

    // A message without the replied flag: nothing is deleted, no count changes.
    touch("1a2b3c4d._01");
    // The file appeared after the matching, so the flag is clear: unreply goes by the flag and not
    // by what lies in the directory.
    unreply(area(0), area(0).messages[0]);
    EXPECT_TRUE(dos::exists("1a2b3c4d._01"));
    EXPECT_EQ(index().replies_total, 1);
    EXPECT_EQ(area(0).messages[0].flags, 0);

    // A reply whose file has gone already is taken back without a word.
    dos::remove_file("1a2b3c4d._04");
    unreply(area(1), area(1).messages[1]);
    EXPECT_EQ(index().replies_total, 0);
    EXPECT_TRUE(boxes.errors().empty());
}

// Runs copy_lines from one file into another and hands back the bytes that arrived. The source is
// opened in binary mode, so its carriage returns reach copy_lines.
class CopyLinesTest : public ReplyFilesTest {
protected:
    std::string copy(const std::string& source, int count, const char* prefix) {
        write_file(dir().path() + "/source.txt", source);
        {
            // The handles live in a block of their own, so that both are closed and the output is
            // complete before it is read back.
            auto in = dos::open_file("source.txt", "rb");
            auto out = dos::open_file("copy.txt", "wt");
            copy_lines(*in, *out, count, prefix);
        }
        return file("copy.txt");
    }
};

TEST_F(CopyLinesTest, PrefixGoesOnEveryLineThatIsNotEmpty) {
    // Empty lines use up the count as well: the three lines copied are abc, the empty one and x
    // with its two blanks, and rest stays behind.
    EXPECT_EQ(copy("abc\r\n\r\n  x\r\nrest\r\n", 3, "> "), "> abc\r\n\r\n>   x\r\n");
}

TEST_F(CopyLinesTest, LastLineWithoutLineEndIsEnded) {
    EXPECT_EQ(copy("one\ntwo\nthree", 3, ""), "one\r\ntwo\r\nthree\r\n");
    // The end of the source ends the copy before a count of 5 is used up, and a null prefix means
    // none. An empty source gives no line at all, not an empty one.
    EXPECT_EQ(copy("one\ntwo", 5, nullptr), "one\r\ntwo\r\n");
    EXPECT_EQ(copy("", 3, "> "), "");
}

TEST_F(CopyLinesTest, CarriageReturnsAreDropped) {
    // A carriage return inside a line goes too, not just those before the line feed, so a, CR, b
    // comes out as ab.
    EXPECT_EQ(copy("a\rb\r\r\nc\r\n", 2, "> "), "> ab\r\n> c\r\n");
}

TEST_F(CopyLinesTest, StopsAtTheMessageSeparator) {
    std::string sep = std::string(35, ' ') + "*---**---*";
    // A count that reaches past a message (its long lines count double) ends at its block.
    EXPECT_EQ(copy("text\r\n" + sep + "\r\nnext message\r\n", 5, "> "), "> text\r\n");
    // 34 blanks before the mark is ordinary text.
    std::string not_sep = std::string(34, ' ') + "*---**---*";
    EXPECT_EQ(copy(not_sep + "\r\nb\r\n", 2, ""), not_sep + "\r\nb\r\n");
    std::string long_line(300, 'w');
    // 300 characters are still one line: the prefix comes once, at its start, and no line end is
    // put inside it.
    EXPECT_EQ(copy(long_line + "\n", 1, "> "), "> " + long_line + "\r\n");
}

TEST_F(CopyLinesTest, WriteErrorIsReported) {
    write_file(dir().path() + "/source.txt", "line\r\n");
    write_file(dir().path() + "/target.txt", "");
    auto in = dos::open_file("source.txt", "rb");
    // A handle opened for reading makes the write fail without the need to fill a disk.
    auto read_only = dos::open_file("target.txt", "rb");
    copy_lines(*in, *read_only, 1, "> ");
    EXPECT_EQ(boxes.errors(), std::vector<std::string>{"Error writing to file"});
}

TEST_F(ReplyFilesTest, MessageTextOfReceivedAndOwnMessages) {
    MailBuilder mail;
    mail.add({"General", 17, "Second User", "First User", "Meeting", {"Text of the message."}});
    write_file(dir().path() + "/19900315.qvm", mail.text());
    // Written before the mail file is opened, because opening picks up the own messages of its
    // packet: one received and one own message make the list of two.
    write_file(dir().path() + "/20ef6600.@02", "   Area: General\r\nSubject: Mine\r\n\r\nMy words.\r\n");
    ASSERT_TRUE(open_mail_file("19900315.qvm"));
    ASSERT_EQ(area(0).list_length, 2);

    MessageText received = open_message_text(area(0).messages[0]);
    ASSERT_TRUE(received);
    // A received text is read through the reader's own open mail file, while the text of an own
    // message comes with a file that the MessageText owns.
    EXPECT_EQ(received.file, reader().mail.mail_file.get());
    EXPECT_EQ(received.offset, 76);
    char line[200];
    // The file already stands at the offset, so the caller reads on without seeking.
    ASSERT_TRUE(received.file->gets(line, sizeof line));
    EXPECT_STREQ(line, "   Area: General\r\n");

    MessageText own = open_message_text(area(0).messages[1]);
    ASSERT_TRUE(own);
    EXPECT_TRUE(own.owned);
    EXPECT_EQ(own.offset, 0);
    ASSERT_TRUE(own.file->gets(line, sizeof line));
    EXPECT_STREQ(line, "   Area: General\r\n");

    // Blank lines put before the header by hand: the text starts where its line count does.
    write_file(dir().path() + "/20ef6600.@02", "\r\n  \r\n   Area: General\r\nSubject: Mine\r\n\r\nMy words.\r\n");
    scan_new_messages(nullptr);
    ASSERT_EQ(area(0).list_length, 2);
    ASSERT_EQ(area(0).messages[1].line_count, 4u);
    own = open_message_text(area(0).messages[1]);
    ASSERT_TRUE(own);
    // The offset is the 2 bytes of the empty line plus the 4 of two blanks and a line end. The
    // count of 4 begins behind them: Area, Subject, the empty line and the text.
    EXPECT_EQ(own.offset, 6);
    ASSERT_TRUE(own.file->gets(line, sizeof line));
    EXPECT_STREQ(line, "   Area: General\r\n");

    dos::remove_file("20ef6600.@02");
    EXPECT_FALSE(open_message_text(area(0).messages[1]));
    EXPECT_EQ(boxes.errors(), std::vector<std::string>{"Cannot open 20ef6600.@02"});
}

}  // namespace
