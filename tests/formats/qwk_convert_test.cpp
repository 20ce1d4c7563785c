// QWK packets into Mail files: CONTROL.DAT, every field of a message, QWKE
// lines, HEADERS.DAT, line ends, text that looks like a header, and damage.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "reader/formats/qwk/qwk_companion.h"
#include "reader/formats/qwk/qwk_control.h"
#include "reader/formats/qwk/qwk_convert.h"
#include "reader/formats/qwk/qwk_headers.h"
#include "reader/mail/index_builder.h"
#include "reader/shell/reader.h"
#include "tests/support/box_watch.h"
#include "tests/support/mail_builder.h"
#include "tests/support/reader_fixture.h"

using namespace tavrin;
using namespace testing_support;

namespace {

// The line that closes a message in the Mail file, 47 bytes with its line end. The 35 blanks are
// part of it: the same marks after 34 blanks are plain text, as a case further down shows.
const std::string kSep = std::string(35, ' ') + "*---**---*\r\n";
// The byte that ends a line of QWK text. It is joined on as a string of its own because a hex
// escape takes in the hex digits that follow: "\xE3b" would be one escape, not 0xE3 and a "b".
const std::string kE3 = "\xE3";

// One message as a test describes it; message_records() turns it into bytes. The defaults make a
// valid message of one header record and one text record, so a test sets just the fields it is
// about.
struct QwkMessage {
    std::string to = "FIRST USER", from = "Second User", subject = "Meeting";
    std::string number = "17";
    std::string date = "03-14-90";
    uint16_t conference = 1;
    std::string text = "Text of the message." + kE3;
    bool deleted = false;
    std::string records;  // the record-count field as written; "" for the right count
    char status = ' ';
};

// Cuts before it fills, so the result has exactly `width` bytes and the fields after it in the
// record keep their offsets.
std::string padded(const std::string& s, size_t width) {
    std::string r = s.substr(0, width);
    r.resize(width, ' ');
    return r;
}

// The header comes to 128 bytes: status 1, number 7, date 8, time 5, three fields of 25, blanks of
// 12 and 8 and a record count of 6 reach offset 122; the flag, two conference bytes and three more
// fill the rest.
std::string message_records(const QwkMessage& m) {
    std::string text = m.text;
    // Rounds up to whole records: 21 bytes of text give (21 + 127) / 128 * 128 = 128, while an
    // empty text stays at 0 and has no text record. The blanks added here are padding that must
    // not turn up in the Mail file.
    text.resize((text.size() + 127) / 128 * 128, ' ');
    // The record count takes in the header, hence the + 1: 128 bytes of text make 2, an empty text
    // makes 1. A value in `records` is written in its place, whether it is right or not.
    std::string h = std::string(1, m.status) + padded(m.number, 7) + padded(m.date, 8) + "14:30" + padded(m.to, 25) + padded(m.from, 25) +
                    padded(m.subject, 25) + std::string(12, ' ') + std::string(8, ' ') +
                    padded(m.records.empty() ? std::to_string(text.size() / 128 + 1) : m.records, 6);
    // Offset 122 tells a deleted message (0xE2) from a live one (0xE1).
    h += char(m.deleted ? 0xE2 : 0xE1);
    // The conference number goes in low byte first: 300 would be 0x2C, 0x01.
    h += char(m.conference & 0xFF);
    h += char(m.conference >> 8);
    // The length is given because the literal starts with a NUL; without it nothing would be
    // added, and the header would be three bytes short, moving all the text after it.
    h += std::string("\0\0 ", 3);
    return h + text;
}

// The first record belongs to the producer, so the first message header is at byte 128. Tests that
// write HEADERS.DAT count their offsets from the start of the file, this record included.
std::string messages_dat(const std::vector<QwkMessage>& messages) {
    std::string s = padded("Produced by a test", 128);
    for (const QwkMessage& m : messages) s += message_records(m);
    return s;
}

// The number before the pairs is one less than how many there are: 1 stands before two
// conferences, 0 and 1. Each pair is a number line and a name line.
const char kConferences[] = "1\r\n0\r\nMail\r\n1\r\nGeneral\r\n";

// `after` is what follows the conferences: the welcome, news and goodbye names.
std::string control_dat(const std::string& id = "VERT", const std::string& conferences = kConferences,
                        const std::string& after = "WELCOME\r\n") {
    return "Vertrauen\r\nSpringfield\r\n555-0100\r\nSam Sysop\r\n12345," + id +
           "\r\n03-15-1990,14:30:24\r\nFIRST USER\r\n\r\n0\r\n0\r\n" + conferences + after;
}

// Writes the packet's files into the test directory, runs the converter on them and hands back the
// Mail file as a string. Files are written by full path but opened by bare name, so the test
// directory has to be the current one.
class QwkConvertTest : public ReaderTest {
protected:
    BoxWatch boxes{term(), session().screen()};

