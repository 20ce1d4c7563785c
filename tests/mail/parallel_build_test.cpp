// The index built from chunks read side by side must be the index built in
// one pass: every record, every pooled text, the areas, the budget's figures
// and the Low-memory decision. Chunks of a few bytes put a chunk's start on
// every kind of place: inside a line, inside a 199-byte piece, on a
// separator, in a block's label lines, in a block longer than many chunks.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/dos.h"
#include "reader/mail/block_stream.h"

#include "reader/mail/index_builder.h"
#include "tests/support/box_watch.h"
#include "tests/support/index_snapshot.h"
#include "tests/support/reader_fixture.h"

using namespace tavrin;
using namespace testing_support;

namespace {

const std::string kSep = std::string(35, ' ') + "*---**---*";
const std::string kHeader = "FASTMAIL\r\nDownloaded 03/15/1990 - 14:30:24\r\nFrom 123/456\r\nFor First User\r\n";
constexpr uint64_t kWholeBudget = 64ull << 20;

std::string block(const std::string& area, int number, const std::string& from, const std::string& subject,
                  const std::string& body = "Text.\r\n", const std::string& eol = "\r\n") {
    return eol + "   Area: " + area + eol + " Msg No: " + std::to_string(number) + "      03/14/90" + eol +
           "   From: " + from + eol + "     To: First User" + eol + "Subject: " + subject + eol + eol + body + kSep +
           eol;
}

std::string three(const std::string& between = "") {
    return block("General", 17, "Second User", "Meeting") + between + block("General", 18, "Third User", "Re: Meeting") +
           block("Netmail", 3, "Sysop", "Welcome");
}

// A mixed file of `size` bytes or so: lines around the 199 of a piece,
// zero bytes, label-like and separator-like lines at other columns, LF and
// CR LF, blocks without a Msg No or an Area line, texts that repeat.
std::string generated(uint32_t seed, size_t size, bool stray_separators) {
    auto rnd = [&] { return seed = seed * 1103515245u + 12345u, (seed >> 16) & 0x7FFF; };
    std::string text = kHeader;
    int number = 0;
    while (text.size() < size) {
        const char* eol = rnd() % 4 == 0 ? "\n" : "\r\n";
        text += eol;
        if (rnd() % 5) text += "   Area: A" + std::to_string(rnd() % 4) + eol;
        if (rnd() % 7) text += " Msg No: " + std::to_string(++number) + "   03/" + std::to_string(rnd() % 28) + "/90" + eol;
        text += "   From: Sender " + std::to_string(rnd() % 9) + eol;
        text += "     To: " + std::string(rnd() % 3 ? "All" : "first user") + std::string(rnd() % 3, ' ') + eol;
        text += "Subject: Topic " + std::to_string(rnd() % 40) + eol;
        int body = int(rnd() % 9);
        for (int i = 0; i < body; ++i) {
            uint32_t r = rnd();
            switch (r % 11) {
            case 0: text += std::string(190 + r % 30, 'L'); break;
            case 1: text += std::string(r % 5, ' '); break;
            case 2: text += std::string(r % 60, 'w') + '\0' + "after a zero byte"; break;
            case 3: text += "1234567:9 not a label"; break;
            case 4: text += std::string(stray_separators ? 34 + r % 3 : 34, ' ') + "*---**---*"; break;
            case 5: text += "Subject: changed in the body"; break;
            case 6: text += "\r\r"; break;
            case 7: text += std::string(199 - 9, 'p') + "   From: split label"; break;
            case 8: text += std::string(r % 450, r % 2 ? ' ' : 'x'); break;
            default: text += "plain words " + std::to_string(r % 1000); break;
            }
            text += eol;
        }
        text += std::string(rnd() % 3, '\n');
        text += kSep + eol;
    }
    return text;
}

class ParallelBuildTest : public ReaderTest {
protected:
    ~ParallelBuildTest() override { set_build_chunks(0, 0); }

