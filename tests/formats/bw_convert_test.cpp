// Blue Wave packets into Mail files: every field and flag, the date forms,
// the line ends and soft line ends, text that looks like a header, the
// companion, and damaged or odd packets.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "reader/formats/bluewave/bw_companion.h"
#include "reader/formats/bluewave/bw_convert.h"
#include "reader/formats/bluewave/bw_dates.h"
#include "reader/formats/bluewave/bw_packet.h"
#include "reader/mail/index_builder.h"
#include "reader/mail/mail_files.h"
#include "reader/shell/reader.h"
#include "tests/formats/bw_builder.h"
#include "tests/support/box_watch.h"
#include "tests/support/reader_fixture.h"

using namespace tavrin;
using namespace testing_support;

namespace {

// Builds packets in memory, converts them to a Mail file in a temporary directory and compares the
// result with exact text. In the fixture, convert builds the four files, and convert_files writes
// them, reads the INF and MIX, passes the open FTI and DAT to convert_bw_packet and returns the
// Mail file's bytes, leaving what the converter recorded in `companion`. The helper body wraps
// that for a single text. Damaged packets enter at convert_files, after their bytes have been
// changed, and the date, address and companion file tests call their functions directly.
const std::string kSep = std::string(35, ' ') + "*---**---*\r\n";
// The defaults of BwTestPacket and the packet time set in convert_files give these four lines; a
// change to either must be made here too. Point 0 is left out of the address.
const std::string kHead =
    "FASTMAIL BW VERT\r\nDownloaded 01/02/2027 - 10:20:30\r\nFrom 1:234/5\r\nFor First User\r\n";

class BwConvertTest : public ReaderTest {
protected:
    // The Mail file made of the packet; the companion in `companion`.
    std::string convert(const BwTestPacket& p, SoftLineEnds soft = SoftLineEnds::Break) {
        BwTestFiles f = build_bw_packet(p);
        return convert_files(f, soft);
    }
    std::string convert_files(const BwTestFiles& f, SoftLineEnds soft = SoftLineEnds::Break) {
        write_file(dir().path() + "/VERT.INF", f.inf);
        write_file(dir().path() + "/VERT.MIX", f.mix);
        write_file(dir().path() + "/VERT.FTI", f.fti);
        write_file(dir().path() + "/VERT.DAT", f.dat);
        BwInfo info;
        EXPECT_TRUE(read_bw_info("VERT.INF", info));
        std::vector<BwMix> mix = read_bw_mix("VERT.MIX", info.mix_size);
        dos::FilePtr fti = dos::open_file("VERT.FTI", "rb");
        dos::FilePtr dat = dos::open_file("VERT.DAT", "rb");
        dos::FilePtr out = dos::open_file("20270102.qvm", "wb");
        BwConvertOptions o;
        // A fixed time keeps the first lines of the Mail file the same on each run, and it is the
        // date given to messages whose own date cannot be read.
        o.packet_time = {2027, 1, 2, 10, 20, 30};
        o.soft_line_ends = soft;
        // A test may convert several times, so areas and messages of the run before must not stay.
        companion = {};
        EXPECT_TRUE(convert_bw_packet(info, mix, *fti, *dat, *out, o, companion));
        // Closing the file writes out what is still buffered, so it has to come before the file is
        // read back.
        out.reset();
        return read_file(dir().path() + "/20270102.qvm");
    }
    // The text lines of a one-message packet.
    std::string body(const std::string& text, SoftLineEnds soft = SoftLineEnds::Break) {
        BwTestPacket p;
        p.areas = {{"1", "GENERAL", "General"}};
        BwTestMessage m;
        m.area = "1";
        m.text = text;
        p.messages = {m};
        std::string mail = convert(p, soft);
        size_t start = mail.find("\r\n\r\n");
        // Searched from the end, because the text under test may hold a separator line itself.
        size_t end = mail.rfind(kSep);
        // Both marks are left out, the four bytes of the blank line by start + 4. A missing mark
        // gives "?", which no case expects.
        return start == std::string::npos || end == std::string::npos ? "?" : mail.substr(start + 4, end - start - 4);
    }
    BwCompanion companion;
    BoxWatch boxes{term(), session().screen()};
};

}  // namespace

