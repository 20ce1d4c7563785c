// Reading ahead must hand out the file exactly, in order, from any start,
// whether or not a thread reads it, and stop cleanly part way.
#include <gtest/gtest.h>

#include <string>

#include "platform/dos.h"
#include "reader/mail/read_ahead.h"
#include "tests/support/script_session.h"

using namespace tavrin;
using namespace testing_support;

namespace {

std::string pattern(size_t size) {
    std::string s(size, 0);
    uint32_t x = 7;
    for (char& c : s) c = char((x = x * 1103515245u + 12345u) >> 23);
    return s;
}

std::string read_all(const std::string& path, int64_t start) {
    auto file = dos::open_file(path, "rb");
    EXPECT_TRUE(file);
    ReadAhead ahead(*file, start);
    std::string got;
    for (int guard = 0; guard < 1000; ++guard) {
        ReadAhead::Part part = ahead.next();
        EXPECT_EQ(part.offset, start + int64_t(got.size()));
        EXPECT_EQ(reinterpret_cast<uintptr_t>(part.data) % ReadAhead::kPage, 0u);
        // Each byte at the place in a page that it has in the file.
        if (part.length) {
            EXPECT_EQ(size_t(part.offset) % ReadAhead::kPage, part.skip);
        }
        got.append(part.data + part.skip, part.length);
        if (part.last) break;
    }
    return got;
}

TEST(ReadAheadTest, HandsOutTheFileInOrderFromAnyStart) {
    TempDir dir;
    std::string path = dir.path() + "/data";
    struct Case {
        size_t size;
        int64_t start;
    };
    // Empty, within one part, exactly parts, and many parts (read on a thread).
    for (Case c : {Case{0, 0}, Case{5000, 77}, Case{ReadAhead::kPart, 0}, Case{2 * ReadAhead::kPart + 4096, 4096},
                   Case{3'000'001, 12345}, Case{3'000'001, 2'999'999}, Case{100, 200}}) {
        std::string data = pattern(c.size);
        write_file(path, data);
        std::string want = size_t(c.start) < data.size() ? data.substr(size_t(c.start)) : "";
        EXPECT_EQ(read_all(path, c.start), want) << c.size << " from " << c.start;
    }
}

TEST(ReadAheadTest, StopsPartWayAndLeavesThePositionAlone) {
    TempDir dir;
    std::string path = dir.path() + "/data";
    write_file(path, pattern(5'000'000));
    auto file = dos::open_file(path, "rb");
    ASSERT_TRUE(file);
    ASSERT_TRUE(file->seek(10));
    {
        ReadAhead ahead(*file, 0);
        ahead.next();
        ahead.next();
        // Leaving scope here joins the thread, wherever it was.
    }
    EXPECT_EQ(file->tell(), 10);
    ReadAhead ahead(*file, 0);
    ahead.next();
    ahead.stop();
    ahead.stop();
}

}  // namespace