    // With the Error boxes the build showed.
    std::string build(uint64_t budget) {
        boxes.clear();
        std::string snapshot = open_and_snapshot("19900315.qvm", budget);
        for (const std::string& e : boxes.errors()) snapshot += "error '" + e + "'\n";
        return snapshot;
    }

    // The serial build's snapshot against the chunked one's for each chunk
    // size, number of workers and number of lanes pooling the texts (none:
    // the builder pools them).
    void agree(const std::string& name, const std::string& text, uint64_t budget = kWholeBudget) {
        write_file(dir().path() + "/19900315.qvm", text);
        set_build_chunks(SIZE_MAX, 1, 0);
        std::string serial = build(budget);
        for (size_t chunk : {1, 2, 3, 7, 13, 40, 64, 199, 200, 333, 4096}) {
            for (int workers : {1, 3, 8}) {
                for (int lanes : {0, 1, 3}) {
                    set_build_chunks(chunk, workers, lanes);
                    std::string parallel = build(budget);
                    ASSERT_EQ(serial, parallel) << name << ", chunks of " << chunk << " bytes, " << workers
                                                << " workers, " << lanes << " lanes\n"
                                                << first_difference(serial, parallel);
                }
            }
        }
        set_build_chunks(0, 0);
    }

    // Opens the file under `budget` and loads every area's list in turn, as
    // the message list does in Low-memory mode: what each load leaves.
    std::string reloads(uint64_t budget) {
        std::string out = build(budget);
        MessageIndex& index = reader().mail.index;
        for (int32_t a = 0; a < index.area_count; ++a) {
            boxes.clear();
            load_area_messages(index, index.areas[a]);
            out += "load " + std::to_string(a) + "\n" + index_snapshot(true);
            for (const std::string& e : boxes.errors()) out += "error '" + e + "'\n";
        }
        return out;
    }

