// The line copier reads a line in parts, not a character at a time: what it
// writes, and where it leaves the file it reads, must be what the copy by
// characters gave, for every kind of file and line.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>

#include "platform/dos.h"
#include "reader/mail/colour_codes.h"
#include "reader/mail/control_lines.h"
#include "reader/replies/reply_files.h"
#include "tests/support/reader_fixture.h"

using namespace tavrin;
using namespace testing_support;

namespace {

// The copier as it was, one getc() and putc() a character.
void copy_by_characters(dos::File& source, dos::File& destination, int count, const char* prefix, bool plain,
                        TextPart part) {
    const char* lead = prefix ? prefix : "";
    CodeReader codes;
    auto out = [&](const CodeStep& s) {
        // Only text and moves to the right reach the output; a step with another op writes
        // nothing. A move becomes at most 256 blanks, however large its n is.
        if (s.op == CodeOp::Text) {
            destination.putc(s.ch);
        } else if (s.op == CodeOp::Right) {
            for (int i = 0; i < s.n && i < 256; ++i) destination.putc(' ');
        }
    };
    // A CR is dropped wherever it stands in the line, so "a\rb\r\n" comes out as "ab" and a
    // newline.
    auto put = [&](int ch) {
        if (ch == '\r') return;
        if (plain)
            codes.feed(uint8_t(ch), out);
        else
            destination.putc(ch);
    };
    for (; count > 0; --count) {
        int c = source.getc();
        if (c == EOF) break;
        int first = c;
        char head[45];
        int n = 0;
        // Up to 45 characters, the length of the separator, are held back before any is written,
        // because the line may prove to be a separator or a control line. Afterwards c is the
        // first character not in head: a newline, EOF or the 46th.
        while (n < 45 && c != '\n' && c != EOF) {
            head[n++] = static_cast<char>(c);
            c = source.getc();
        }
        // The separator counts even with text behind it, and c has been read by then. After
        // kSeparator + "tail" the source stands before "ail", where the next call goes on.
        if (n == 45 && std::string(head, 35) == std::string(35, ' ') && std::memcmp(head + 35, "*---**---*", 10) == 0)
            break;
        bool blank = true;
        for (int i = 0; i < n && blank; ++i) blank = head[i] == ' ' || head[i] == '\t' || head[i] == '\r';
        bool control = plain && part != TextPart::Header && is_control_line(head, size_t(n), part == TextPart::Top);
        // The part moves on before a control line is skipped, so dropped lines count for it too. A
        // line is blank only if it ends within head: 45 blanks with more behind them are not a
        // blank line, while an empty line is.
        if (plain) part = part_after(part, control, blank && (c == '\n' || c == EOF));
        // A dropped control line still uses up one of count, since continue runs the loop's
        // decrement.
        if (control) {
            while (c != '\n' && c != EOF) c = source.getc();
            if (c == EOF) break;
            continue;
        }
        // A line starting with CR or LF gets no prefix, so empty lines stay bare; a line of blanks
        // does get one.
        if (first != '\r' && first != '\n') destination.puts(lead);
        for (int i = 0; i < n; ++i) put(head[i]);
        while (c != '\n' && c != EOF) {
            put(c);
            c = source.getc();
        }
        if (plain) codes.flush(out);
        // A last line without a newline is given one: "one" with the prefix "> " comes out as ">
        // one" and a newline.
        destination.putc('\n');
        if (c == EOF) break;
    }
    destination.flush();
}

const std::string kSeparator = std::string(35, ' ') + "*---**---*";

// The modes of the two files and the arguments of one call. A small count makes a longer text take
// several calls, which tests where each of them leaves the source.
struct Way {
    const char* source_mode;
    const char* destination_mode;
    bool utf8;
    bool plain;
    TextPart part;
    const char* prefix;
    int count;
};

constexpr Way kWays[] = {
    {"rb", "wb", false, false, TextPart::Header, "> ", 3},
    {"rb", "wt", false, false, TextPart::Header, "", 1000},
    {"rt", "wt", false, false, TextPart::Header, "> ", 2},
    {"rb", "wt", true, false, TextPart::Header, " > ", 1000},
    {"rb", "wt", false, true, TextPart::Header, "", 1000},
    {"rb", "wb", false, true, TextPart::Top, "> ", 4},
    {"rt", "wt", true, true, TextPart::Body, "", 1000},
};

class CopyLinesAsByCharacters : public ReaderTest {
protected:
    // Copies `text` in runs of the way's count until the file ends, as the
    // quote file is copied, both ways; each run's output and the position it
    // leaves must agree.
    void expect_same(const std::string& text, const Way& way) {
        write_file(dir().path() + "/source.txt", text);
        std::string got[2];
        // Kind 0 is the reference and kind 1 is copy_text_lines; each opens the source anew and so
        // starts at its beginning.
        for (int kind = 0; kind < 2; ++kind) {
            auto in = dos::open_file("source.txt", way.source_mode);
            ASSERT_TRUE(in);
            std::string name = kind ? "new.txt" : "old.txt";
            // The limit of 64 runs ends the loop even if a copier stops moving forward. Each run
            // is given the way's part again, not the one the last run reached.
            for (int run = 0; run < 64 && !in->eof(); ++run) {
                {
                    auto out = dos::open_file(name, way.destination_mode);
                    ASSERT_TRUE(out);
                    out->set_utf8_output(way.utf8);
                    if (kind)
                        copy_text_lines(*in, *out, way.count, way.prefix, way.plain, way.part);
                    else
                        copy_by_characters(*in, *out, way.count, way.prefix, way.plain, way.part);
                }
                got[kind] += read_file(dir().path() + "/" + name) + "|" + std::to_string(in->tell()) + "|";
            }
        }
        EXPECT_EQ(got[1], got[0]) << "source " << testing::PrintToString(text) << " modes " << way.source_mode
                                  << "/" << way.destination_mode << (way.utf8 ? " utf8" : "")
                                  << (way.plain ? " plain" : "") << " count " << way.count;
    }
};

TEST_F(CopyLinesAsByCharacters, HandMadeLines) {
    // The lengths 44 to 47 lie around the 45 characters of head, and 255 to 257 around 256. The
    // explicit length 17 keeps the text behind the zero bytes, and 34 blanks before the mark are
    // one too few for a separator.
    const std::string cases[] = {
        "",
        "one",
        "\n",
        "\r\n\r\n",
        "abc\r\n\r\n  x\r\nrest\r\n",
        "a\rb\r\r\nc\r\n\r",
        std::string("zero\0byte\r\n\0\r\nend", 17),
        std::string(44, 'a') + "\n" + std::string(45, 'b') + "\n" + std::string(46, 'c') + "\n" + std::string(47, 'd'),
        std::string(45, 'e') + "\r\n" + std::string(46, 'f'),
        std::string(45, ' ') + "\n\t \r\n",
        "text\r\n" + kSeparator + "\r\nnext message\r\n",
        kSeparator + "\r\n",
        kSeparator + "tail after the mark\r\nmore\r\n",
        kSeparator,
        std::string(34, ' ') + "*---**---*\r\nb\r\n",
        std::string(300, 'w') + "\n" + std::string(256, 'x') + "\n" + std::string(257, 'y') + "\r\n" + std::string(1000, 'z'),
        std::string(255, 'r') + "\r\n" + std::string(511, 's') + "\r",
        "\x01PID: tavgen\r\nSEEN-BY: 1/2\r\n\r\nHello\r\n\x01VIA x\r\n@MSGID: 1\r\n",
        "@X1FColour@X07 text\r\n|03pipe|07\r\n\x1b[1mbold\x1b[0m\r\n",
        "\x82\xc4\xb3 cp437\r\n\x8d soft\x8d\r\n",
    };
    for (const std::string& text : cases)
        for (const Way& way : kWays) expect_same(text, way);
}

TEST_F(CopyLinesAsByCharacters, GeneratedLines) {
    // The fixed seed gives the same texts at each run, so a failure can be repeated.
    std::mt19937 random(2027);
    const std::string pieces[] = {"a",  "word ", " ", "\t", "\r", "\n", "\r\n", std::string(1, '\0'), "\x8d",
                                  "@X1F", "\x01", "SEEN-BY: ", kSeparator, std::string(40, ' '),
                                  std::string(200, 'L')};
    for (int i = 0; i < 300; ++i) {
        std::string text;
        int parts = int(random() % 60);
        for (int k = 0; k < parts; ++k) text += pieces[random() % std::size(pieces)];
        expect_same(text, kWays[size_t(i) % std::size(kWays)]);
    }
}

}  // namespace