    // EXPECT_TRUE and not ASSERT_TRUE, which cannot be used in a function that returns a value;
    // after a failed read the test goes on with whatever `c` holds.
    QwkControl control(const std::string& bytes = control_dat()) {
        write_file(dir().path() + "/CONTROL.DAT", bytes);
        QwkControl c;
        EXPECT_TRUE(read_qwk_control("CONTROL.DAT", "VERT.QWK", c));
        return c;
    }
    // The Mail file made of these bytes of MESSAGES.DAT.
    std::string convert(const std::string& dat, const QwkLongHeaders& headers = {},
                        QwkBoardAddress board = {}) {
        write_file(dir().path() + "/MESSAGES.DAT", dat);
        // Writes the default CONTROL.DAT again, so a conversion has conferences 0 "Mail" and 1
        // "General" and the user FIRST USER, whatever a test wrote there before.
        QwkControl c = control();
        dos::FilePtr in = dos::open_file("MESSAGES.DAT", "rb");
        dos::FilePtr out = dos::open_file("19900315.qvm", "wb");
        // Tests convert several packets in turn and look at the numbers after each, so those of
        // the packet before are dropped first.
        numbers.clear();
        EXPECT_TRUE(convert_qwk_messages(*in, *out, c, headers, board, numbers, nullptr, &private_blocks));
        // Closes the Mail file; until then its last bytes may still be in the stream's buffer and
        // would be missing from what is read back.
        out.reset();
        return read_file(dir().path() + "/19900315.qvm");
    }
    // Gives the converted text of a single message, without the header lines and the separator, so
    // that the line tests can compare just that.
    std::string body(const std::string& text) {
        QwkMessage m;
        m.text = text;
        std::string mail = convert(messages_dat({m}));
        // The lines at the top of the file and the message's own header lines hold no blank line,
        // so the first one found ends the header, even where the text itself starts with empty
        // lines. The separator is sought from the end, since the text may hold something like it.
        size_t start = mail.find("\r\n\r\n");
        size_t end = mail.rfind(kSep);
        // "?" makes the comparison fail with something to see, where substr would throw on a start
        // past the end.
        return start == std::string::npos || end == std::string::npos ? "?" : mail.substr(start + 4, end - start - 4);
    }
    // The message numbers in full, in the order written. The Mail file has room for six digits
    // only, so a longer number survives here alone.
    std::vector<uint32_t> numbers;
    // Where the blocks of private messages start in the Mail file; is_private() of the companion
    // compares them with the offsets of the index.
    std::vector<uint64_t> private_blocks;
};

}  // namespace

// Compares the whole file, so an extra or missing byte anywhere shows. Dashes in the date become
// slashes, and of number 1234567 the Mail file keeps the last six digits, 234567.
TEST_F(QwkConvertTest, EveryFieldGoesToItsHeaderLine) {
    QwkMessage a;
    QwkMessage b;
    b.number = "1234567";
    b.date = "12-31-05";
    b.conference = 0;
    b.to = "Second User";
    b.from = "FIRST USER";
    b.subject = "Re: Meeting";
    b.text = "Line one" + kE3 + kE3 + "Line three" + kE3;
    // Stands between two live messages: the converter has to step over its records to find the
    // next header, and its number 18 must not reach `numbers`.
    QwkMessage gone;
    gone.deleted = true;
    gone.number = "18";
    QwkMessage c;
    c.number = "999999";
    c.conference = 7;  // not listed
    // With no subject there is no "Subject: " line at all, and with no text the separator follows
    // the blank line directly.
    c.subject = "";
    c.text = "";
    // The board's address is 123 and 45; the node comes out with three digits, "123/045".
    std::string mail = convert(messages_dat({a, gone, b, c}), {}, {true, 123, 45});
    EXPECT_EQ(mail,
              "FASTMAIL QWK VERT\r\nDownloaded 03/15/1990 - 14:30:24\r\nFrom 123/045\r\nFor FIRST USER\r\n"
              "   Area: General\r\n Msg No: 17     03/14/90\r\n   From: Second User\r\n     To: FIRST USER\r\n"
              "Subject: Meeting\r\n\r\nText of the message.\r\n" + kSep +
              "   Area: Mail\r\n Msg No: 234567 12/31/05\r\n   From: FIRST USER\r\n     To: Second User\r\n"
              "Subject: Re: Meeting\r\n\r\nLine one\r\n\r\nLine three\r\n" + kSep +
              "   Area: Conference 7\r\n Msg No: 999999 03/14/90\r\n   From: Second User\r\n     To: FIRST USER\r\n"
              "\r\n" + kSep);
    // Three numbers for three messages written; the deleted one left no gap.
    EXPECT_EQ(numbers, (std::vector<uint32_t>{17, 1234567, 999999}));
    EXPECT_NE(convert(messages_dat({a})).find("\r\nFrom 0/0\r\nFor "), std::string::npos) << "no board chosen";
}