// Blocks come in the order of the messages, not of the INF: the message in area 1 is last although
// that area is listed first. The whole file is compared, so an extra line or blank anywhere fails.
TEST_F(BwConvertTest, EveryFieldGoesToItsHeaderLineAreaByArea) {
    BwTestPacket p;
    p.areas = {{"1", "NETMAIL", "Netmail", kBwAreaPost | kBwAreaNetmail},
               {"5", "FIDO.GENERAL", "General chat"},
               {"7", "LOCAL.GENERAL", "general chat"},  // the same title but for case
               {"9", "NO.TITLE", ""},
               {"11", "INET.MAIL", "E-mail", kBwAreaPost | kBwAreaNetmail, kBwNetworkInternet}};
    // Names of 35 and a subject of 71 characters must come through uncut, with the largest 16-bit
    // message number.
    BwTestMessage a;
    a.area = "5";
    a.from = std::string(35, 'F');
    a.to = std::string(35, 'T');
    a.subject = std::string(71, 'S');
    a.number = 65535;
    // An empty subject leaves out the Subject line, and CR LF, LF and CR in one text each end a
    // line.
    BwTestMessage b;
    b.area = "5";
    b.date = "Fri 01 Jan 27 12:34";
    b.subject = "";
    b.number = 2;
    b.text = " One\r\nTwo\nThree\r";
    // This title differs from that of area 5 only in case, so its number is added to keep the
    // names apart. The unreadable date gives way to the packet's, 01/02/27.
    BwTestMessage c;
    c.area = "7";
    c.date = "not a date";
    c.number = 3;
    BwTestMessage d;
    d.area = "9";
    d.number = 4;
    d.text = "";
    // The private flag and the origin address have no line in the Mail file and are checked in the
    // companion.
    BwTestMessage e;
    e.area = "1";
    e.number = 5;
    e.flags = kBwMessagePrivate;
    e.zone = 2, e.net = 300, e.node = 40;
    e.date = "01/02/27 12:34";
    p.messages = {a, b, c, d, e};
    std::string mail = convert(p);
    EXPECT_EQ(mail, kHead +
                        "   Area: General chat\r\n Msg No: 65535  03/14/90\r\n   From: " + a.from +
                        "\r\n     To: " + a.to + "\r\nSubject: " + a.subject + "\r\n\r\nText of the message.\r\n" + kSep +
                        "   Area: General chat\r\n Msg No: 2      01/01/27\r\n   From: Second User\r\n"
                        "     To: First User\r\n\r\nOne\r\nTwo\r\nThree\r\n" + kSep +
                        "   Area: general chat (7)\r\n Msg No: 3      01/02/27\r\n   From: Second User\r\n"
                        "     To: First User\r\nSubject: Meeting\r\n\r\nText of the message.\r\n" + kSep +
                        "   Area: NO.TITLE\r\n Msg No: 4      03/14/90\r\n   From: Second User\r\n"
                        "     To: First User\r\nSubject: Meeting\r\n\r\n" + kSep +
                        "   Area: Netmail\r\n Msg No: 5      01/02/27\r\n   From: Second User\r\n"
                        "     To: First User\r\nSubject: Meeting\r\n\r\nText of the message.\r\n" + kSep);

    EXPECT_EQ(companion.areas.size(), 5u);
    EXPECT_EQ(companion.areas[2].name, "general chat (7)");
    EXPECT_EQ(companion.areas[3].name, "NO.TITLE");
    EXPECT_EQ(companion.areas[4].network_type, kBwNetworkInternet);
    ASSERT_EQ(companion.messages.size(), 5u);
    // A message's offset is that of its Area line, so the first equals the length of the four
    // opening lines.
    EXPECT_EQ(companion.messages[0].offset, kHead.size());
    EXPECT_EQ(mail.substr(companion.messages[1].offset, 9), "   Area: ");
    EXPECT_EQ(companion.messages[0].number, 65535u);
    EXPECT_EQ(companion.messages[4].flags, kBwMessagePrivate);
    EXPECT_EQ(format_bw_address(companion.messages[4].origin), "2:300/40");
}

