// The companion file of a Mail file made from a QWK packet: its name, a
// round trip, damaged files refused, failed writes leaving nothing behind.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <random>
#include <string>
#include <vector>

#include "platform/dos.h"
#include "reader/formats/qwk/qwk_companion.h"
#include "tests/support/box_watch.h"
#include "tests/support/reader_fixture.h"

using namespace tavrin;

namespace {

// Writes companion files, reads them back and compares every part, then does the same with older,
// extended and damaged files. Two rules run through the tests: a refused file leaves the caller's
// companion as it was, and a failed write leaves the earlier file and no temporary one. Errors
// show up in the box watch: a failed write reports one, a refused read none. Bare names and dir()
// mean the same directory, so a test can change a file without the layer that normally writes it.
class QwkCompanionTest : public testing_support::ReaderTest {
protected:
    testing_support::BoxWatch boxes{term(), session().screen()};

    // Holds values at the edges: conference 65535 is the highest 16-bit number, 4294967295 the
    // highest 32-bit one, and one conference has an empty name.
    static QwkCompanion sample() {
        QwkCompanion c;
        c.id = "VERT";
        c.conferences = {{0, "Personal"}, {1, "General Chat"}, {65535, "A much longer conference name, as new boards give"}, {7, ""}};
        c.numbers = {1, 999999, 1000000, 9999999, 4294967295u, 0};
        c.private_blocks = {97, 4000, 4294967295u};
        return c;
    }
    // The names of the directory's files, to see that no temporary one is left.
    std::vector<std::string> files() {
        std::vector<std::string> names;
        dos::DirSearch s;
        // first() already stands on a match, so its name is taken before next() is asked.
        if (s.first("*.*")) do names.push_back(s.name());
            while (s.next());
        return names;
    }
};

void expect_same(const QwkCompanion& a, const QwkCompanion& b) {
    EXPECT_EQ(a.id, b.id);
    // The sizes must agree before the loop indexes both lists. A failed ASSERT leaves only this
    // function; the test that called it goes on.
    ASSERT_EQ(a.conferences.size(), b.conferences.size());
    for (size_t i = 0; i < a.conferences.size(); ++i) {
        EXPECT_EQ(a.conferences[i].number, b.conferences[i].number) << i;
        EXPECT_EQ(a.conferences[i].name, b.conferences[i].name) << i;
    }
    EXPECT_EQ(a.numbers, b.numbers);
    EXPECT_EQ(a.damaged_packet, b.damaged_packet);
    EXPECT_EQ(a.damaged_size, b.damaged_size);
    EXPECT_EQ(a.private_blocks, b.private_blocks);
}

// The v of the ending becomes c, large or small as it was. A dot in a directory's name, as in
// c:\\a.b, must not be taken for the start of the ending.
TEST_F(QwkCompanionTest, NameFollowsTheMailFileKeepingCase) {
    struct Case {
        const char* mail;
        const char* companion;
    } cases[] = {
        {"19900315.qvm", "19900315.qcm"},
        {"19900315.QVA", "19900315.QCA"},
        {"sub\\19900315.qvz", "sub\\19900315.qcz"},
        {"c:\\a.b\\19900315.Qvb", "c:\\a.b\\19900315.Qcb"},
    };
    for (const Case& c : cases) EXPECT_EQ(qwk_companion_name(c.mail), c.companion) << c.mail;
    // A companion must not match the patterns of Mail files, packets or replies, or it would be
    // taken for one of them.
    for (const char* pattern : {"*.qv?", "*.qw?", "fastmail.*", "fastrply.*"})
        EXPECT_FALSE(dos::wildcard_match(pattern, qwk_companion_name("19900315.qvm"))) << pattern;
}

TEST_F(QwkCompanionTest, RoundTripReplacingAnEarlierFile) {
    dir().write("19900315.qcm", "an earlier companion\r\n");
    QwkCompanion written = sample();
    ASSERT_TRUE(write_qwk_companion("19900315.qcm", written));
    QwkCompanion read;
    // Asks in capitals for a file written in small letters, so the name is found in any letter
    // case.
    ASSERT_TRUE(read_qwk_companion("19900315.QCM", read));
    expect_same(read, written);
    EXPECT_EQ(files(), std::vector<std::string>{"19900315.qcm"});

    QwkCompanion empty;
    empty.id = "B";
    ASSERT_TRUE(write_qwk_companion("19900315.qcm", empty));
    // read still holds the full sample. The lists have to be replaced, not added to, for it to
    // equal the empty companion.
    ASSERT_TRUE(read_qwk_companion("19900315.qcm", read));
    expect_same(read, empty);
    EXPECT_TRUE(boxes.errors().empty());
}

// An open reads the companion for several of its steps in one listing of
// the directory: what it read stands until the layer writes the file again
// (one changed behind its back counts no more than a name made so).
TEST_F(QwkCompanionTest, WhileAListingLivesItIsReadOnceUntilWrittenAgain) {
    QwkCompanion first = sample(), again;
    ASSERT_TRUE(write_qwk_companion("19900315.qcm", first));
    {
        // While this object lives, a companion once read is kept. The block ends it before the
        // last part of the test.
        dos::ListingScope scope;
        QwkCompanion read;
        ASSERT_TRUE(read_qwk_companion("19900315.qcm", read));
        expect_same(read, first);
        // Goes straight to the disk, so the kept copy does not notice it and the next read still
        // gives the first companion.
        dir().write("19900315.qcm", "changed behind the layer's back\r\n");
        ASSERT_TRUE(read_qwk_companion("19900315.qcm", again));
        expect_same(again, first);
        QwkCompanion second;
        second.id = "OTHER";
        ASSERT_TRUE(write_qwk_companion("19900315.qcm", second));
        ASSERT_TRUE(read_qwk_companion("19900315.qcm", read));
        expect_same(read, second);
        // Another name in the same scope must not be answered from the kept copy.
        EXPECT_FALSE(read_qwk_companion("19900316.qcm", read));
        expect_same(read, second);
    }
    // With the scope gone the disk is read again, and now the foreign content is noticed and
    // refused.
    dir().write("19900315.qcm", "not a companion\r\n");
    QwkCompanion read = first;
    EXPECT_FALSE(read_qwk_companion("19900315.qcm", read));
    expect_same(read, first);
}

TEST_F(QwkCompanionTest, ADamagedPacketIsRecordedAndLaterKeysAreSkipped) {
    QwkCompanion written = sample();
    written.damaged_packet = "VERT.QW1";
    written.damaged_size = 123456;
    ASSERT_TRUE(write_qwk_companion("19900315.qcm", written));
    // The size stands before the name.
    EXPECT_NE(dir().read("19900315.qcm").find("\r\nDamaged 123456 VERT.QW1\r\n"), std::string::npos);
    QwkCompanion read;
    ASSERT_TRUE(read_qwk_companion("19900315.qcm", read));
    expect_same(read, written);

    // What a later version may add after the sections it shares with this one.
    ASSERT_TRUE(write_qwk_companion("19900315.qcm", sample()));
    // Neither line may spoil the file: Board is an unknown key, and the second Damaged has no
    // number for its size.
    dir().write("19900315.qcm", dir().read("19900315.qcm") + "Board Vertrauen\r\nDamaged x VERT.QWK\r\n\r\n");
    ASSERT_TRUE(read_qwk_companion("19900315.qcm", read));
    expect_same(read, sample());
}

TEST_F(QwkCompanionTest, PrivateMessagesAreKeptAndAnOlderFileHasNone) {
    ASSERT_TRUE(write_qwk_companion("19900315.qcm", sample()));
    const std::string written = dir().read("19900315.qcm");
    EXPECT_NE(written.find("\r\nPrivate 97\r\nPrivate 4000\r\nPrivate 4294967295\r\n"), std::string::npos) << written;
    QwkCompanion read;
    ASSERT_TRUE(read_qwk_companion("19900315.qcm", read));
    for (uint64_t at : {97u, 4000u, 4294967295u}) EXPECT_TRUE(read.is_private(at)) << at;
    // Only the exact offset counts: 96 and 98 lie on either side of the private 97.
    for (uint64_t at : {0u, 96u, 98u}) EXPECT_FALSE(read.is_private(at)) << at;

    // A file of an earlier version, and lines no offset can be read from.
    const std::string older = written.substr(0, written.find("Private "));
    dir().write("19900315.qcm", older);
    ASSERT_TRUE(read_qwk_companion("19900315.qcm", read));
    EXPECT_TRUE(read.private_blocks.empty());
    dir().write("19900315.qcm", older + "Private 500\r\nPrivate\r\nPrivate x\r\nPrivate 12 13\r\n"
                                        "Private 99999999999\r\nPrivate 30\r\n");
    ASSERT_TRUE(read_qwk_companion("19900315.qcm", read));
    // Of the six lines only 500 and 30 are kept, and they come back sorted. The others have no
    // number, a letter, two numbers, or a number past 32 bits.
    EXPECT_EQ(read.private_blocks, (std::vector<uint64_t>{30, 500}));
    EXPECT_EQ(read.numbers, sample().numbers);
}

TEST_F(QwkCompanionTest, DamagedFilesAreRefusedAndLeaveTheResultAlone) {
    ASSERT_TRUE(write_qwk_companion("good.qcm", sample()));
    const std::string good = dir().read("good.qcm");
    const std::string head = "Tavrin QWK companion 1\r\nId VERT\r\n";
    struct Case {
        const char* what;
        // The whole file as it stands on disk. Most of the cases put one bad value into an
        // otherwise complete file, so that only this value can be the reason for the refusal.
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"other mark", "Tavrin QWK companion 2\r\n" + good.substr(good.find("Id "))},
        {"cut in the middle", good.substr(0, good.size() / 2)},
        {"last line end missing", good.substr(0, good.size() - 2)},
        {"bytes after the end, not a line", good + "5"},
        {"id with a path", "Tavrin QWK companion 1\r\nId ..\\x\r\nConferences 0\r\nNumbers 0\r\n"},
        {"id too long", "Tavrin QWK companion 1\r\nId ABCDEFGHI\r\nConferences 0\r\nNumbers 0\r\n"},
        {"empty id", "Tavrin QWK companion 1\r\nId \r\nConferences 0\r\nNumbers 0\r\n"},
        {"huge count", head + "Conferences 4294967295\r\n1 A\r\nNumbers 0\r\n"},
        {"count past 32 bits", head + "Conferences 99999999999\r\nNumbers 0\r\n"},
        {"count not a number", head + "Conferences x\r\nNumbers 0\r\n"},
        {"conference past 16 bits", head + "Conferences 1\r\n65536 A\r\nNumbers 0\r\n"},
        {"conference without name", head + "Conferences 1\r\n12\r\nNumbers 0\r\n"},
        {"number with letters", head + "Conferences 0\r\nNumbers 1\r\n12a\r\n"},
        {"negative number", head + "Conferences 0\r\nNumbers 1\r\n-1\r\n"},
        {"number past 32 bits", head + "Conferences 0\r\nNumbers 1\r\n4294967296\r\n"},
    };
    for (const Case& c : cases) {
        dir().write("bad.qcm", c.bytes);
        // Filled beforehand, so that a reader that stored parts before finding the damage would be
        // noticed.
        QwkCompanion kept = sample();
        EXPECT_FALSE(read_qwk_companion("bad.qcm", kept)) << c.what;
        expect_same(kept, sample());
    }
    QwkCompanion c;
    EXPECT_FALSE(read_qwk_companion("missing.qcm", c));