TEST_F(QwkConvertTest, TheReaderIndexesWhatWasWritten) {
    // The text holds a label, a separator and an area line. Written unchanged, they would make the
    // index see a second message or another area, so the counts below prove that they were
    // defused.
    QwkMessage a;
    a.text = "Text first" + kE3 + "Subject: a body line is no header" + kE3 + std::string(35, ' ') + "*---**---*" +
             kE3 + "   Area: Mail" + kE3 + "end" + kE3;
    QwkMessage b;
    // Seven digits again: the last six, 000001, are read back as message 1.
    b.number = "1000001";
    b.to = "first user";
    b.conference = 0;
    convert(messages_dat({a, b}));
    ASSERT_TRUE(open_mail_file("19900315.qvm"));
    MessageIndex& index = reader().mail.index;
    // The areas stand in the order of their first message, "General" before "Mail", although
    // conference 0 comes first in CONTROL.DAT.
    ASSERT_EQ(index.area_count, 2);
    EXPECT_STREQ(index.areas[0].name, "General");
    EXPECT_STREQ(index.areas[1].name, "Mail");
    ASSERT_EQ(index.areas[0].message_count, 1);
    const MessageRecord& m = index.areas[0].messages[0];
    EXPECT_STREQ(m.subject, "Meeting");
    EXPECT_EQ(m.number, 17u);
    // Six header lines, Area to Subject and the blank one, and five lines of text make 11. The
    // separator that closes the message is not counted.
    EXPECT_EQ(m.line_count, 11u);
    EXPECT_EQ(index.areas[1].messages[0].number, 1u);
    // The message is to "first user" and the packet's user is "FIRST USER": the match does not
    // depend on case.
    EXPECT_TRUE(index.areas[1].messages[0].flags & kToUser);
    EXPECT_STREQ(reader().mail.user_name, "FIRST USER");
    EXPECT_STREQ(index.download_date_text, "19900315");
}

// Each accepted line end becomes one CR LF. 0xE3 with an LF or CR LF behind it is still a single
// end, also where the 128th byte is 0xE3 and the LF opens the next record, so the converter must
// remember the last byte across records.
TEST_F(QwkConvertTest, LineEndsAndPadding) {
    struct Case {
        const char* name;
        // Strings and not char pointers, since some cases hold NULs, at which a pointer's text
        // would stop.
        std::string text, body;
    } cases[] = {
        {"0xE3", "a" + kE3 + "b" + kE3, "a\r\nb\r\n"},
        {"LF", "a\nb\n", "a\r\nb\r\n"},
        {"CR LF", "a\r\nb\r\n", "a\r\nb\r\n"},
        {"0xE3 LF", "a" + kE3 + "\nb" + kE3 + "\n", "a\r\nb\r\n"},
        {"0xE3 CR LF", "a" + kE3 + "\r\nb" + kE3 + "\r\n", "a\r\nb\r\n"},
        {"no end on the last line", "a" + kE3 + "b", "a\r\nb\r\n"},
        {"NUL padding", "a" + kE3 + std::string(20, '\0'), "a\r\n"},
        {"NUL inside", std::string("a\0b", 3) + kE3, "a b\r\n"},
        {"only 0xE3", kE3 + kE3 + kE3, "\r\n\r\n\r\n"},
        {"a lone CR stays", "a\rb" + kE3, "a\rb\r\n"},
        {"a line end across records", std::string(127, 'x') + kE3 + "\nnext" + kE3,
         std::string(127, 'x') + "\r\nnext\r\n"},
        {"code page 437 as it is", "caf\x82 \xC4\xC4" + kE3, "caf\x82 \xC4\xC4\r\n"},
    };
    for (const Case& c : cases) EXPECT_EQ(body(c.text), c.body) << c.name;
}