    BoxWatch boxes{term(), session().screen()};
};

TEST_F(ParallelBuildTest, HandMadeFilesGiveTheSerialIndex) {
    const std::string long_line(450, 'x');
    struct Case {
        const char* name;
        std::string text;
    };
    const Case cases[] = {
        {"three messages", kHeader + three()},
        {"header only", kHeader},
        {"header without its last line end", kHeader.substr(0, kHeader.size() - 2)},
        {"no final separator", kHeader + three() + "\r\n   Area: Last\r\n Msg No: 9\r\nSubject: end"},
        {"LF line ends", kHeader + block("General", 1, "A", "B", "Text.\n", "\n") + block("Other", 2, "C", "D", "x\n", "\n")},
        {"a block with no label ends the index", kHeader + three("\r\nonly text\r\n" + kSep + "\r\n") + three()},
        {"texts after the end are not pooled",
         kHeader + three("\r\nonly text\r\n" + kSep + "\r\n") + block("Later", 9, "After the end", "Never pooled")},
        {"two separators", kHeader + three(kSep + "\r\n\r\n") + three()},
        {"separators at other columns", kHeader + three(std::string(34, ' ') + "*---**---*\r\n" + std::string(36, ' ') +
                                                        "*---**---*\r\n") + three()},
        {"a separator with more after it",
         kHeader + block("General", 1, "A", "B", "Text.\r\n" + kSep + " and more\r\n") + three()},
        {"lines split at 199", kHeader + block("General", 1, long_line, long_line, long_line + "\r\n" + long_line +
                                                                                   "\r\n   From: not at a piece\r\n") +
                                   block("General", 2, "A", std::string(199 - 9, 's'))},
        {"a separator after a split", kHeader + block("General", 1, "A", "B", std::string(199, 'q') + kSep + "\r\n") +
                                          three()},
        {"zero bytes", kHeader + block(std::string("Gen\0eral", 8), 1, std::string("A\0B", 3), "C", std::string("x\0y\r\n\0\r\n", 7)) + three()},
        {"blank lines of spaces and CRs", kHeader + block("General", 1, "A", "B", "   \r\n\r\r\n\r\nx\r\n  \r\n") + three()},
        {"no Area line in the first block",
         kHeader + "\r\n Msg No: 5\r\n   From: A\r\nSubject: S\r\n\r\nText\r\n" + kSep + "\r\n" + three()},
        {"no Msg No line carries the number", kHeader + three() + "\r\n   Area: General\r\n   From: X\r\n\r\nT\r\n" + kSep +
                                                  "\r\n" + three()},
        {"an area name past 100 characters", kHeader + block(std::string(130, 'N'), 1, "A", "B") +
                                                 block(std::string(100, 'N') + "other", 2, "A", "B") + three()},
        {"a block longer than many chunks",
         kHeader + three() + block("General", 4, "A", "B", [] {
             std::string b;
             for (int i = 0; i < 300; ++i) b += "line " + std::to_string(i) + "\r\n\r\n";
             return b;
         }()) + three()},
        {"texts that repeat across the file", kHeader + three() + three() + three() + three()},
    };
    for (const Case& c : cases) agree(c.name, c.text);
}

TEST_F(ParallelBuildTest, GeneratedFilesGiveTheSerialIndex) {
    for (uint32_t seed : {1u, 2u, 3u}) agree("seed " + std::to_string(seed), generated(seed, 6000, seed != 1));
}

// A file larger than the first few chunks the build cuts by itself, which
// grow from one to the next.
TEST_F(ParallelBuildTest, TheBuildsOwnChunksGiveTheSerialIndex) {
    write_file(dir().path() + "/19900315.qvm", generated(21, 3u << 20, false));
    set_build_chunks(SIZE_MAX, 1);
    std::string serial = build(kWholeBudget);
    ASSERT_NE(serial.find("area 'A3'"), std::string::npos);
    set_build_chunks(0, 4);
    std::string parallel = build(kWholeBudget);
    EXPECT_EQ(serial, parallel) << first_difference(serial, parallel);
}

// Where the budget runs out, the chunked build must run out at the same
// message: Low-memory mode at the same record, or the same area refused.
TEST_F(ParallelBuildTest, ABudgetThatRunsOutStopsAtTheSameMessage) {
    std::string text = generated(7, 9000, false);
    for (uint64_t budget : {200, 900, 2000, 3500, 6000}) agree("budget " + std::to_string(budget), text, budget);
    std::string areas = kHeader;
    for (int i = 0; i < 60; ++i) areas += block("Area " + std::to_string(i), i, "A", "B");
    for (uint64_t budget : {300, 1500}) agree("areas, budget " + std::to_string(budget), areas, budget);
}

// An area's list read back in Low-memory mode from chunks read side by
// side (after a chunk's bytes of one pass) is the list one pass reads: from
// the area's first block on, past other areas' blocks, to its last message
// or where the budget runs out.
TEST_F(ParallelBuildTest, ALowMemoryReloadFromChunksReadsTheSerialList) {
    std::string areas = kHeader;
    for (int i = 0; i < 30; ++i) areas += block("Area " + std::to_string(i % 3), i, "A" + std::to_string(i % 5), "B");
    struct Case {
        std::string name, text;
        uint64_t budget;
    };
    const Case cases[] = {
        {"interleaved areas", areas, 1500},
        {"interleaved areas, lists cut by memory", areas, 600},
        {"generated", generated(7, 9000, false), 2000},
        {"generated, lists cut by memory", generated(3, 9000, true), 900},
        {"no Msg No line carries the number",
         kHeader + three() + "\r\n   Area: General\r\n   From: X\r\n\r\nT\r\n" + kSep + "\r\n" + three(), 1000},
    };
    for (const Case& c : cases) {
        write_file(dir().path() + "/19900315.qvm", c.text);
        set_build_chunks(SIZE_MAX, 1);
        std::string serial = reloads(c.budget);
        ASSERT_NE(serial.find("low-memory 1"), std::string::npos) << c.name;
        for (size_t chunk : {1, 13, 64, 200, 4096}) {
            for (int workers : {1, 3}) {
                set_build_chunks(chunk, workers);
                std::string parallel = reloads(c.budget);
                ASSERT_EQ(serial, parallel) << c.name << ", chunks of " << chunk << " bytes, " << workers
                                            << " workers\n" << first_difference(serial, parallel);
            }
        }
    }
    set_build_chunks(0, 0);
}

}  // namespace