TEST_F(BwConvertTest, TheIndexReadsTheMailFileAsConverted) {
    BwTestPacket p;
    p.areas = {{"1", "A", "Alpha"}, {"2", "B", "Beta"}};
    BwTestMessage m;
    m.area = "1";
    BwTestMessage personal = m;
    personal.area = "2";
    personal.to = "FIRST USER";
    BwTestMessage other = personal;
    other.to = "Somebody";
    p.messages = {m, m, personal, other};
    // No companion is written to disk here, so the index has only the Mail file's text to work
    // from, including the board's net and node.
    convert(p);
    ASSERT_TRUE(open_mail_file("20270102.qvm"));
    MessageIndex& index = reader().mail.index;
    ASSERT_EQ(index.area_count, 2);
    EXPECT_STREQ(index.areas[0].name, "Alpha");
    EXPECT_EQ(index.areas[0].message_count, 2);
    EXPECT_EQ(index.areas[1].message_count, 2);
    EXPECT_EQ(index.board_net, 234);
    EXPECT_EQ(index.board_node, 5);
    MessageRecord* beta = load_area_messages(index, index.areas[1]);
    ASSERT_NE(beta, nullptr);
    EXPECT_TRUE(beta[0].flags & kToUser) << "personal, whatever the case";
    EXPECT_FALSE(beta[1].flags & kToUser);
    EXPECT_EQ(beta[0].offset, companion.messages[2].offset) << "the companion finds a message by its offset";
}

TEST_F(BwConvertTest, LineEndsSoftLineEndsControlLinesAndNuls) {
    const std::string soft = "\x8D";
    // Each text starts with the blank the converter drops, except in the case that has none. The
    // expected lines end in CR LF even where the text's last line has no end of its own.
    struct Case {
        const char* what;
        // Texts with a NUL give their length, as a plain literal would end there: blank, a, NUL, b
        // and CR make 5.
        std::string text;
        // Break makes byte 8D a line end, Show leaves it, and Join puts a blank in its place
        // unless one is there already: "one" gets a blank, "two " does not. In the Break and Join
        // cases an LF right after it belongs to it and adds no second line end.
        SoftLineEnds soft;
        // A text line that reads as a header or separator gets one more blank in front, so that it
        // differs from a real one. NULs must turn to blanks before that check, or "Subject:", NUL,
        // "forged" would slip through.
        std::string lines;
    } cases[] = {
        {"CR", " a\rb\r", SoftLineEnds::Break, "a\r\nb\r\n"},
        {"CR LF", " a\r\nb\r\n", SoftLineEnds::Break, "a\r\nb\r\n"},
        {"LF", " a\nb", SoftLineEnds::Break, "a\r\nb\r\n"},
        {"a blank line each", " a\r\rb\n\nc\r\n\r\nd", SoftLineEnds::Break, "a\r\n\r\nb\r\n\r\nc\r\n\r\nd\r\n"},
        {"soft, as a line end", " one" + soft + "two" + soft + "\nthree\r", SoftLineEnds::Break,
         "one\r\ntwo\r\nthree\r\n"},
        {"soft, joined", " one" + soft + "two " + soft + "\nthree\r", SoftLineEnds::Join, "one two three\r\n"},
        {"soft, shown", " one" + soft + "two\r", SoftLineEnds::Show, "one" + soft + "two\r\n"},
        {"no first blank", "Text\r", SoftLineEnds::Break, "Text\r\n"},
        {"control lines kept", " \x01MSGID: 1:234/5 1234abcd\r\x01PID: X\rHello\r", SoftLineEnds::Break,
         "\x01MSGID: 1:234/5 1234abcd\r\n\x01PID: X\r\nHello\r\n"},
        {"NULs become blanks", std::string(" a\0b\r", 5), SoftLineEnds::Break, "a b\r\n"},
        {"a header line made safe", " Subject: forged\r   Area: x\r", SoftLineEnds::Break,
         " Subject: forged\r\n    Area: x\r\n"},
        {"a NUL that would make a header line", std::string(" Subject:\0forged\r", 17), SoftLineEnds::Break,
         " Subject: forged\r\n"},
        {"a separator made safe", " " + kSep.substr(0, kSep.size() - 2) + "\r", SoftLineEnds::Break,
         " " + kSep},
        {"a long line in pieces", " " + std::string(398, 'x') + "\r", SoftLineEnds::Break,
         std::string(398, 'x') + "\r\n"},
    };
    for (const Case& c : cases) EXPECT_EQ(body(c.text, c.soft), c.lines) << c.what;
}