// One blank in front is enough, because a label counts only at its exact column: "   Area: " with
// three blanks is a header, with four it is text. Lines that merely resemble one, such as
// "Subjects: ", stay as they are.
TEST_F(QwkConvertTest, TextThatWouldReadAsAHeaderGetsABlankMore) {
    struct Case {
        // The 199-character cases show why the position counts: after 199 x's the label opens the
        // next piece and is moved, after 198 its "S" still belongs to the first piece and the next
        // starts with "ubject: ".
        std::string line, written;
    } cases[] = {
        {"Subject: hello", " Subject: hello"},
        {"   Area: Elsewhere", "    Area: Elsewhere"},
        {" Msg No: 5 01/01/90", "  Msg No: 5 01/01/90"},
        {"   From: x", "    From: x"},
        {"     To: x", "      To: x"},
        {std::string(35, ' ') + "*---**---*", std::string(36, ' ') + "*---**---*"},
        {std::string(34, ' ') + "*---**---*", std::string(34, ' ') + "*---**---*"},
        {"Subjects: plain text", "Subjects: plain text"},
        // The Line buffer takes 199 characters at a time: the next piece is a line of its own.
        {std::string(199, 'x') + "Subject: x", std::string(199, 'x') + " Subject: x"},
        {std::string(198, 'x') + "Subject: x", std::string(198, 'x') + "Subject: x"},
        // A NUL is written as a blank: what it makes of the line is what counts.
        {std::string(" \0 Area: Fake", 13), "    Area: Fake"},
        {std::string("    \0To: x", 10), "      To: x"},
        {std::string(34, ' ') + std::string("\0*---**---*", 11), std::string(36, ' ') + "*---**---*"},
    };
    // After a first line: at the very top "Subject: " and the like are the long fields.
    for (const Case& c : cases) EXPECT_EQ(body("Text" + kE3 + c.line + kE3), "Text\r\n" + c.written + "\r\n") << c.line;
}

TEST_F(QwkConvertTest, QwkeLinesAndHeadersDatGiveTheLongerValues) {
    const std::string long_subject = "A subject far longer than the twenty-five characters of its field";
    QwkMessage qwke;
    // What a packet can carry in the fixed field, the first 25 characters; the full value is in
    // the text's first line and has to win.
    qwke.subject = long_subject.substr(0, 25);
    qwke.text = "Subject: " + long_subject + kE3 + "From: Second User of the Long Names Club" + kE3 + kE3 + "Text" + kE3;
    QwkMessage no_blank;  // as Synchronet writes them: no blank line, its control lines after them
    no_blank.text = "To: Someone" + kE3 + "@MSGID: <1@vert>" + kE3 + "Text" + kE3;
    QwkMessage in_headers;
    in_headers.to = "Short";
    QwkMessage utf8;
    utf8.text = "caf\xC3\xA9 \xE2\x82\xAC" + kE3;
    std::string dat = messages_dat({qwke, no_blank, in_headers, utf8});
    // The search starts just past the first two messages, so it finds the third at once. Each
    // message here is 256 bytes: the third is at 128 + 256 + 256 = 640, section [280] in hex, and
    // the fourth at 896, section [380].
    size_t third = dat.find(message_records(in_headers), 128 + message_records(qwke).size() +
                                                             message_records(no_blank).size());
    size_t fourth = third + message_records(in_headers).size();
    char sections[256];
    // A section is named by the hex offset of its message's header. Both "key: value" and "key =
    // value" are used, and [zz] is no hex number, so the recipient under it belongs to no message.
    std::snprintf(sections, sizeof sections,
                  "[%zx]\r\nUtf8: false\r\nTo: A recipient with a name of thirty-odd letters\r\nSubject = Set here\r\n"
                  "[%zx]\r\nUtf8=true\r\nSubject: Caf\xC3\xA9\r\n[zz]\r\nTo: nobody\r\n",
                  third, fourth);
    write_file(dir().path() + "/HEADERS.DAT", sections);
    std::string mail = convert(dat, read_qwk_headers("HEADERS.DAT"));
    // The long lines, and the blank line that closes them, are taken out of the text, which starts
    // at "Text".
    EXPECT_NE(mail.find("Subject: " + long_subject + "\r\n\r\nText\r\n"), std::string::npos) << mail;
    EXPECT_NE(mail.find("   From: Second User of the Long Names Club\r\n"), std::string::npos);
    // Without a blank line the first line that is no long field ends them, so the @MSGID line
    // stays in the text.
    EXPECT_NE(mail.find("     To: Someone\r\nSubject: Meeting\r\n\r\n@MSGID: <1@vert>\r\nText\r\n"), std::string::npos);
    EXPECT_NE(mail.find("     To: A recipient with a name of thirty-odd letters\r\nSubject: Set here\r\n"),
              std::string::npos);
    // Code page 437 has an e with an acute accent at 0x82 but no euro sign, which becomes "?".
    EXPECT_NE(mail.find("Subject: Caf\x82\r\n\r\ncaf\x82 ?\r\n"), std::string::npos) << "UTF-8 in code page 437";
    EXPECT_EQ(mail.find("nobody"), std::string::npos) << "a damaged section is passed over";
}