namespace {

struct Taken {
    uint32_t offset, lines;
    std::string from;
    bool operator==(const Taken&) const = default;
};

// The blocks of the open file `name` from after its header, chunks of
// `chunk` bytes (SIZE_MAX: one pass), their texts pooled by `lanes`
// threads; `meanwhile` runs once the stream has begun. The lanes must have
// pooled no text but those of the blocks taken.
std::vector<Taken> blocks_of(const char* name, size_t chunk, const std::function<void()>& meanwhile = [] {},
                             int lanes = 0) {
    auto file = dos::open_file(name, "rb");
    EXPECT_TRUE(file);
    if (!file) return {};
    int64_t start = int64_t(kHeader.size());
    std::vector<Taken> taken;
    std::set<std::string> texts_taken;
    {
        BlockStream stream(*file, start, reader().mail.user_name, chunk, 4, lanes);
        meanwhile();
        auto texts = std::make_unique<BlockTexts>();
        auto text = [&](int f) {
            if (!texts->seen[f]) return std::string();
            return texts->known[f] ? std::string(texts->known[f]) : std::string(texts->text[f], texts->length[f]);
        };
        for (;;) {
            texts->reset(true);
            if (!stream.read_block(*texts)) break;
            taken.push_back({texts->offset, texts->line_count, text(BlockTexts::kFrom)});
            for (int f = 0; f < BlockTexts::kPooled; ++f) texts_taken.insert(text(f));
        }
        stream.hand_back();
    }
    for (const PoolNode* head : reader().mail.pool.buckets)
        for (const PoolNode* n = head; n; n = n->next) EXPECT_TRUE(texts_taken.count(n->text)) << "pooled '" << n->text << "'";
    free_string_pool();
    return taken;
}

// Every block of the open file `name` as text, and where the file was left:
// one at a time, or (`whole`) a chunk's blocks at once.
std::vector<std::string> described_blocks(const char* name, size_t chunk, bool whole) {
    auto file = dos::open_file(name, "rb");
    EXPECT_TRUE(file);
    if (!file) return {};
    BlockStream stream(*file, int64_t(kHeader.size()), reader().mail.user_name, chunk, 3, 0);
    std::vector<std::string> out;
    auto text = [](const char* bytes, uint32_t length) { return "'" + std::string(bytes, length) + "'"; };
    if (whole) {
        while (const ChunkView* view = stream.whole_chunk()) {
            size_t i = 0;
            for (; i < view->count; ++i) {
                const ChunkBlock& b = view->blocks[i];
                if (!(b.flags & ChunkBlock::kStarted)) break;
                std::string d = std::to_string(b.offset) + " " + std::to_string(b.line_count) + " flags " +
                                std::to_string(b.flags & ~ChunkBlock::kNumbered);
                if (b.flags & ChunkBlock::kNumbered) d += " " + std::to_string(b.number) + " " + std::to_string(b.date);
                for (uint32_t id : b.text) d += " " + (id ? text(view->bytes + view->texts[id].at, view->texts[id].length) : "-");
                d += " " + (b.area ? text(view->bytes + view->areas[b.area].at, view->areas[b.area].length) : "-");
                out.push_back(d);
                if (!(b.flags & ChunkBlock::kFound)) break;
            }
            stream.took(std::min(i + 1, view->count));
        }
    } else {
        auto t = std::make_unique<BlockTexts>();
        for (;;) {
            t->reset(true);
            bool found = stream.read_block(*t);
            if (!t->started) break;
            // One pass leaves that to the builder.
            if (!t->settled) t->settle(reader().mail.user_name);
            std::string d = std::to_string(t->offset) + " " + std::to_string(t->line_count) + " flags " +
                            std::to_string(ChunkBlock::kStarted | (found ? ChunkBlock::kFound : 0) |
                                           (t->to_user ? ChunkBlock::kToUser : 0));
            if (t->seen[BlockTexts::kMsgNo]) d += " " + std::to_string(t->number) + " " + std::to_string(t->date);
            for (int f : {BlockTexts::kFrom, BlockTexts::kTo, BlockTexts::kSubject, BlockTexts::kArea})
                d += " " + (t->seen[f] ? text(t->text[f], t->length[f]) : "-");
            out.push_back(d);
            if (!found) break;
        }
    }
    stream.hand_back();
    out.push_back("file at " + std::to_string(file->tell()));
    return out;
}

// All but the last of `got` are the first blocks of `whole`, and the last
// begins where one of them does (it may have been cut).
void one_pass_at_some_moment(const std::vector<Taken>& got, const std::vector<Taken>& whole, const std::string& what) {
    ASSERT_LE(got.size(), whole.size()) << what;
    for (size_t i = 0; i + 1 < got.size(); ++i) ASSERT_EQ(got[i], whole[i]) << what << ", block " << i;
    if (!got.empty()) {
        EXPECT_EQ(got.back().offset, whole[got.size() - 1].offset) << what;
    }
}

}  // namespace