TEST_F(BwConvertTest, TheDateForms) {
    struct Case {
        const char* text;
        bool read;
        // A date with no time reads as 00:00. Years 90 and 99 fall in the 1900s and 27 in the
        // 2000s. Number pairs are month first: 01/02/27 is 2 January, and 13/01/27 is refused
        // rather than turned round.
        BwDate date;
    } cases[] = {
        {"01 Jan 27  12:34:56", true, {2027, 1, 1, 12, 34}},
        {"Fri 01 Jan 27 12:34", true, {2027, 1, 1, 12, 34}},
        {"01/02/27 12:34", true, {2027, 1, 2, 12, 34}},
        {"01-02-99", true, {1999, 1, 2, 0, 0}},
        {"2027-01-02 23:59", true, {2027, 1, 2, 23, 59}},
        {"31 dec 2026 00:00", true, {2026, 12, 31, 0, 0}},
        {"Jan 05 90 8:05", true, {1990, 1, 5, 8, 5}},
        {"Fri, 01 Jan 2027 12:34:56", true, {2027, 1, 1, 12, 34}},
        {"", false, {}},
        {"yesterday", false, {}},
        {"13/01/27 12:34", false, {}},
        {"01 Foo 27", false, {}},
        {"01 Jan 27 25:00", false, {}},
        {"01 Jan 1969", false, {}},
    };
    for (const Case& c : cases) {
        BwDate d;
        ASSERT_EQ(parse_bw_date(c.text, d), c.read) << c.text;
        if (!c.read) continue;
        EXPECT_EQ(d.year, c.date.year) << c.text;
        EXPECT_EQ(d.month, c.date.month) << c.text;
        EXPECT_EQ(d.day, c.date.day) << c.text;
        EXPECT_EQ(d.hour, c.date.hour) << c.text;
        EXPECT_EQ(d.minute, c.date.minute) << c.text;
    }
}

TEST_F(BwConvertTest, RecordSizesOfZeroSmallerOrLargerAreAllRead) {
    BwTestPacket p;
    p.areas = {{"1", "A", "Alpha"}, {"2", "B", "Beta"}};
    BwTestMessage m;
    m.area = "1";
    BwTestMessage n = m;
    n.area = "2";
    n.number = 18;
    p.messages = {m, n};
    const std::string expected = convert(p);
    struct Case {
        const char* what;
        // The records really have 1230, 80, 14 and 186 bytes plus the extra ones. Sizes below that
        // are given without shortening the records, so the reader has to fall back on the usual
        // size to pass.
        uint16_t header, area, mix, fti;
        size_t extra;
    } cases[] = {{"sizes given", 1230, 80, 14, 186, 0},
                 {"smaller sizes", 100, 10, 5, 50, 0},
                 {"larger records", 1240, 90, 20, 200, 10}};
    for (const Case& c : cases) {
        p.header_size = c.header, p.area_size = c.area, p.mix_size = c.mix, p.fti_size = c.fti;
        // Filler is added just where the given size is larger, so size and record agree: 1230 +
        // 10, 80 + 10, 14 + 6 and 186 + 14.
        p.header_extra = c.header > 1230 ? c.extra : 0;
        p.area_extra = c.area > 80 ? c.extra : 0;
        p.mix_extra = c.mix > 14 ? 6 : 0;
        p.fti_extra = c.fti > 186 ? 14 : 0;
        EXPECT_EQ(convert(p), expected) << c.what;
    }
}