// The forms of a packet as Synchronet writes it, bytes as it documents them.
TEST_F(QwkConvertTest, PacketsAsSynchronetWritesThem) {
    // Five characters of three bytes, each starting with 0xE3, the very byte that ends a line
    // elsewhere. In a message marked as UTF-8 they must stay whole and give five question marks,
    // not five line ends.
    const std::string japanese = "\xE3\x81\x93\xE3\x82\x93\xE3\x81\xAB\xE3\x81\xA1\xE3\x81\xAF";  // konnichiwa
    QwkMessage utf8;
    utf8.to = "ALL";
    // In the same text the 0xE3 after "Line two" has an "L" behind it, which cannot continue a
    // UTF-8 character, so there it still ends the line.
    utf8.text = "Subject: " + japanese + "\n@MSGID: <2.general@vert>\n@TZ: 0000\n" + japanese + " ok\n"
                "Line two" + kE3 + "Line three\n";
    QwkMessage sender;  // HEADERS.DAT names the sender twice, or only as Sender
    QwkMessage sender_only;
    QwkMessage pc;  // not UTF-8: 0xE3 ends a line whatever follows
    // The same three bytes could be one UTF-8 character, but this message gets no section in
    // HEADERS.DAT, so 0xE3 splits the line and the other two bytes stay.
    pc.text = "a" + kE3 + "\x81\x93" "b" + kE3;
    std::string dat = messages_dat({utf8, sender, sender_only, pc});
    size_t at = 128;
    std::vector<size_t> offsets;
    // Adds up the sizes to know where each header starts. Here each message takes 256 bytes, which
    // gives 128, 384, 640 and 896.
    for (const QwkMessage* m : {&utf8, &sender, &sender_only, &pc}) {
        offsets.push_back(at);
        at += message_records(*m).size();
    }
    char sections[512];
    std::snprintf(sections, sizeof sections,
                  "[%zx]\nUtf8: true\nSender: sysop@vert\n"
                  "[%zx]\nFrom: The Long Display Name Of The Sender\nSender: 1:2/3\n"
                  "[%zx]\nSender: Only The Sender, Named At Length\n",
                  offsets[0], offsets[1], offsets[2]);
    write_file(dir().path() + "/HEADERS.DAT", sections);
    std::string mail = convert(dat, read_qwk_headers("HEADERS.DAT"));
    EXPECT_NE(mail.find("   From: sysop@vert\r\n     To: ALL\r\nSubject: ?????\r\n\r\n@MSGID: <2.general@vert>\r\n"
                        "@TZ: 0000\r\n????? ok\r\nLine two\r\nLine three\r\n"),
              std::string::npos)
        << mail;
    // "From" wins over "Sender" where a section has both; "Sender" counts where it stands alone.
    EXPECT_NE(mail.find("   From: The Long Display Name Of The Sender\r\n"), std::string::npos);
    EXPECT_NE(mail.find("   From: Only The Sender, Named At Length\r\n"), std::string::npos);
    EXPECT_NE(mail.find("\r\na\r\n\x81\x93" "b\r\n"), std::string::npos);
}

