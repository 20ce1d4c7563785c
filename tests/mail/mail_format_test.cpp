// The Mail file readers: columns, dates, the packet header and message
// blocks, each block read both through read_line_trimmed and through the
// index builder's scanner, which must agree to the byte.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/dos.h"
#include "reader/mail/mail_format.h"
#include "reader/mail/mail_scanner.h"
#include "reader/shell/reader.h"
#include "tests/support/mail_builder.h"
#include "tests/support/reader_fixture.h"

using namespace tavrin;
using namespace testing_support;

namespace {

// Used both as the line that ends a message and, with its blanks changed, as text that must not
// end one.
const std::string kSep = std::string(35, ' ') + "*---**---*";
const std::string kHeader = "FASTMAIL\r\nDownloaded 03/15/1990 - 14:30:24\r\nFrom 123/456\r\nFor First User\r\n";

// The example Mail file of the format's description.
std::string example_mail(const std::string& eol) {
    // The line end is a parameter because offsets depend on it: the same text is read with CR LF
    // and with LF alone.
    return "FASTMAIL" + eol + "Downloaded 03/15/1990 - 14:30:24" + eol + "From 123/456" + eol + "For First User" +
           eol + eol + "   Area: General" + eol + " Msg No: 17     03/14/90" + eol + "   From: Second User" + eol +
           "     To: First User" + eol + "Subject: Meeting" + eol + eol + "Text of the message." + eol + kSep + eol;
}

// A copy of what one call of read_message_header left behind, with every field in the comparison.
// Strings are copied because the next read fills the same scratch record again.
struct Block {
    bool ok = false;
    // Only "not read" is checked for an entry made of this alone.
    static Block end() { return Block{}; }
    std::string area, from, to, subject;
    uint32_t number = 0;
    int date = 0, flags = 0;
    int64_t offset = 0;
    uint32_t lines = 0;
    bool operator==(const Block&) const = default;
};

// Lets a failed comparison print the values of a block instead of its raw bytes.
std::ostream& operator<<(std::ostream& os, const Block& b) {
    return os << "{ok " << b.ok << " area '" << b.area << "' no " << b.number << " date " << b.date << " from '"
              << b.from << "' to '" << b.to << "' subj '" << b.subject << "' off " << b.offset << " lines " << b.lines
              << " flags " << b.flags << "}";
}

// Making a std::string from a null pointer is undefined, so a missing text becomes a visible word
// that can still be compared.
std::string text_of(const char* p) { return p ? p : "(null)"; }

// The area comes from current_area_name and not from the scratch record; it carries over to a
// following block that has no Area line.
Block scratch_block(bool ok) {
    const MailState& m = reader().mail;
    const MessageRecord& s = m.scratch;
    return {ok,       m.current_area_name, text_of(s.from), text_of(s.to), text_of(s.subject), s.number, s.date,
            s.flags, s.offset,           s.line_count};
}

class MailFormatTest : public ReaderTest {
protected:
    // Binary mode keeps CR LF as two bytes, which the offset checks rely on. The file is opened by
    // its bare name, so the current directory must be the test's own. Each call overwrites the
    // same file.
    dos::FilePtr open(const std::string& bytes) {
        write_file(dir().path() + "/mail.txt", bytes);
        return dos::open_file("mail.txt", "rb");
    }

    // Every block of `bytes` after the header, read one way and then the other.
    std::vector<Block> blocks(const std::string& bytes, bool fast) {
        // The area, number and date of an earlier block live on in the reader. Without the reset
        // the second way of reading would start from what the first one left.
        reset_reader();
        auto f = open(bytes);
        MessageIndex index;
        // EXPECT rather than ASSERT, because ASSERT can only be used in a function that returns
        // void.
        EXPECT_TRUE(read_packet_header(*f, index));
        std::vector<Block> out;
        if (fast) {
            // The scanner starts at the byte where the header reading stopped, so both ways see
            // the same blocks.
            MailScanner lines(*f, f->tell());
            for (int i = 0; i < 20; ++i) {
                bool ok = read_message_header(lines, true);
                out.push_back(scratch_block(ok));
                // The failed block is stored before the loop ends, so what a failed read leaves
                // behind is compared as well. The limit of 20 stops a reader that never reports
                // the end.
                if (!ok) break;
            }
        } else {
            for (int i = 0; i < 20; ++i) {
                bool ok = read_message_header(*f);
                out.push_back(scratch_block(ok));
                if (!ok) break;
            }
        }
        return out;
    }