TEST_F(BwConvertTest, DamagedPacketsGiveWhatCanBeRead) {
    BwTestPacket p;
    p.areas = {{"1", "A", "Alpha"}};
    BwTestMessage m;
    m.area = "1";
    BwTestMessage unlisted = m;
    unlisted.area = "42";
    p.messages = {m, unlisted};
    BwTestFiles good = build_bw_packet(p);

    struct Case {
        const char* what;
        BwTestFiles files;
        std::vector<std::string> areas;  // of the blocks, in order
    };
    std::vector<Case> cases;
    cases.push_back({"an area the INF lacks keeps its number", good, {"Alpha", "Area 42"}});
    BwTestFiles f = good;
    // The first text keeps 5 of its 22 bytes and the second starts past the end, yet both messages
    // keep their blocks.
    f.dat.resize(5);
    cases.push_back({"a DAT shorter than the FTI says", f, {"Alpha", "Area 42"}});
    f = good;
    // The first record is whole and the second has 100 of its 186 bytes, so its message is
    // dropped.
    f.fti.resize(186 + 100);
    cases.push_back({"an FTI cut inside a record", f, {"Alpha"}});
    f = good;
    f.mix[10] = char(0xFF), f.mix[13] = char(0x7F);  // the first area's FTI offset far past the end
    cases.push_back({"a MIX offset past the FTI", f, {"Area 42"}});
    f = good;
    f.fti[170] = char(0xFF), f.fti[173] = char(0x7F);  // the first text far past the DAT
    // The length 22 becomes 0xFF0000FF. Added to the offset 0x7F0000FF it passes 32 bits, where a
    // sum would wrap to 0x7E0001FE and look smaller than the offset.
    f.fti[174] = char(0xFF), f.fti[177] = char(0xFF);
    cases.push_back({"a text offset and length past the DAT", f, {"Alpha", "Area 42"}});
    f = good;
    f.inf.resize(sizeof(InfHeader));
    cases.push_back({"an INF with no areas", f, {"Area 1", "Area 42"}});
    for (const Case& c : cases) {
        std::string mail = convert_files(c.files);
        std::vector<std::string> areas;
        for (size_t at = mail.find("   Area: "); at != std::string::npos; at = mail.find("   Area: ", at + 1))
            areas.push_back(mail.substr(at + 9, mail.find("\r\n", at) - at - 9));
        EXPECT_EQ(areas, c.areas) << c.what;
        EXPECT_EQ(mail.compare(0, kHead.size(), kHead), 0) << c.what;
    }
    EXPECT_TRUE(boxes.errors().empty());
}

TEST_F(BwConvertTest, OverlappingTextsAndTenThousandAreas) {
    BwTestPacket p;
    // The shared title forces a number onto the names; entry 9999 of the companion is area 10000.
    for (int i = 1; i <= 10000; ++i) p.areas.push_back({std::to_string(i), "TAG" + std::to_string(i), "Same"});
    BwTestMessage m;
    m.area = "10000";
    p.messages = {m};
    BwTestFiles f = build_bw_packet(p);
    // A second MIX entry whose message has the same text as the first.
    f.mix += f.mix;
    std::string mail = convert_files(f);
    EXPECT_EQ(companion.areas.size(), 10000u);
    EXPECT_EQ(companion.areas[9999].name, "Same (10000)");
    size_t first = mail.find("   Area: Same (10000)\r\n");
    ASSERT_NE(first, std::string::npos);
    EXPECT_NE(mail.find("   Area: Same (10000)\r\n", first + 1), std::string::npos);
    EXPECT_EQ(companion.messages.size(), 2u);
}

TEST(BwCompanionTest, WrittenAndReadBackAndDamageRefused) {
    testing_support::TempDir dir;
    BwCompanion c;
    c.id = "VERT";
    c.board_name = "Vertrauen";
    c.login_name = "First User";
    c.alias_name = "";
    c.address = {1, 234, 5, 6};
    c.from_to_max = 30, c.subject_max = 60;
    c.areas = {{"1", "NETMAIL", "Netmail", kBwAreaNetmail | kBwAreaPost, 0}, {"2", "X", "Tab\tname", 0, 1}};
    c.messages = {{100, 17, {2, 300, 40, 0}, 1}, {200, 65535, {}, 0}};
    std::string path = dir.path() + "/20270102.qcm";
    ASSERT_TRUE(write_bw_companion(path, c));
    BwCompanion r;
    ASSERT_TRUE(read_bw_companion(path, r));
    EXPECT_EQ(r.id, "VERT");
    EXPECT_EQ(r.board_name, "Vertrauen");
    EXPECT_EQ(format_bw_address(r.address), "1:234/5.6");
    EXPECT_EQ(r.from_to_max, 30u);
    ASSERT_EQ(r.areas.size(), 2u);
    EXPECT_EQ(r.areas[1].name, "Tab name");
    EXPECT_EQ(r.areas[0].flags, kBwAreaNetmail | kBwAreaPost);
    ASSERT_EQ(r.messages.size(), 2u);
    EXPECT_EQ(r.message_at(200)->number, 65535u);
    EXPECT_EQ(r.message_at(150), nullptr);
    EXPECT_EQ(format_bw_address(r.message_at(100)->origin), "2:300/40");
    EXPECT_NE(r.area_named("NETMAIL"), nullptr) << "areas are found without regard to case";

    std::string good = read_file(path);
    // One byte missing, text after the end, one line alone, and a count of 3 with no messages
    // after it.
    for (const std::string& bad :
         {good.substr(0, good.size() - 1), good + "more\r\n", std::string("Tavrin QWK companion 1\r\n"),
          good.substr(0, good.find("Messages")) + "Messages 3\r\n"}) {
        write_file(path, bad);
        // Starts as a copy of a good companion to show that a refused file leaves the id alone.
        BwCompanion kept = r;
        EXPECT_FALSE(read_bw_companion(path, kept));
        EXPECT_EQ(kept.id, "VERT");
    }
}