// The builder takes a chunk's blocks at once; other readers take them one
// at a time: both see the blocks of one pass, and leave the file after them.
TEST_F(ParallelBuildTest, BlocksTakenByTheChunkOrOneByOneAreTheBlocksOfOnePass) {
    for (uint32_t seed : {7u, 11u}) {
        write_file(dir().path() + "/19900315.qvm", generated(seed, 6000, false));
        std::vector<std::string> one_pass = described_blocks("19900315.qvm", SIZE_MAX, false);
        ASSERT_GT(one_pass.size(), 5u);
        for (size_t chunk : {1, 7, 64, 333, 4096}) {
            EXPECT_EQ(described_blocks("19900315.qvm", chunk, false), one_pass) << "seed " << seed << ", chunks of " << chunk;
            EXPECT_EQ(described_blocks("19900315.qvm", chunk, true), one_pass) << "seed " << seed << ", whole chunks of " << chunk;
        }
    }
}

// Cut short or appended to while its chunks are read, a file gives the
// blocks one pass would have given at some moment: never blocks from after
// a gap, nor a mix of the old and the new text; nor texts pooled from them.
TEST_F(ParallelBuildTest, AFileChangedWhileReadGivesTheBlocksOfOnePass) {
    std::string text = generated(11, 300000, false);
    // A subject of its own for each block: a text pooled from beyond a gap is then no text of another block.
    const std::string label = "\nSubject: Topic ";
    int numbered = 0;
    for (size_t at = text.find(label); at != std::string::npos; at = text.find(label, at + 1))
        text.insert(at + label.size(), std::to_string(++numbered) + "-");
    std::string path = dir().path() + "/19900315.qvm";
    write_file(path, text);
    std::vector<Taken> whole = blocks_of("19900315.qvm", SIZE_MAX);
    ASSERT_GT(whole.size(), 200u);
    for (size_t cut : {text.size() / 5, text.size() / 2, text.size() - 100}) {
        for (int round = 0; round < 5; ++round) {
            write_file(path, text);
            std::vector<Taken> got = blocks_of(
                "19900315.qvm", 2000, [&] { ASSERT_EQ(truncate(path.c_str(), off_t(cut)), 0); }, round % 3);
            one_pass_at_some_moment(got, whole, "cut at " + std::to_string(cut));
        }
    }
    std::string late = block("General", 99999, "Late Sender", "Appended");
    write_file(path, text + late);
    std::vector<Taken> grown = blocks_of("19900315.qvm", SIZE_MAX);
    for (int round = 0; round < 5; ++round) {
        write_file(path, text);
        std::vector<Taken> got = blocks_of(
            "19900315.qvm", 2000,
            [&] {
                std::FILE* f = std::fopen(path.c_str(), "ab");
                ASSERT_TRUE(f);
                std::fwrite(late.data(), 1, late.size(), f);
                std::fclose(f);
            },
            round % 3);
        one_pass_at_some_moment(got, grown, "appended");
        EXPECT_GE(got.size(), whole.size()) << "appended";
    }
}