    // A fixed seed makes the same damage in every run, so a failure can be repeated.
    std::mt19937 random(14);
    for (int round = 0; round < 200; ++round) {
        std::string bytes = good;
        for (int k = 0; k < 4; ++k) bytes[random() % bytes.size()] = char(random());
        // Every third round also cuts the file at a random length, which may be 0.
        if (round % 3 == 0) bytes.resize(random() % bytes.size());
        dir().write("bad.qcm", bytes);
        read_qwk_companion("bad.qcm", c);  // refused or read, never a crash
    }
    // A companion that cannot be used is no reason for an error box; the caller just gets false.
    EXPECT_TRUE(boxes.errors().empty());
}

TEST_F(QwkCompanionTest, FailedWritesReportAndLeaveNoTemporaryFile) {
    // A directory where the file should go: the rename cannot take its place.
    ASSERT_TRUE(dos::make_directory("taken.qcm"));
    EXPECT_FALSE(write_qwk_companion("taken.qcm", sample()));
    EXPECT_EQ(boxes.errors(), std::vector<std::string>{"Error writing to file"});
    // The search does not list the directory taken.qcm, so an empty list means that no temporary
    // file stayed behind.
    EXPECT_EQ(files(), std::vector<std::string>{});

    boxes.clear();
    // Here the directory itself is missing, so the write fails at the start and not at the rename.
    EXPECT_FALSE(write_qwk_companion("nosuch\\x.qcm", sample()));
    EXPECT_EQ(boxes.errors(), std::vector<std::string>{"Error writing to file"});

    // A disk that fills up while the numbers are written; the earlier file stays.
    boxes.clear();
    dir().write("full.qcm", "earlier");
    QwkCompanion big = sample();
    // Each number takes 9 bytes with its line end, so the file would need about 900,000 bytes, far
    // more than the 64 KB allowed below.
    big.numbers.assign(100000, 1234567);
    rlimit saved;
    getrlimit(RLIMIT_FSIZE, &saved);
    // Going past the limit raises SIGXFSZ, which by default ends the process. Ignored, it lets the
    // write fail with an error, as a full disk does.
    auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    // Only the soft limit is lowered; a process may raise that again up to the hard limit without
    // special rights.
    small.rlim_cur = 64 * 1024;
    setrlimit(RLIMIT_FSIZE, &small);
    bool ok = write_qwk_companion("full.qcm", big);
    // Limit and handler are put back before the first check, so that they do not affect what the
    // test program writes itself.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, old_handler);
    EXPECT_FALSE(ok);
    EXPECT_EQ(boxes.errors(), std::vector<std::string>{"Error writing to file"});
    // The earlier text is whole, so the new content went to a temporary file first, and the next
    // check shows that this one is gone.
    EXPECT_EQ(dir().read("full.qcm"), "earlier");
    EXPECT_EQ(files(), std::vector<std::string>{"full.qcm"});
}

}  // namespace