TEST(BwAddressTest, ParsedAndRefused) {
    struct Case {
        const char* text;
        // Blanks around an address are allowed, but not other text after it, a point with no
        // digits or a number over 65535.
        bool good;
        const char* back;
    } cases[] = {{"1:234/5", true, "1:234/5"},     {" 2:3/4.5 ", true, "2:3/4.5"}, {"1:234", false, ""},
                 {"1:234/5.", false, ""},         {"65536:1/1", false, ""},     {"a:b/c", false, ""},
                 {"1:2/3 extra", false, ""},      {"", false, ""}};
    for (const Case& c : cases) {
        BwAddress a;
        ASSERT_EQ(parse_bw_address(c.text, a), c.good) << c.text;
        if (c.good) {
            EXPECT_EQ(format_bw_address(a), c.back);
        }
    }
}

TEST_F(BwConvertTest, ManyMessagesAndLongTextsKeepTheirOrderAndOffsets) {
    BwTestPacket p;
    p.areas = {{"1", "A", "Alpha"}, {"2", "B", "Beta"}};
    for (int i = 0; i < 3000; ++i) {
        BwTestMessage m;
        m.area = i < 1700 ? "1" : "2";
        m.number = uint16_t(i + 1);
        m.text = " Message " + std::to_string(i + 1) + "\r";
        // Texts too long to hold whole, among the others and at a job's edge;
        // and a run of long texts too many for one job to hold.
        if (i == 5 || i == 1023 || i == 1024 || i == 2999) m.text = " " + std::string(1500000, 'x') + "\rEnd\r";
        if (i >= 100 && i < 110) m.text = " " + std::string(900000, 'x') + "\rEnd\r";
        p.messages.push_back(m);
    }
    std::string mail = convert(p);
    ASSERT_EQ(companion.messages.size(), 3000u);
    for (size_t i = 0; i < companion.messages.size(); ++i) {
        const BwCompanionMessage& m = companion.messages[i];
        ASSERT_EQ(m.number, i + 1);
        // Both literals have 15 characters, so one length serves: Alpha with CR, Beta with CR LF.
        ASSERT_EQ(mail.compare(m.offset, 15, i < 1700 ? "   Area: Alpha\r" : "   Area: Beta\r\n"), 0) << i;
        size_t next = i + 1 < companion.messages.size() ? companion.messages[i + 1].offset : mail.size();
        std::string block = mail.substr(m.offset, next - m.offset);
        // This list must match the one that made the texts above.
        bool long_text = i == 5 || i == 1023 || i == 1024 || i == 2999 || (i >= 100 && i < 110);
        if (long_text) {
            // Holds for a line ending in 199 or more x's; it does not fix where long lines are
            // cut.
            EXPECT_NE(block.find(std::string(199, 'x') + "\r\n"), std::string::npos) << i;
            EXPECT_NE(block.find("\r\nEnd\r\n" + kSep), std::string::npos) << i;
        } else {
            EXPECT_NE(block.find("\r\n\r\nMessage " + std::to_string(i + 1) + "\r\n" + kSep), std::string::npos) << i;
        }
    }
    ASSERT_TRUE(open_mail_file("20270102.qvm"));
    EXPECT_EQ(reader().mail.index.areas[0].message_count, 1700);
    EXPECT_EQ(reader().mail.index.areas[1].message_count, 1300);
}
