// Sorted and unread-only message lists: the orders themselves, and the list,
// Next, Thread and the viewer's moves going by the rows shown.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/configuration_block.h"
#include "platform/keys.h"
#include "platform/memory_budget.h"
#include "reader/mail/index_builder.h"
#include "reader/mail/read_marks.h"
#include "reader/reading/list_order.h"
#include "reader/shell/configuration.h"
#include "reader/shell/reader.h"
#include "tests/reading/reading_fixture.h"

using namespace tavrin;
using namespace reading_test;

namespace {

struct Row {
    const char* from;
    const char* to;
    const char* subject;
};

// An area of received records over these texts, and `own` own new ones after them.
struct HandArea {
    std::vector<MessageRecord> records;
    AreaRecord area;
    HandArea(const std::vector<Row>& rows, int own = 0) {
        for (const Row& r : rows) records.push_back(MessageRecord{0, 0, 0, 1, 0, r.from, r.to, r.subject});
        for (int i = 0; i < own; ++i) records.push_back(MessageRecord{0, 0, kOwnNew, 1, 0, "Me", "All", "Aaa"});
        area.message_count = int32_t(rows.size());
        area.list_length = int32_t(records.size());
        area.messages = records.data();
    }
};

std::vector<int32_t> ordered(const AreaRecord& a, ListOrder o) {
    std::vector<int32_t> out;
    EXPECT_TRUE(order_records(a, o, out));
    return out;
}

}  // namespace

TEST(ListOrder, EachOrderOnSubjectsWithAndWithoutReplyPrefixesEqualKeysInFileOrder) {
    HandArea hand({
                      {"bob", "Zed", "Re: Meeting"},             // 0
                      {"Ann", "amy", "meeting"},                 // 1
                      {"Cy", "Amy", "Agenda"},                   // 2
                      {"ann", "Bea", "RE: re :Meeting"},         // 3
                      {"Dee", "bea", "Meeting notes and more"},  // 4
                      {"Bob", "Amy", "re: agenda"},              // 5
                      {"Eve", "", ""},                           // 6
                  },
                  2);
    struct Case {
        ListOrder order;
        std::vector<int32_t> expected;
    };
    for (const Case& c : {
             Case{ListOrder::File, {0, 1, 2, 3, 4, 5, 6, 7, 8}},
             // "" first; Agenda's thread, then Meeting's (a longer subject after), file order within.
             Case{ListOrder::Subject, {6, 2, 5, 0, 1, 3, 4, 7, 8}},
             Case{ListOrder::From, {1, 3, 0, 5, 2, 4, 6, 7, 8}},
             Case{ListOrder::To, {6, 1, 2, 5, 3, 4, 0, 7, 8}},
         })
        EXPECT_EQ(ordered(hand.area, c.order), c.expected) << int(c.order);
}

TEST(ListOrder, LongSubjectsThatAgreeInTheirFirstEightLettersStillSort) {
    HandArea hand({{"a", "b", "Question about B"}, {"a", "b", "QUESTION ABOUT a"}, {"a", "b", "Question"},
                   {"a", "b", "question about a"}});
    EXPECT_EQ(ordered(hand.area, ListOrder::Subject), (std::vector<int32_t>{2, 1, 3, 0}));
}

TEST(ListOrder, TheOrdersGoRound) {
    ListOrder o = ListOrder::File;
    const ListOrder expected[] = {ListOrder::Subject, ListOrder::From, ListOrder::To, ListOrder::File};
    for (ListOrder e : expected) EXPECT_EQ(o = next_list_order(o), e);
}

namespace {

class SortedListTest : public ReadingTest {
protected:
    std::string number_at_row(int item_row) { return list_row(item_row).substr(3, 4); }
    std::string numbers(int rows) {
        std::string out;
        for (int r = 1; r <= rows; ++r) out += number_at_row(r) + "|";
        return out;
    }
    std::string shown() { return status_line().substr(12, 2); }
};

std::vector<Msg> topics() {
    return {
        {"General", 1, "Dee", "All", "Zebras", {"z"}},
        {"General", 2, "Cy", "All", "Apples", {"a"}},
        {"General", 3, "Bob", "All", "Re: Zebras", {"z2"}},
        {"General", 4, "Ann", "All", "Re: Apples", {"a2"}},
        {"General", 5, "Eve", "All", "Middle", {"m"}},
    };
}

}  // namespace

TEST_F(SortedListTest, TheOrderKeyCyclesAndTheHeadingShowsIt) {
    open_mail(topics());
    at(1, [&] {
        EXPECT_EQ(numbers(5), "   2|   4|   5|   1|   3|") << session().screen().dump();
        EXPECT_EQ(session().text(5, 3, 75).substr(64), "by Subject ");
    });
    at(2, [&] { EXPECT_EQ(numbers(5), "   4|   3|   2|   1|   5|"); });
    at(4, [&] {
        EXPECT_EQ(numbers(5), "   1|   2|   3|   4|   5|");
        EXPECT_EQ(session().text(5, 3, 75), std::string("   Msg# From             To               Subject") +
                                                 std::string(26, ' '));
    });
    run_list({key('o'), key('o'), key('O'), key('o'), keys::Esc});
    EXPECT_EQ(area().list_order, 0);
}