    // Reads the bytes both ways and returns the line reader's blocks, so the expected values of a
    // test need checking against one list only.
    std::vector<Block> both(const std::string& bytes) {
        auto slow = blocks(bytes, false);
        auto fast = blocks(bytes, true);
        EXPECT_EQ(slow, fast) << "the scanner and read_line_trimmed disagree";
        return slow;
    }
};

TEST_F(MailFormatTest, NumberAtReadsSigned16BitDecimalsFromAColumn) {
    struct Case {
        const char* line;
        int column;
        int expected;
    } cases[] = {
        {"ab   42x", 2, 42},  {"-7", 0, -7},       {"+5/", 0, 5},        {"abc", 0, 0},  {"12", 5, 0},
        {"x70000", 1, 4464}, {"40000", 0, -25536}, {"\t 9 1", 0, 9},     {"", 0, 0},     {"12", 2, 0},
        // Two digits, at the end, before a third, alone, before a letter.
        {"12", 0, 12},       {"123", 0, 123},      {"1", 0, 1},          {"09/", 0, 9},  {"1a", 0, 1},
    };
    for (const Case& c : cases) {
        // number_at reads the shared line_buffer, and the order of the cases matters: the first
        // line leaves 42x at column 5, behind the end of the later, shorter ones. A read past the
        // final zero of "12" would find 42 there instead of giving 0. Values wrap at 16 bits:
        // 70000 - 65536 = 4464.
        std::strcpy(reader().mail.line_buffer, c.line);
        EXPECT_EQ(number_at(c.column), c.expected) << '"' << c.line << "\" at " << c.column;
    }
}

// Two-digit years below 70 belong to the next century, so 5 counts as 105 and 69 as 169. Year 2130
// gives (160 * 13 + 1) * 32 + 1 = 66593, which wraps to 1057, so keys sort by date only up to the
// wrap.
TEST_F(MailFormatTest, DateKeyTakesFourAndTwoDigitYears) {
    struct Case {
        int year, month, day;
        int expected;
    } cases[] = {
        {1990, 3, 15, 8431}, {90, 3, 15, 8431},  {90, 3, 14, 8430}, {5, 1, 1, ((105 - 70) * 13 + 1) * 32 + 1},
        {2005, 1, 1, ((105 - 70) * 13 + 1) * 32 + 1}, {69, 12, 31, ((169 - 70) * 13 + 12) * 32 + 31},
        {70, 0, 0, 0},       {99, 12, 31, (29 * 13 + 12) * 32 + 31},
        // 16-bit wrap-around, as the key has always had.
        {2130, 1, 1, uint16_t(((230 - 70) * 13 + 1) * 32 + 1)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(make_date_key(c.year, c.month, c.day), c.expected) << c.year << "-" << c.month << "-" << c.day;
    }
}

TEST_F(MailFormatTest, LineBeginsIsCaseSensitive) {
    std::strcpy(reader().mail.line_buffer, "FASTMAIL and more");
    EXPECT_TRUE(line_begins("FASTMAIL"));
    EXPECT_FALSE(line_begins("fastmail"));
    // A mark longer than the line does not match, even though the line agrees as far as it goes.
    EXPECT_FALSE(line_begins("FASTMAIL and more words"));
}

TEST_F(MailFormatTest, ExampleMailFileGivesTheDescribedValues) {
    for (const char* eol : {"\r\n", "\n"}) {
        reset_reader();
        auto f = open(example_mail(eol));
        MessageIndex index;
        ASSERT_TRUE(read_packet_header(*f, index));
        EXPECT_EQ(index.download_date, 8431);
        EXPECT_EQ(index.download_time, 870);
        EXPECT_EQ(index.board_net, 123);
        EXPECT_EQ(index.board_node, 456);
        EXPECT_STREQ(index.download_date_text, "19900315");
        EXPECT_STREQ(index.packet_id, "20ef6600");
        EXPECT_STREQ(reader().mail.user_name, "First User");

        ASSERT_TRUE(read_message_header(*f));
        Block b = scratch_block(true);
        // The message starts after 66 characters of header text and five line ends: 66 + 10 = 76
        // with CR LF, 66 + 5 = 71 with LF. Its seven lines run from Area to the text, with the
        // blank line counted and the separator not.
        Block expected{true, "General", "Second User", "First User", "Meeting", 17, 8430, kToUser,
                       std::strlen(eol) == 2 ? 76 : 71, 7};
        EXPECT_EQ(b, expected) << "line ends " << std::strlen(eol);
        EXPECT_FALSE(read_message_header(*f));
    }
}

// The first four digits are the date key in hex, 8431 = 20ef. The last four are the minutes times
// 30 plus half the seconds: 870 * 30 + 12 = 26112 = 6600. Seconds 24 and 25 therefore share an id,
// and 26 gives 6601.
TEST_F(MailFormatTest, PacketIdHalvesTheSeconds) {
    struct Case {
        const char* time;
        const char* id;
    } cases[] = {{"14:30:24", "20ef6600"}, {"14:30:25", "20ef6600"}, {"14:30:26", "20ef6601"}, {"00:00:00", "20ef0000"}};
    for (const Case& c : cases) {
        auto f = open(std::string("FASTMAIL\nDownloaded 03/15/1990 - ") + c.time + "\nFrom 1/2\nFor Me\n");
        MessageIndex index;
        ASSERT_TRUE(read_packet_header(*f, index));
        EXPECT_STREQ(index.packet_id, c.id) << c.time;
    }
}

// The marks must stand on the first four lines in order, with no blank line between, and FASTMAIL
// in capitals. More text after FASTMAIL is accepted, but For needs a name behind it.
TEST_F(MailFormatTest, PacketHeaderNeedsItsFourMarks) {
    struct Case {
        std::string text;
        bool ok;
    } cases[] = {
        {"FASTMAIL version 2\nDownloaded 03/15/1990 - 14:30:24\nFrom 1/2\nFor Me\n", true},
        {"fastmail\nDownloaded 03/15/1990 - 14:30:24\nFrom 1/2\nFor Me\n", false},
        {"FASTMAIL\nDownloaded 03/15/1990 - 14:30:24\nFrom 1/2\n", false},
        {"FASTMAIL\nDownloaded 03/15/1990 - 14:30:24\nFrom1/2\nFor Me\n", false},
        {"FASTMAIL\n\nDownloaded 03/15/1990 - 14:30:24\nFrom 1/2\nFor Me\n", false},
        {"FASTMAIL\nDownloaded 03/15/1990 - 14:30:24\nFrom 1/2\nFor   \n", false},  // trims to "For"
        {"FASTMAIL\nDown", false},
        {"", false},
        {std::string("FAST\0MAIL\n", 10) + "Downloaded\nFrom \nFor x\n", false},
        {"FASTMAIL\nDownloaded\nFrom 1\nFor x\n", true},  // short lines read as zeros
    };
    for (const Case& c : cases) {
        auto f = open(c.text);
        MessageIndex index;
        EXPECT_EQ(read_packet_header(*f, index), c.ok) << c.text;
    }
}

// The numbers are out of all range and the line is longer than usual. Both texts must still come
// out at exactly eight characters.
TEST_F(MailFormatTest, OddDownloadLineCannotOverrunTheDateText) {
    auto f = open("FASTMAIL\nDownloaded -32768/-32768/-32768 - 99:99:99\nFrom 1/2\nFor Me\n");
    MessageIndex index;
    ASSERT_TRUE(read_packet_header(*f, index));
    EXPECT_EQ(std::strlen(index.download_date_text), 8u);
    EXPECT_EQ(std::strlen(index.packet_id), 8u);
}

TEST_F(MailFormatTest, UserNameIsCutAtOneHundredCharacters) {
    auto f = open("FASTMAIL\nDownloaded 03/15/1990 - 14:30:24\nFrom 1/2\nFor " + std::string(150, 'n') + "\n");
    MessageIndex index;
    ASSERT_TRUE(read_packet_header(*f, index));
    EXPECT_EQ(std::string(reader().mail.user_name), std::string(100, 'n'));
}

TEST_F(MailFormatTest, SeparatorNeedsExactlyThirtyFiveBlanks) {
    EXPECT_TRUE(is_message_separator(kSep.c_str()));
    EXPECT_TRUE(is_message_separator((kSep + " and more").c_str()));
    EXPECT_FALSE(is_message_separator((" " + kSep).c_str()));
    EXPECT_FALSE(is_message_separator(kSep.substr(1).c_str()));
    // A tab does not count as a blank, even with the number of characters right.
    EXPECT_FALSE(is_message_separator(("\t" + kSep.substr(1)).c_str()));
    EXPECT_FALSE(is_message_separator((std::string(35, ' ') + "*---**---").c_str()));

    // In a file: 34 and 36 blanks are message text, so the block runs on.
    for (int blanks : {34, 36}) {
        // With 34 or 36 blanks the line is counted as text: Area, Subject, text, this line and the
        // second Subject make five lines, and the later Subject replaces the first.
        std::string odd = std::string(blanks, ' ') + "*---**---*";
        auto b = both(kHeader + "   Area: A\r\nSubject: One\r\ntext\r\n" + odd + "\r\nSubject: Two\r\n" + kSep + "\r\n");
        ASSERT_EQ(b.size(), 2u) << blanks;
        EXPECT_EQ(b[0].subject, "Two") << blanks;
        EXPECT_EQ(b[0].lines, 5u) << blanks;
    }
    // Text straight after the mark does not stop it from ending the message, so here there are two
    // messages and then the end.
    auto b = both(kHeader + "   Area: A\r\nSubject: One\r\n" + kSep + "xyz\r\nSubject: Two\r\n" + kSep + "\r\n");
    ASSERT_EQ(b.size(), 3u);
    EXPECT_EQ(b[0].subject, "One");
    EXPECT_EQ(b[1].subject, "Two");
}

TEST_F(MailFormatTest, MessageBlocksGiveTheirValues) {
    struct Case {
        const char* what;
        std::string body;
        std::vector<Block> expected;  // checked fields: ok, area, number, date, subject, lines, flags
    };
    // The blanks after the number put the date at column 16 and its year at column 22, where the
    // header lines of a Mail file have them. A longer number needs fewer blanks.
    const std::string msg = " Msg No: 5      01/02/90\r\n";
    const int date_90 = make_date_key(90, 1, 2);
    // The values stand in the order of Block's fields: ok, area, from, to, subject, number, date,
    // flags, offset, lines. Long lines are cut into pieces of 199 characters: the 450 characters
    // make 199 + 199 + 52, and the label is found because it starts the second piece. With the
    // Area line that is four lines.
    Case cases[] = {
        {"a body line beginning Subject: changes the subject",
         "   Area: A\r\n" + msg + "Subject: First\r\n\r\nSubject: Changed\r\n" + kSep + "\r\n",
         {{true, "A", "<none>", "<none>", "Changed", 5, date_90, 0, 0, 5}, Block::end()}},
        {"trailing blank lines are not counted, inner ones are",
         "   Area: A\r\n" + msg + "one\r\n\r\ntwo\r\n\r\n   \r\n" + kSep + "\r\n",
         {{true, "A", "<none>", "<none>", "<none>", 5, date_90, 0, 0, 5}, Block::end()}},
        {"four-digit year at column 22",
         "   Area: A\r\n Msg No: 17     03/14/1990\r\n" + kSep + "\r\n",
         {{true, "A", "<none>", "<none>", "<none>", 17, 8430, 0, 0, 2}, Block::end()}},
        {"two-digit year 05 is 2005",
         "   Area: A\r\n Msg No: 1      06/30/05\r\n" + kSep + "\r\n",
         {{true, "A", "<none>", "<none>", "<none>", 1, make_date_key(2005, 6, 30), 0, 0, 2}, Block::end()}},
        {"a block without Msg No keeps the number and date before it; without Area the area",
         "   Area: A\r\n" + msg + kSep + "\r\nSubject: Next\r\n" + kSep + "\r\n",
         {{true, "A", "<none>", "<none>", "<none>", 5, date_90, 0, 0, 2},
          {true, "A", "<none>", "<none>", "Next", 5, date_90, 0, 0, 1},
          Block::end()}},
        {"a later label line replaces an earlier one",
         "   Area: A\r\n   Area: B\r\n" + kSep + "\r\n",
         {{true, "B", "<none>", "<none>", "<none>", 0, 0, 0, 0, 2}, Block::end()}},
        {"a block with no label ends the reading",
         "   Area: A\r\n" + kSep + "\r\njust text\r\n" + kSep + "\r\n   Area: B\r\n" + kSep + "\r\n",
         {{true, "A", "<none>", "<none>", "<none>", 0, 0, 0, 0, 1}, {false, "A", "<none>", "<none>", "<none>", 0, 0, 0, 0, 1}}},
        {"two separators with only blank lines between end the reading",
         "   Area: A\r\n" + kSep + "\r\n\r\n\r\n" + kSep + "\r\n   Area: B\r\n" + kSep + "\r\n",
         {{true, "A", "<none>", "<none>", "<none>", 0, 0, 0, 0, 1}, {false, "A", "<none>", "<none>", "<none>", 0, 0, 0, 0, 0}}},
        {"the last message needs no separator",
         "   Area: A\r\nSubject: Last\r\ntext",
         {{true, "A", "<none>", "<none>", "Last", 0, 0, 0, 0, 3}, Block::end()}},
        {"the user's name in other letters with blanks after it is the user",
         "   Area: A\r\n     To: FIRST user   \r\n" + kSep + "\r\n",
         {{true, "A", "<none>", "FIRST user", "<none>", 0, 0, kToUser, 0, 2}, Block::end()}},
        {"only the last To line decides",
         "   Area: A\r\n     To: First User\r\n     To: Someone\r\n" + kSep + "\r\n",
         {{true, "A", "<none>", "Someone", "<none>", 0, 0, 0, 0, 3}, Block::end()}},
        {"Subject: with nothing after it is no label",
         "   Area: A\r\nSubject: \r\n" + kSep + "\r\n",
         {{true, "A", "<none>", "<none>", "<none>", 0, 0, 0, 0, 2}, Block::end()}},
        {"a zero byte ends the line",
         "   Area: A\r\nSubject: Ab" + std::string(1, '\0') + "cd\r\n" + kSep + "\r\n",
         {{true, "A", "<none>", "<none>", "Ab", 0, 0, 0, 0, 2}, Block::end()}},
        {"a line of 450 characters is three lines; a label may start a piece",
         "   Area: A\r\n" + std::string(199, 'x') + "Subject: Piece" + std::string(237, 'y') + "\r\n" + kSep + "\r\n",
         {{true, "A", "<none>", "<none>", "Piece" + std::string(185, 'y'), 0, 0, 0, 0, 4}, Block::end()}},
        {"199 characters and a line feed leave an empty piece",
         "   Area: A\r\n" + std::string(199, 'x') + "\nmore\n" + kSep + "\r\n",
         {{true, "A", "<none>", "<none>", "<none>", 0, 0, 0, 0, 4}, Block::end()}},
        {"198 characters, CR LF: the CR ends the first piece",
         "   Area: A\r\n" + std::string(198, 'x') + "\r\nSubject: After\r\n" + kSep + "\r\n",
         {{true, "A", "<none>", "<none>", "After", 0, 0, 0, 0, 4}, Block::end()}},
        {"area names are cut at 100 characters",
         "   Area: " + std::string(120, 'a') + "\r\n" + kSep + "\r\n",
         {{true, std::string(100, 'a'), "<none>", "<none>", "<none>", 0, 0, 0, 0, 1}, Block::end()}},
        {"end of file before any text", "\r\n\r\n  \r\n", {Block::end()}},
    };
    for (const Case& c : cases) {
        auto got = both(kHeader + c.body);
        ASSERT_EQ(got.size(), c.expected.size()) << c.what;
        for (size_t i = 0; i < got.size(); ++i) {
            Block want = c.expected[i];
            // Block::end() has no area and asks only for a failed read. A failed block with an
            // area given is compared in full, since it shows which values a failed read leaves.
            if (!want.ok && want.area.empty()) {
                EXPECT_FALSE(got[i].ok) << c.what;
                continue;
            }
            want.offset = got[i].offset;  // offsets have a test of their own
            EXPECT_EQ(got[i], want) << c.what << " (block " << i << ")";
        }
    }
}

// An offset is that of the first line with text: the two empty lines in front, 4 bytes, are passed
// over, and so are the blank lines after the separator. The Area lines' own leading blanks belong
// to the message.
TEST_F(MailFormatTest, OffsetsAreExactBytePositions) {
    std::string body = "\r\n\r\n   Area: A\r\ntext\r\n" + kSep + "\r\n  \r\n\n   Area: B\n" + kSep + "\n";
    auto got = both(kHeader + body);
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[0].offset, int64_t(kHeader.size() + 4));
    EXPECT_EQ(got[1].offset, int64_t(kHeader.size() + body.find("   Area: B")));
}

TEST_F(MailFormatTest, ScannerAgreesWithLineReaderOnRandomBytes) {
    // Bytes drawn mostly from the characters that matter at piece edges.
    const char alphabet[] = {'\n', '\r', ' ', ' ', ' ', 'x', ':', '\0', '*', '-', 'S'};
    uint32_t seed = 12345;
    // The comma expression steps the seed first and then returns 15 of its higher bits, so every
    // run draws the same bytes.
    auto rnd = [&] { return seed = seed * 1103515245u + 12345u, (seed >> 16) & 0x7FFF; };
    for (int round = 0; round < 40; ++round) {
        std::string text = kHeader;
        int n = 2000 + int(rnd() % 3000);
        for (int i = 0; i < n; ++i) {
            uint32_t r = rnd();
            if (r % 97 == 0) {
                text += "   Area: X" + std::to_string(r % 3) + "\r\n";
            } else if (r % 89 == 0) {
                text += kSep + "\r\n";
            } else if (r % 83 == 0) {
                // Runs of 150 to 249 letters carry lines across the 199-character piece edge at
                // varying places.
                text += std::string(150 + r % 100, 'L');
            } else {
                // Every other round without zero bytes: a part that holds one is read another way.
                char c = alphabet[r % sizeof alphabet];
                text += c == '\0' && round % 2 ? 'x' : c;
            }
        }
        write_file(dir().path() + "/mail.txt", text);
        // Two handles on the same file, so that each way of reading keeps its own position.
        auto slow_file = dos::open_file("mail.txt", "rb");
        auto fast_file = dos::open_file("mail.txt", "rb");
        MessageIndex index;
        ASSERT_TRUE(read_packet_header(*slow_file, index));
        ASSERT_TRUE(read_packet_header(*fast_file, index));
        MailScanner lines(*fast_file, fast_file->tell());
        // Past blocks without labels too, to the end of the file.
        while (slow_file->tell() < int64_t(text.size())) {
            bool slow_ok = read_message_header(*slow_file);
            // Has to be copied before the scanner reads, because both ways fill the same scratch
            // record.
            Block slow = scratch_block(slow_ok);
            bool fast_ok = read_message_header(lines, true);
            Block fast = scratch_block(fast_ok);
            ASSERT_EQ(slow, fast) << "round " << round;
        }
        // The values could agree while one way had read further than the other, so the end
        // positions are compared too.
        EXPECT_EQ(lines.position(), slow_file->tell()) << "round " << round;
    }
}

}  // namespace
