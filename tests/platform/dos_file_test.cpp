/*
 * Checks the DOS file layer byte by byte: line end translation in text mode, exact positions,
 * update and append modes, and how names are found on a case-sensitive disk. Most tests put known
 * bytes on disk through TempDir and read them through dos::File, or write through dos::File and
 * compare the raw bytes afterwards. A written file is closed by leaving the scope of its FilePtr
 * before the bytes are read back.
 */
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "platform/dos.h"
#include "tests/support/script_session.h"

using testing_support::TempDir;

namespace {

// Runs the writer on a new file and returns the raw bytes. The inner scope destroys the FilePtr
// first, so nothing is still held in a buffer when the file is read.
std::string written_through(const char* mode, void (*write)(dos::File&)) {
    TempDir dir;
    {
        dos::FilePtr f = dos::open_file("out.txt", mode);
        EXPECT_NE(f, nullptr);
        if (f) write(*f);
    }
    return dir.read("out.txt");
}

}  // namespace

TEST(DosFiles, TextWritesEndLinesWithCrLf) {
    struct Case { const char* mode; std::string expected; };
    // Uses each output call once, as all of them must translate alike. The lambda captures
    // nothing, which lets it convert to the plain function pointer that written_through takes.
    auto writer = [](dos::File& f) {
        f.putc('a');
        f.putc('\n');
        f.puts("b\n\nc");
        f.write("d\ne\n", 4);
        f.printf("%s=%d\n", "n", 5);
    };
    // Plain "w" means text, the same as "wt"; just the 'b' turns the translation off.
    const Case cases[] = {
        {"w", "a\r\nb\r\n\r\ncd\r\ne\r\nn=5\r\n"},
        {"wt", "a\r\nb\r\n\r\ncd\r\ne\r\nn=5\r\n"},
        {"wb", "a\nb\n\ncd\ne\nn=5\n"},
    };
    for (const Case& c : cases) EXPECT_EQ(written_through(c.mode, writer), c.expected) << c.mode;
}

TEST(DosFiles, LongPrintfInTextMode) {
    std::string got = written_through("w", [](dos::File& f) {
        std::string line(2000, 'x');
        // The count is taken before translation: two lines of 2000 characters and a newline make
        // 4002, although 4004 bytes reach the file.
        EXPECT_EQ(f.printf("%s\n%s\n", line.c_str(), line.c_str()), 4002);
    });
    std::string line(2000, 'x');
    EXPECT_EQ(got, line + "\r\n" + line + "\r\n");
}

TEST(DosFiles, TextReadsDropCrBeforeLf) {
    TempDir dir;
    // A CR not followed by LF stays, also the very last byte.
    const std::string bytes = "one\r\ntwo\rx\n\r\r\nend\r";
    dir.write("in.txt", bytes);

    dos::FilePtr f = dos::open_file("IN.TXT", "r");
    ASSERT_NE(f, nullptr);
    std::string by_getc;
    // The int keeps EOF apart from a byte 0xFF, which a char could not.
    for (int c; (c = f->getc()) != EOF;) by_getc += char(c);
    // In "\r\r\n" only the second CR belongs to the line end, so one CR and the LF remain.
    EXPECT_EQ(by_getc, "one\ntwo\rx\n\r\nend\r");
    EXPECT_TRUE(f->eof());

    // Seeking must also clear the end-of-file state, or the second pass would read nothing.
    ASSERT_TRUE(f->seek(0));
    char line[64];
    std::string lines;
    while (f->gets(line, sizeof line)) lines += std::string(line) + "|";
    EXPECT_EQ(lines, "one\n|two\rx\n|\r\n|end\r|");

    ASSERT_TRUE(f->seek(0));
    char buf[64];
    size_t n = f->read(buf, sizeof buf);
    EXPECT_EQ(std::string(buf, n), "one\ntwo\rx\n\r\nend\r");

    // Binary mode returns the same file unchanged, which shows that the CRs were dropped in
    // reading and not on disk.
    dos::FilePtr raw = dos::open_file("in.txt", "rb");
    ASSERT_NE(raw, nullptr);
    n = raw->read(buf, sizeof buf);
    EXPECT_EQ(std::string(buf, n), bytes);
}

TEST(DosFiles, EndIsReportedOnlyAfterTheLastByte) {
    TempDir dir;
    dir.write("cr.txt", "a\r");
    dos::FilePtr f = dos::open_file("cr.txt", "rt");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->getc(), 'a');
    EXPECT_EQ(f->getc(), '\r');
    // To judge the CR the reader has to look at what follows it and meets the end there. That must
    // not show as eof until the caller itself reads past the last byte.
    EXPECT_FALSE(f->eof());
    EXPECT_EQ(f->getc(), EOF);
    EXPECT_TRUE(f->eof());
    EXPECT_FALSE(f->error());
}