// Damage never makes the conversion itself fail: convert() expects true for each case, and the
// result is a readable Mail file of the messages found up to that point.
TEST_F(QwkConvertTest, DamagedMessagesEndInTheMessagesReadSoFar) {
    QwkMessage a;
    QwkMessage header_only;
    header_only.records = "1";
    header_only.text = "";
    // A count of 0 is taken as 1, a header with no text, so the message after it is still found.
    QwkMessage zero = header_only;
    zero.records = "0";
    // Without a number the next header cannot be located, so the conversion stops here and the
    // good message behind it is not reached.
    QwkMessage not_a_number;
    not_a_number.records = "x2";
    // The 89 text records it claims are not there; the message is kept with the text that is.
    QwkMessage past_end;
    past_end.records = "90";
    // 128 + 2 * 256 = 640 bytes. Cut by 200, 440 are left, and the second header has just 56 of
    // its 128 bytes, so it makes no message.
    std::string two = messages_dat({a, a});
    struct Case {
        const char* name;
        std::string dat;
        size_t messages;
    } cases[] = {
        {"a count of 1", messages_dat({header_only, a}), 2},
        {"a count of 0", messages_dat({zero, a}), 2},
        {"a count not a number", messages_dat({a, not_a_number, a}), 1},
        {"a count past the end", messages_dat({a, past_end}), 2},
        {"a size not a multiple of 128", two + "xyz", 2},
        {"a cut header record", two.substr(0, two.size() - 200), 1},
        {"only the producer's record", messages_dat({}), 0},
        {"empty", "", 0},
        {"NULs", std::string(128 * 4, '\0'), 0},
    };
    for (const Case& c : cases) {
        std::string mail = convert(c.dat);
        EXPECT_EQ(numbers.size(), c.messages) << c.name;
        size_t separators = 0;
        // Moves on by a whole separator after each find; staying at the same place would never
        // end.
        for (size_t at = 0; (at = mail.find(kSep, at)) != std::string::npos; at += kSep.size()) ++separators;
        EXPECT_EQ(separators, c.messages) << c.name;
        // The top of the Mail file is written even for an empty MESSAGES.DAT.
        EXPECT_EQ(mail.compare(0, 17, "FASTMAIL QWK VERT"), 0) << c.name;
    }
    EXPECT_TRUE(boxes.errors().empty());
}

TEST_F(QwkConvertTest, ControlDatIsReadOrRefused) {
    QwkControl c = control(control_dat("VERT", "2\r\n0\r\nMail\r\n12\r\n\r\n7\r\n  Spaced  \r\n"));
    EXPECT_EQ(c.id, "VERT");
    EXPECT_EQ(c.user, "FIRST USER");
    // Folds three values into one number for a single comparison: 1990 * 10000 + 3 * 100 + 15 =
    // 19900315.
    EXPECT_EQ(c.year * 10000 + c.month * 100 + c.day, 19900315);
    EXPECT_EQ(c.hour * 10000 + c.minute * 100 + c.second, 143024);
    ASSERT_EQ(c.conferences.size(), 3u);
    EXPECT_EQ(c.conferences[1].number, 12);
    EXPECT_EQ(c.conferences[1].name, "Conference 12") << "an empty name";
    EXPECT_EQ(c.conferences[2].name, "Spaced");
    // LF line ends too.
    std::string lf = control_dat();
    // Takes out the CR of one CR LF a time until none is left.
    for (size_t at; (at = lf.find("\r\n")) != std::string::npos;) lf.erase(at, 1);
    EXPECT_EQ(control(lf).conferences.size(), 2u);

    const std::string good = control_dat();
    // Each case breaks one thing in an otherwise usable file. A count of 0 asks for one
    // conference, so "x1" and 65536, one past the largest 16-bit number, are really reached.
    struct Case {
        const char* name;
        std::string bytes;
    } refused[] = {
        {"empty", ""},
        {"cut after the user", good.substr(0, good.find("FIRST USER") + 12)},
        {"a count past the end", control_dat("VERT", "5\r\n0\r\nMail\r\n")},
        {"a count not a number", control_dat("VERT", "one\r\n0\r\nMail\r\n")},
        {"a conference number not a number", control_dat("VERT", "0\r\nx1\r\nMail\r\n")},
        {"a conference number past 16 bits", control_dat("VERT", "0\r\n65536\r\nMail\r\n")},
        {"no id", control_dat("")},
        {"an id of nine characters", control_dat("ABCDEFGHI")},
        {"an id with a slash", control_dat("a/b")},
        {"an id with dots", control_dat("..")},
        {"no comma before the id", "B\r\nC\r\nP\r\nS\r\nVERT\r\n03-15-1990,14:30:24\r\nU\r\n\r\n0\r\n0\r\n0\r\n0\r\nM\r\n"},
        {"a date that is no date", "B\r\nC\r\nP\r\nS\r\n1,VERT\r\nyesterday\r\nU\r\n\r\n0\r\n0\r\n0\r\n0\r\nM\r\n"},
        {"no user", "B\r\nC\r\nP\r\nS\r\n1,VERT\r\n03-15-1990,14:30:24\r\n \r\n\r\n0\r\n0\r\n0\r\n0\r\nM\r\n"},
    };
    for (const Case& r : refused) {
        write_file(dir().path() + "/CONTROL.DAT", r.bytes);
        // Forgets the box of the case before, so the comparison below proves exactly one box for
        // this one.
        boxes.clear();
        QwkControl ignored;
        EXPECT_FALSE(read_qwk_control("CONTROL.DAT", "VERT.QWK", ignored)) << r.name;
        EXPECT_EQ(boxes.errors(), std::vector<std::string>{"CONTROL.DAT of VERT.QWK is damaged"}) << r.name;
    }
}

