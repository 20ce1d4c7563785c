// Unread only: the message list showing what is still to be read, the area
// list showing the areas that have some, both kept in the reading state.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/configuration_block.h"
#include "platform/keys.h"
#include "platform/window_kit.h"
#include "reader/mail/index_builder.h"
#include "reader/mail/read_marks.h"
#include "reader/shell/configuration.h"
#include "reader/shell/main_menu.h"
#include "reader/shell/reader.h"
#include "tests/reading/reading_fixture.h"

using namespace tavrin;
using namespace reading_test;

namespace {

class UnreadOnlyTest : public ReadingTest {
protected:
    std::string numbers(int rows) {
        std::string out;
        for (int r = 1; r <= rows; ++r) out += list_row(r).substr(3, 4) + "|";
        return out;
    }
    int run_reader() {
        char prog[] = "tavrin";
        char* argv[] = {prog, nullptr};
        return reader_main(1, argv);
    }
};

std::vector<Msg> six() {
    std::vector<Msg> out;
    for (int i = 1; i <= 6; ++i) out.push_back({"General", i, "Ann", "All", "Topic " + std::to_string(i), {"x"}});
    return out;
}

}  // namespace

TEST_F(UnreadOnlyTest, ShowsUnreadAndMarkedAndAMessageReadStaysUntilTheListIsLeft) {
    open_mail(six(), {{"20ef6600.@01", own_message_text("General", "All", "Mine", {"m"})}});
    message(0).flags |= kRead;
    message(2).flags |= kRead | kMarked;
    message(3).flags |= kKilled;
    area().unread_count = 3;
    at(1, [&] {
        EXPECT_EQ(numbers(5), "   2|   3|   5|   6|    |") << session().screen().dump();
        EXPECT_EQ(session().text(5, 3, 75).substr(63), "Unread only ");
    });
    // Enter reads message 2, N then 5; back in the list both are still there.
    at(4, [&] { EXPECT_EQ(numbers(4), "   2|   3|   5|   6|"); });
    // Sorting keeps them too, until the list is left.
    at(5, [&] { EXPECT_EQ(session().text(5, 3, 75).substr(51), "Unread only, by Subject "); });
    run_list({key('h'), keys::Enter, key('n'), keys::Esc, key('o'), key('o'), key('o'), key('o'), keys::Esc});
    EXPECT_EQ(area().unread_only, 1);
    // Entering again: 3 is marked, 6 unread; the bar on 6, the first shown after 5, where the list was left.
    at(int(term().keys_read()), [&] {
        EXPECT_EQ(numbers(3), "   3|   6|    |") << session().screen().dump();
        EXPECT_EQ(list_row_attr(2), colour(common::SelectWindows, common::SelectionBar));
    });
    run_list({key('h'), keys::Esc});
    EXPECT_EQ(area().unread_only, 0);
}

TEST_F(UnreadOnlyTest, NothingUnreadShowsAnEmptyListWhereNextBeeps) {
    open_mail(six());
    for (int i = 0; i < 6; ++i) message(i).flags |= kRead;
    area().unread_count = 0;
    area().unread_only = 1;
    at(0, [&] { EXPECT_EQ(numbers(1), "    |"); });
    run_list({keys::Enter, key('n'), key('k'), keys::Esc});
    EXPECT_EQ(term().bells(), 1);
}

TEST_F(UnreadOnlyTest, TheAreaListShowsOnlyAreasWithUnreadMessagesAndRemembersIt) {
    std::vector<Msg> mail = {{"General", 1, "Ann", "All", "One", {"a"}},
                             {"Quiet", 2, "Bob", "All", "Two", {"b"}},
                             {"Other", 3, "Cy", "All", "Three", {"c"}}};
    dir().write(std::string("qvmail/") + kMailName, mail_text(mail));
    // Open, read Quiet's one message, back; H; Enter opens Other, the second row shown.
    at(8, [&] {
        EXPECT_NE(session().row(8).find("General"), std::string::npos) << session().screen().dump();
        EXPECT_NE(session().row(9).find("Other"), std::string::npos);
        EXPECT_NE(session().row(15).find(" Unread only "), std::string::npos);
    });
    at(10, [&] { EXPECT_NE(session().row(4).find(" Other "), std::string::npos) << session().screen().dump(); });
    keys({key('o'), keys::Enter, keys::Down, keys::Enter, keys::Enter, keys::Esc, keys::Esc, key('h'), keys::Down,
          keys::Enter, keys::Esc, key('x'), key('y')});
    ASSERT_EQ(run_reader(), 0);

    reset_reader();
    kit::reset();
    at(int(term().keys_read()) + 2, [&] {
        EXPECT_EQ(reader().mail.areas_unread_only, 1);
        EXPECT_EQ(session().row(10).find("Quiet"), std::string::npos);
        EXPECT_NE(session().row(9).find("Other"), std::string::npos);
    });
    at(int(term().keys_read()) + 3, [&] {
        EXPECT_NE(session().row(10).find("Other"), std::string::npos) << session().screen().dump();
        EXPECT_EQ(session().row(15).find("Unread only"), std::string::npos);
    });
    keys({key('o'), keys::Enter, key('h'), key('x'), key('y')});
    ASSERT_EQ(run_reader(), 0);
}