TEST_F(SortedListTest, NextThreadAndTheViewersMovesGoByTheOrderShown) {
    open_mail(topics());
    // By Subject: 2 4 5 1 3. Message 2 read already.
    message(1).flags |= kRead;
    area().unread_count = 4;
    // N: the first unread of the order is 4; T from there: Apples has no more unread.
    at(2, [&] { EXPECT_EQ(shown(), "4,") << status_line(); });
    at(3, [&] { EXPECT_EQ(term().bells(), 1); });
    // + goes to 5, then 1; - back to 5.
    at(4, [&] { EXPECT_EQ(shown(), "5,"); });
    at(5, [&] { EXPECT_EQ(shown(), "1,"); });
    // T on Zebras finds its reply, 3, after it in the order.
    at(6, [&] { EXPECT_EQ(shown(), "3,"); });
    // Back in the list the bar stands on message 3, the fifth row.
    at(7, [&] { EXPECT_EQ(list_row_attr(5), colour(common::SelectWindows, common::SelectionBar)); });
    run_list({key('o'), key('n'), key('t'), key('+'), key('+'), key('t'), keys::Esc, keys::Esc});
    EXPECT_EQ(area().saved_selected, 2);
}

TEST_F(SortedListTest, FindInTheListGoesByTheOrder) {
    open_mail(topics());
    reader().reading.find_text[0] = 0;
    // By From: Ann(4) Bob(3) Cy(2) Dee(1) Eve(5). From Bob, "e" is next in Cy's "Apples"
    // (in the file's order it would be Ann's "Re: Apples").
    at(7, [&] { EXPECT_EQ(list_row_attr(3), colour(common::SelectWindows, common::SelectionBar)) << session().screen().dump(); });
    keys({key('o'), key('o'), keys::Home, keys::Down, key('/')});
    type("e\r");
    run_list({keys::Esc});
}

TEST_F(SortedListTest, TheOrderIsKeptPerAreaInTheReadingState) {
    std::vector<Msg> mail = topics();
    mail.push_back({"Other", 6, "Fay", "All", "B", {"b"}});
    open_mail(mail);
    run_list({key('o'), key('o'), keys::Esc});
    ASSERT_TRUE(save_read_marks());
    reset_reader();
    ASSERT_TRUE(open_mail_file(kMailName));
    EXPECT_EQ(area(0).list_order, uint8_t(ListOrder::From));
    EXPECT_EQ(area(1).list_order, uint8_t(ListOrder::File));
    at(int(term().keys_read()), [&] { EXPECT_EQ(number_at_row(1), "   4"); });
    run_list({keys::Esc});
}

TEST_F(SortedListTest, AStateOfTheFirstVersionStillReadsInTheFilesOrder) {
    open_mail(topics());
    message(0).flags |= kRead;
    ASSERT_TRUE(save_read_marks());
    std::string state = mail_dir_file("19900315.qsm");
    ASSERT_GT(state.size(), 10u);
    ASSERT_EQ(state[8], 2);
    state[8] = 1;  // the version; the checksum covers only what follows the header
    dir().write("qvmail/19900315.qsm", state);
    reset_reader();
    ASSERT_TRUE(open_mail_file(kMailName));
    EXPECT_TRUE(message(0).flags & kRead);
    EXPECT_EQ(area().list_order, 0);
    EXPECT_EQ(area().unread_only, 0);
}

TEST_F(SortedListTest, ALowMemoryAreaIsSortedAgainAsItIsReadBack) {
    std::vector<Msg> messages;
    for (int i = 1; i <= 60; ++i)
        messages.push_back({i <= 30 ? "A" : "B", i, "Sender", "All", i % 2 ? "Odd" : "Even", {"x"}});
    open_mail(messages);
    uint64_t full = platform::budget_in_use();
    reset_reader();
    // Room for a little more than one area's list.
    platform::set_budget_limit(platform::budget_in_use() + full * 3 / 4);
    ASSERT_TRUE(open_mail_file(kMailName));
    ASSERT_TRUE(reader().mail.low_memory);
    area(0).list_order = uint8_t(ListOrder::Subject);
    run_list({keys::Esc}, 1);  // B's list in the place of A's
    // A's even messages first, in file order (Home: the bar was on message 1).
    at(int(term().keys_read()) + 1, [&] {
        EXPECT_EQ(number_at_row(1), "   2") << session().screen().dump();
        EXPECT_EQ(number_at_row(2), "   4");
    });
    run_list({keys::Home, keys::Esc}, 0);
}