TEST(DosFiles, GetsStopsAtBufferSize) {
    TempDir dir;
    dir.write("long.txt", "abcdef\r\ng\r\n");
    dos::FilePtr f = dos::open_file("long.txt", "r");
    ASSERT_NE(f, nullptr);
    // Four bytes hold three characters and the terminator. The CR LF counts as a single character
    // after translation, so "abcdef" is split in two and the newline comes as a piece of its own.
    char buf[4];
    std::string parts;
    while (f->gets(buf, sizeof buf)) parts += std::string(buf) + "|";
    EXPECT_EQ(parts, "abc|def|\n|g\n|");
}

TEST(DosFiles, TellAndSeekAreExactBytePositions) {
    TempDir dir;
    dir.write("mail.txt", "L1\r\nL2\r\nL3\r\n");
    for (const char* mode : {"r", "rb"}) {
        dos::FilePtr f = dos::open_file("mail.txt", mode);
        ASSERT_NE(f, nullptr);
        char buf[16];
        ASSERT_NE(f->gets(buf, sizeof buf), nullptr);
        // Positions count bytes on disk: the first line is "L1\n" to a text reader, yet it ends at
        // 4 because the CR is counted. Nothing read ahead may show in tell.
        EXPECT_EQ(f->tell(), 4) << mode;
        EXPECT_EQ(f->getc(), 'L') << mode;
        EXPECT_EQ(f->tell(), 5) << mode;
        // Each line takes four bytes, so 8 is the start of the third line and 12 the end of the
        // file.
        ASSERT_TRUE(f->seek(8));
        ASSERT_NE(f->gets(buf, sizeof buf), nullptr);
        EXPECT_STREQ(buf, f->text_mode() ? "L3\n" : "L3\r\n") << mode;
        EXPECT_EQ(f->tell(), 12) << mode;
        EXPECT_TRUE(f->seek(-2, SEEK_END));
        EXPECT_EQ(f->tell(), 10) << mode;
    }
}

TEST(DosFiles, TextModeLookAheadKeepsTell) {
    TempDir dir;
    dir.write("t.txt", "a\rb");
    dos::FilePtr f = dos::open_file("t.txt", "r");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->getc(), 'a');
    EXPECT_EQ(f->getc(), '\r');
    // The 'b' has been looked at to decide about the CR, but it is not consumed, so the position
    // is 2 and the next getc still returns it.
    EXPECT_EQ(f->tell(), 2);
    EXPECT_EQ(f->getc(), 'b');
}

TEST(DosFiles, UpdateModeAndAppend) {
    TempDir dir;
    dir.write("tavrin", "head######100");
    {
        dos::FilePtr f = dos::open_file("TAVRIN", "r+b");
        ASSERT_NE(f, nullptr);
        // Two bytes at offset 4 replace the first two '#' and the length stays 13. Binary mode
        // matters here: a translated newline would overwrite four.
        ASSERT_TRUE(f->seek(4));
        EXPECT_EQ(f->write("\n\n", 2), 2u);
        EXPECT_TRUE(f->sync());
    }
    EXPECT_EQ(dir.read("tavrin"), "head\n\n####100");
    {
        // Append without 'b' is text mode, so the one newline adds CR LF after the old contents.
        dos::FilePtr f = dos::open_file("tavrin", "a");
        ASSERT_NE(f, nullptr);
        f->puts("\n");
    }
    EXPECT_EQ(dir.read("tavrin"), "head\n\n####100\r\n");
}

TEST(DosFiles, OpenFailures) {
    TempDir dir;
    testing_support::write_file("file", "x");
    struct Case { const char* name; const char* mode; };
    // Covers a missing file for the modes that do not create, a directory, unknown mode letters, a
    // missing directory and an empty name. Each gives a null pointer.
    const Case cases[] = {
        {"missing.txt", "r"},
        {"missing.txt", "r+b"},
        {".", "r"},
        {"file", "q"},
        {"file", "rz"},
        {"nodir\\new.txt", "w"},
        {"", "w"},
    };
    for (const Case& c : cases) EXPECT_EQ(dos::open_file(c.name, c.mode), nullptr) << c.name << " " << c.mode;
}

TEST(DosFiles, CreatedFileGetsTheNameAsWritten) {
    TempDir dir;
    {
        dos::FilePtr f = dos::open_file("FastRply.Hdr", "w");
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->name(), "FastRply.Hdr");
    }
    EXPECT_TRUE(dir.exists("FastRply.Hdr"));
    {
        // An existing file under another case is the same file, as on DOS.
        dos::FilePtr f = dos::open_file("FASTRPLY.HDR", "w");
        ASSERT_NE(f, nullptr);
        f->puts("x");
    }
    EXPECT_EQ(dir.read("FastRply.Hdr"), "x");
    // Opening under another case must reuse the directory entry, not add a second one beside it.
    EXPECT_FALSE(dir.exists("FASTRPLY.HDR"));
}
