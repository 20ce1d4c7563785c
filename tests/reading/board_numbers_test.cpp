// A QWK board's message numbers past six digits: the Mail file holds their
// last six, the companion beside it the whole ones, which the index, the
// message list and the viewer show.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/keys.h"
#include "platform/memory_budget.h"
#include "reader/mail/index_builder.h"
#include "reader/shell/reader.h"
#include "tests/reading/reading_fixture.h"

using namespace tavrin;
using namespace reading_test;

namespace {

// As Unpack writes them for board VERT: the Mail file, its numbers cut to
// six digits, and the companion with the whole ones.
std::map<std::string, std::string> qwk_files(const std::vector<Msg>& cut, const std::vector<uint32_t>& whole) {
    std::string mail = mail_text(cut);
    std::string companion = "Tavrin QWK companion 1\r\nId VERT\r\nConferences 2\r\n1 General\r\n2 Other\r\nNumbers " +
                            std::to_string(whole.size()) + "\r\n";
    for (uint32_t n : whole) companion += std::to_string(n) + "\r\n";
    return {{kMailName, "FASTMAIL QWK VERT" + mail.substr(8)}, {"19900315.qcm", companion}};
}

const std::vector<Msg> kCut = {
    {"General", 999999, "Ann Author", "All", "Before the seventh digit", {"One."}},
    {"Other", 16, "Bob", "All", "Elsewhere", {"Two."}},
    {"General", 1, "Cy Somebody Long", "First User", "The subject of the second message", {"Three."}},
    {"General", 234567, "Dee", "All", "Third", {"Four."}},
    {"General", 5, "Eve", "All", "Not the companion's", {"Five."}},
};
const std::vector<uint32_t> kWhole = {999999, 1000016, 1000001, 1234567, 1000007};

class BoardNumbersTest : public ReadingTest {};

std::string padded(const std::string& s, size_t n) { return s + std::string(n - s.size(), ' '); }

// The 75 columns of a list row, spelled out.
std::string row(const std::string& marks, const std::string& number, const std::string& from, size_t from_width,
                const std::string& to, const std::string& subject) {
    return marks + " " + number + " " + padded(from, from_width) + " " + padded(to, 16) + " " + padded(subject, 33);
}

}  // namespace

TEST_F(BoardNumbersTest, TheIndexHoldsTheBoardsWholeNumbers) {
    open_mail({}, qwk_files(kCut, kWhole));
    ASSERT_EQ(reader().mail.index.area_count, 2);
    EXPECT_EQ(message(0, 0).number, 999999u);
    EXPECT_EQ(message(1, 0).number, 1000001u);
    EXPECT_EQ(message(2, 0).number, 1234567u);
    EXPECT_EQ(message(3, 0).number, 5u) << "a number whose last six digits disagree is the Mail file's";
    EXPECT_EQ(message(0, 1).number, 1000016u);
}

TEST_F(BoardNumbersTest, AReloadInLowMemoryModeKeepsThem) {
    // Many messages, so a budget short of the whole index is easy to set.
    std::vector<Msg> cut;
    std::vector<uint32_t> whole;
    for (int i = 0; i < 60; ++i) {
        uint32_t n = 3000000u + uint32_t(i);
        cut.push_back({i % 2 ? "Other" : "General", int(n % 1000000), "Sender", "All", "Subject", {"Text."}});
        whole.push_back(n);
    }
    uint64_t before = platform::budget_in_use();
    open_mail({}, qwk_files(cut, whole));
    uint64_t full = platform::budget_in_use() - before;
    free_message_index(reader().mail.index);
    platform::set_budget_limit(platform::budget_in_use() + full * 3 / 4);
    ASSERT_TRUE(open_mail_file(kMailName));
    ASSERT_TRUE(reader().mail.low_memory);
    MessageIndex& index = reader().mail.index;
    MessageRecord* other = load_area_messages(index, area(1));
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(other[0].number, 3000001u);
    EXPECT_EQ(other[29].number, 3000059u);
    MessageRecord* general = load_area_messages(index, area(0));
    ASSERT_NE(general, nullptr);
    EXPECT_EQ(general[29].number, 3000058u);
}

TEST_F(BoardNumbersTest, TheListAndTheViewerShowThemWhole) {
    open_mail({}, qwk_files(kCut, kWhole));
    const std::string frame = "\xB3";  // the list window's right edge, column 78
    at(0, [&] {
        EXPECT_EQ(session().text(5, 3, 49), "   Msg# From             To               Subject");
        // Six and seven digits: From gives up the room, To and Subject stay under their heading.
        EXPECT_EQ(session().text(6, 2, 77), frame + row("  ", "999999", "Ann Author", 14, "All", "Before the seventh digit") + frame);
        EXPECT_EQ(session().text(7, 2, 77), frame + row("\x02 ", "1000001", "Cy Somebody L", 13, "First User",
                                                        "The subject of the second message") + frame);
        EXPECT_EQ(session().text(8, 2, 77), frame + row("  ", "1234567", "Dee", 13, "All", "Third") + frame);
    });
    at(2, [&] { EXPECT_EQ(status_line().substr(0, 20), "\xC4\xC4\xC4 Message 1000001,"); });
    run_list({keys::Down, keys::Enter, keys::Esc, keys::Esc});
}
