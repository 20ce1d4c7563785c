/*
 * Checks the text and colour of one list row by calling format_message_row directly, with no list
 * window and no keys. The fixture makes a one-message area the reader's current area; each test
 * changes the record, formats item 0 and compares the returned string and the attribute passed
 * back through the second argument.
 */
#include <gtest/gtest.h>

#include <cstring>

#include <string>

#include "common/configuration_block.h"
#include "reader/reading/message_list.h"
#include "reader/shell/configuration.h"
#include "reader/shell/reader.h"
#include "tests/support/reader_fixture.h"

using namespace tavrin;

namespace {

class MessageRowTest : public testing_support::ReaderTest {
protected:
    // The formatter is given an item index and finds the record through the current area, so that
    // pointer must be set first. Area and message are members of the fixture; nothing is
    // allocated.
    MessageRowTest() {
        message.number = 17;
        message.from = "Second User";
        message.to = "First User";
        message.subject = "Meeting";
        area.messages = &message;
        area.message_count = area.list_length = 1;
        reader().reading.current_area = &area;
    }
    MessageRecord message;
    AreaRecord area;
};

}  // namespace

TEST_F(MessageRowTest, StatusCharactersForEachFlagCombination) {
    // The first character follows a precedence: marked beats read, read or killed beats to-user.
    // In the second, own beats replied. kRowChanged alone shows nothing.
    struct Case {
        uint8_t flags;
        char first, second;
    } cases[] = {
        {0, ' ', ' '},
        {kMarked, 0x10, ' '},
        {kMarked | kRead | kToUser, 0x10, ' '},
        {kRead, char(0xFE), ' '},
        {kKilled, char(0xFE), ' '},
        {kToUser | kKilled, char(0xFE), ' '},
        {kToUser, 0x02, ' '},
        {kToUser | kReplied, 0x02, 0x0E},
        {kRead | kToUser | kReplied, char(0xFE), 0x0E},
        {kOwnNew, ' ', 0x0F},
        {kOwnNew | kReplied | kMarked, 0x10, 0x0F},
        {kRowChanged, ' ', ' '},
    };
    for (const Case& c : cases) {
        message.flags = c.flags;
        uint8_t attr = 0;
        std::string row = format_message_row(0, attr);
        ASSERT_GE(row.size(), 2u);
        EXPECT_EQ(row[0], c.first) << "flags " << int(c.flags);
        EXPECT_EQ(row[1], c.second) << "flags " << int(c.flags);
    }
}

TEST_F(MessageRowTest, RowFillsTheListWidthWithNamesAndSubjectCut) {
    uint8_t attr = 0;
    // The widths add up to 75: two status characters, a gap, number 4, gap, From 16, gap, To 16,
    // gap, Subject 33.
    EXPECT_EQ(std::string(format_message_row(0, attr)), "     17 Second User" + std::string(6, ' ') + "First User" +
                                                            std::string(7, ' ') + "Meeting" + std::string(26, ' '));
    EXPECT_EQ(attr, colour(common::SelectWindows, common::NormalText));

    message.number = 1234;
    message.from = "A sender with a very long name";
    message.to = nullptr;  // a name the pool could not keep
    message.subject = "A subject that runs well past the thirty-three columns";
    std::string row = format_message_row(0, attr);
    EXPECT_EQ(row, "   1234 A sender with a " + std::string(17, ' ') + " A subject that runs well past the");
    EXPECT_EQ(row.size(), 75u);
}

TEST_F(MessageRowTest, WideNumbersAreShownWholeAndTheSenderGivesWay) {
    uint8_t attr = 0;
    message.subject = "A subject that runs well past the thirty-three columns";
    message.from = "A sender with a long name";
    const std::string rest = " " + std::string(message.to) + std::string(16 - std::strlen(message.to), ' ') +
                             " A subject that runs well past the";
    struct Case { uint32_t number; const char* start; };
    // Each digit beyond four costs From one character: 70000 leaves it 15, 999999 leaves 14 and
    // 1234567 leaves 13, so the first part stays 24 wide.
    const Case cases[] = {
        {70000, "   70000 A sender with a"},
        {999999, "   999999 A sender with "},
        {1234567, "   1234567 A sender with"},
    };
    for (const Case& c : cases) {
        message.number = c.number;
        std::string row = format_message_row(0, attr);
        EXPECT_EQ(row.substr(0, 24), c.start) << c.number;
        EXPECT_EQ(row.substr(24), rest) << "To and Subject keep their columns: " << c.number;
    }
}
