// The index builder's scanner over files larger than its buffer: pieces,
// trimming, line counts and offsets must not change where a fill ends, nor
// when a message starts at an arbitrary place in a page of the file.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "platform/dos.h"
#include "reader/mail/block_stream.h"
#include "reader/mail/mail_format.h"
#include "reader/mail/mail_scanner.h"
#include "reader/shell/reader.h"
#include "tests/support/reader_fixture.h"

using namespace tavrin;
using namespace testing_support;

namespace {

const std::string kSep = std::string(35, ' ') + "*---**---*";
const std::string kHeader = "FASTMAIL\r\nDownloaded 03/15/1990 - 14:30:24\r\nFrom 123/456\r\nFor First User\r\n";

struct Seen {
    bool ok;
    std::string area, from, to, subject;
    uint32_t number;
    int date, flags;
    int64_t offset;
    uint32_t lines;
    bool operator==(const Seen&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Seen& s) {
    return os << "{ok " << s.ok << " area '" << s.area << "' no " << s.number << " from '" << s.from << "' subj '"
              << s.subject << "' off " << s.offset << " lines " << s.lines << "}";
}

Seen seen(bool ok) {
    const MailState& m = reader().mail;
    const MessageRecord& s = m.scratch;
    return {ok,      m.current_area_name, s.from ? s.from : "", s.to ? s.to : "", s.subject ? s.subject : "",
            s.number, s.date,             s.flags,              s.offset,         s.line_count};
}

class ScannerRefillTest : public ReaderTest {
protected:
    // Reads `text` with the line reader and the scanner side by side, from
    // `start`, through every block to the end of the file.
    void agree(const std::string& text, int64_t start) {
        write_file(dir().path() + "/mail.txt", text);
        auto slow_file = dos::open_file("mail.txt", "rb");
        auto fast_file = dos::open_file("mail.txt", "rb");
        ASSERT_TRUE(slow_file && fast_file);
        ASSERT_TRUE(slow_file->seek(start));
        ASSERT_TRUE(fast_file->seek(start));
        MailScanner lines(*fast_file, start);
        int blocks = 0;
        while (slow_file->tell() < int64_t(text.size())) {
            Seen slow = seen(read_message_header(*slow_file));
            Seen fast = seen(read_message_header(lines, true));
            ASSERT_EQ(slow, fast) << "block " << blocks << " from " << start;
            ++blocks;
        }
        EXPECT_EQ(lines.position(), slow_file->tell());
        EXPECT_GT(blocks, 100);
    }
};

// Messages of ordinary shape with the rare things mixed in: lines split at
// 199 characters, blank lines of spaces, zero bytes, lines that look like a
// label or the separator at the wrong column, LF and CR LF line ends.
// `stray_separators` false keeps every block's labels (a separator in a
// body ends the index, as a block without labels follows it); `zero_bytes`
// false leaves them out (a part of the file that holds one is read another way).
std::string large_mail(uint32_t seed, size_t size, bool stray_separators = true, bool zero_bytes = true) {
    auto rnd = [&] { return seed = seed * 1103515245u + 12345u, (seed >> 16) & 0x7FFF; };
    std::string text = kHeader;
    int number = 0;
    while (text.size() < size) {
        const char* eol = rnd() % 4 == 0 ? "\n" : "\r\n";
        text += eol;
        text += "   Area: A" + std::to_string(rnd() % 3) + eol;
        text += " Msg No: " + std::to_string(++number) + "   03/14/90" + eol;
        text += "   From: Sender " + std::to_string(rnd() % 50) + eol;
        text += "     To: All" + std::string(rnd() % 3, ' ') + eol;
        text += "Subject: Topic " + std::to_string(rnd() % 500) + eol;
        int body = int(rnd() % 14);
        for (int i = 0; i < body; ++i) {
            uint32_t r = rnd();
            switch (r % 12) {
            case 0: text += std::string(190 + r % 30, 'L'); break;  // around the 199 of a piece
            case 1: text += std::string(r % 5, ' '); break;
            case 2: text += std::string(r % 60, 'w') + (zero_bytes ? '\0' : '0') + "after a zero byte"; break;
            case 3: text += "1234567:9 not a label"; break;
            case 4: text += std::string(stray_separators ? 34 + r % 3 : 34, ' ') + "*---**---*"; break;
            case 5: text += "Subject: changed in the body"; break;
            case 6: text += "\r\r"; break;
            case 7: text += std::string(r % 450, r % 2 ? ' ' : 'x'); break;  // blank or text, any length
            default: text += "plain words of a message " + std::to_string(r); break;
            }
            text += eol;
        }
        text += std::string(rnd() % 3, '\n');
        text += kSep + eol;
    }
    return text;
}

TEST_F(ScannerRefillTest, AgreesWithTheLineReaderAcrossBufferFills) {
    for (bool zero_bytes : {true, false}) {
        SCOPED_TRACE(zero_bytes ? "with zero bytes" : "without zero bytes");
        std::string text = large_mail(99, 1400 * 1024, true, zero_bytes);
        agree(text, int64_t(kHeader.size()));
        // A reload starts at an area's first message, anywhere in a page.
        size_t middle = text.find("   Area: ", text.size() / 2 + 777);
        ASSERT_NE(middle, std::string::npos);
        agree(text, int64_t(middle));
    }
}

}  // namespace

namespace {

std::string text_of(const BlockTexts& t, BlockTexts::Field f) {
    return t.seen[f] ? std::string(t.text[f], t.length[f]) : std::string("<none>");
}

// The builder's blocks are read on another thread and come over in
// batches: they must be the line reader's blocks, in order.
TEST_F(ScannerRefillTest, BlockStreamGivesTheLineReadersBlocks) {
    std::string text = large_mail(1234, 1200 * 1024, false);
    write_file(dir().path() + "/mail.txt", text);
    auto slow_file = dos::open_file("mail.txt", "rb");
    auto fast_file = dos::open_file("mail.txt", "rb");
    ASSERT_TRUE(slow_file && fast_file);
    int64_t start = int64_t(kHeader.size());
    ASSERT_TRUE(slow_file->seek(start));
    MailState& mail = reader().mail;
    mail.current_area_name[0] = 0;
    // Texts as read, not pooled by lanes.
    BlockStream blocks(*fast_file, start, mail.user_name, 0, 0, 0);
    // The builder puts each block into the Scratch message; here into one of its own.
    MessageRecord record{};
    char area[kNameMax + 1] = "";
    BlockTarget target{&record, area, mail.user_name};
    auto texts = std::make_unique<BlockTexts>();
    int count = 0;
    for (;; ++count) {
        bool ok = read_message_header(*slow_file);
        texts->reset(true);
        bool found = blocks.read_block(*texts);
        // The end: no block, so no texts to compare.
        ASSERT_EQ(ok, found) << "block " << count;
        if (!ok) break;
        apply_block(*texts, target);
        Seen fast{found,         area,        text_of(*texts, BlockTexts::kFrom),
                  text_of(*texts, BlockTexts::kTo), text_of(*texts, BlockTexts::kSubject),
                  record.number, record.date, record.flags,
                  record.offset, record.line_count};
        ASSERT_EQ(seen(ok), fast) << "block " << count;
    }
    EXPECT_GT(count, 1000);
    blocks.hand_back();
    EXPECT_EQ(fast_file->tell(), slow_file->tell());
}

TEST_F(ScannerRefillTest, BlockStreamStoppedPartWayLeavesTheFileAfterTheLastBlockTaken) {
    std::string text = large_mail(77, 600 * 1024, false);
    write_file(dir().path() + "/mail.txt", text);
    auto slow_file = dos::open_file("mail.txt", "rb");
    auto file = dos::open_file("mail.txt", "rb");
    ASSERT_TRUE(slow_file && file);
    ASSERT_TRUE(slow_file->seek(int64_t(kHeader.size())));
    auto texts = std::make_unique<BlockTexts>();
    {
        BlockStream blocks(*file, int64_t(kHeader.size()), reader().mail.user_name);
        for (int i = 0; i < 300; ++i) {
            read_message_header(*slow_file);
            texts->reset(false);
            ASSERT_TRUE(blocks.read_block(*texts));
        }
        blocks.hand_back();
    }
    EXPECT_EQ(file->tell(), slow_file->tell());
    // A stream dropped without a word stops its thread too.
    BlockStream blocks(*file, 0, reader().mail.user_name);
    texts->reset(true);
    blocks.read_block(*texts);
}

}  // namespace