// The lines after the conferences name the board's welcome, news and goodbye
// files. They are optional and outside input: a line that names no file a
// packet can hold names none, and never damages the packet.
TEST_F(QwkConvertTest, ControlDatNamesTheWelcomeNewsAndGoodbyeFiles) {
    struct Case {
        const char* name;
        std::string after;
        // An empty string means that no file is named.
        const char *welcome, *news, *goodbye;
    } cases[] = {
        {"three names", "HELLO\r\nSBBSNEWS\r\nBYE.ANS\r\n", "HELLO", "SBBSNEWS", "BYE.ANS"},
        {"no lines", "", "", "", ""},
        {"only the welcome", "HELLO\r\n", "HELLO", "", ""},
        {"blank names", "\r\n   \r\nGOODBYE\r\n", "", "", "GOODBYE"},
        {"blanks around, case kept", "  hello \t\r\nnews\r\n", "hello", "news", ""},
        {"LF line ends", "HELLO\nNEWS\nBYE\n", "HELLO", "NEWS", "BYE"},
        {"no line end at the end", "HELLO\r\nNEWS", "HELLO", "NEWS", ""},
        {"CR CR LF and a lone CR", "HELLO\r\r\nNE\rWS\r\nBYE\r", "HELLO", "", "BYE"},
        {"more lines after", "W\r\nN\r\nG\r\nMORE\r\n0\r\n", "W", "N", "G"},
        {"paths", "../HELLO\r\n/etc/passwd\r\nC:\\PCB\\BYE\r\n", "", "", ""},
        {"dots and a slash", "..\r\n.\r\nA/B\r\n", "", "", ""},
        {"no 8.3 shape", "MY FILE\r\nTOOLONGNAME\r\nA.ABCD\r\n", "", "", ""},
        {"marks DOS refuses", "A*B\r\nA?\r\nA<B\r\n", "", "", ""},
        {"a NUL inside", std::string("HEL\0LO\r\nNEWS.\r\nBYE\r\n", 20), "", "", "BYE"},
        {"very long lines", std::string(5000, 'A') + "\r\nNEWS\r\nBYE" + std::string(3000, ' ') + "X\r\n", "", "NEWS",
         ""},
    };
    for (const Case& c : cases) {
        write_file(dir().path() + "/CONTROL.DAT", control_dat("VERT", kConferences, c.after));
        QwkControl got;
        ASSERT_TRUE(read_qwk_control("CONTROL.DAT", "VERT.QWK", got)) << c.name;
        // Odd lines at the end must not disturb the conferences before them. A refused line keeps
        // its place too: after an overlong first line, NEWS is still the news and not the welcome.
        EXPECT_EQ(got.conferences.size(), 2u) << c.name;
        EXPECT_EQ(got.welcome_file, c.welcome) << c.name;
        EXPECT_EQ(got.news_file, c.news) << c.name;
        EXPECT_EQ(got.goodbye_file, c.goodbye) << c.name;
    }
    EXPECT_TRUE(boxes.errors().empty());
}

TEST_F(QwkConvertTest, TextsLongerThanAPartLoseNothing) {
    QwkMessage many_lines;
    many_lines.text.clear();
    std::string body;
    // The lines add up to 1688890 bytes, more than the 1048576 of a part, so at least one border
    // between parts falls among them.
    for (int i = 0; i < 150000; ++i) {
        std::string line = "line " + std::to_string(i);
        many_lines.text += line + kE3;
        body += line + "\r\n";
    }
    // The label starts at byte 1048576 = 5269 * 199 + 45, in the middle of a 199-character piece.
    // It needs no blank as long as the count of characters runs on from one part into the next.
    QwkMessage one_line;
    // Over two parts with no line end, a NUL, and a label where the first part ends.
    one_line.text = std::string(1 << 20, 'q') + "Subject: no" + std::string(1, '\0') + std::string(1500000, 'z') + kE3;
    QwkMessage after;
    after.subject = "After";
    std::string mail = convert(messages_dat({many_lines, one_line, after}));
    // The text is sought as one unbroken run, so a line lost, doubled or split at a border would
    // make the search fail.
    EXPECT_NE(mail.find("\r\n\r\n" + body + std::string(35, ' ') + "*---**---*"), std::string::npos);
    // Neither letter occurs anywhere else in this Mail file, so counting them shows whether the
    // long line came through whole.
    EXPECT_EQ(std::count(mail.begin(), mail.end(), 'q'), 1 << 20);
    EXPECT_EQ(std::count(mail.begin(), mail.end(), 'z'), 1500000);
    EXPECT_EQ(mail.find(std::string(1, '\0')), std::string::npos);
    ASSERT_TRUE(open_mail_file("19900315.qvm"));
    const AreaRecord& general = reader().mail.index.areas[0];
    ASSERT_EQ(general.message_count, 3);
    EXPECT_STREQ(general.messages[1].subject, "Meeting") << "no piece of the long line reads as a label";
    EXPECT_STREQ(general.messages[2].subject, "After");
    EXPECT_EQ(numbers.size(), 3u);
}

TEST_F(QwkConvertTest, PrivateMessagesAreKnownByWhereTheirBlocksStart) {
    // Every status, private ones being "+*~`"; a small packet, and one
    // converted beside the reading with a long text streamed between parts.
    const std::string statuses = " -+*~`%^!#$";
    // 22 is twice the 11 statuses, so 8 messages are private.
    for (int count : {22, 24000}) {
        std::vector<QwkMessage> messages(static_cast<size_t>(count));
        for (int i = 0; i < count; ++i) {
            messages[size_t(i)].status = statuses[size_t(i) % statuses.size()];
            messages[size_t(i)].subject = "S" + std::to_string(i);
            messages[size_t(i)].text = "Text of message " + std::to_string(i) + kE3 + std::string(200, 'x') + kE3;
        }
        // The place is chosen to hit a private status: 22 / 2 + 3 = 14 gives index 3 of the
        // statuses, "*", and 12003 gives index 2, "+". The offsets of later messages must allow
        // for its 3 MB.
        messages[size_t(count / 2 + 3)].text = std::string(3 << 20, 'q') + kE3;  // a private one
        convert(messages_dat(messages));
        ASSERT_TRUE(std::is_sorted(private_blocks.begin(), private_blocks.end()));
        // Filled by hand, with no companion file between, so that just the offsets are put to the
        // test.
        QwkCompanion c;
        c.private_blocks = private_blocks;
        ASSERT_TRUE(open_mail_file("19900315.qvm"));
        const AreaRecord& general = reader().mail.index.areas[0];
        // Has to hold before the loop, which reads `count` entries of the array.
        ASSERT_EQ(general.message_count, count);
        size_t privates = 0;
        for (int i = 0; i < count; ++i) {
            const MessageRecord& m = general.messages[i];
            ASSERT_EQ(m.subject, "S" + std::to_string(i));
            // strchr would also find the closing NUL, but no status here is one.
            bool expected = std::strchr("+*~`", messages[size_t(i)].status) != nullptr;
            EXPECT_EQ(c.is_private(m.offset), expected) << count << " messages, message " << i;
            privates += expected;
        }
        // Shows that the list holds no further offsets, which the questions about single messages
        // would not reveal.
        EXPECT_EQ(private_blocks.size(), privates);
    }
}
