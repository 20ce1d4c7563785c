#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/keys.h"
#include "platform/window_kit.h"
#include "reader/mail/area_list.h"
#include "reader/mail/dates.h"
#include "reader/shell/host_list.h"
#include "reader/shell/reader.h"
#include "tests/support/reader_fixture.h"

using namespace tavrin;

namespace {

// The area list window: rows 6 to 15, columns 1 to 73, framed: the title in
// row 6, the heading on row 7 and seven areas on rows 8 to 14 from column 2.
constexpr int kTitleRow = 6;
constexpr int kFirstAreaRow = 8;
constexpr int kLeft = 2;
constexpr const char* kHeading = "  Area                                     Msgs  Unread  Replies  New";

class AreaListTest : public testing_support::ReaderTest {
protected:
    std::vector<std::string> names;
    std::vector<AreaRecord> areas;

    AreaListTest() {
        dos::CountryInfo info;
        info.date_order = 1;
        use_country_info(info);
        MessageIndex& index = reader().mail.index;
        index.board_net = 123;
        index.board_node = 456;
        index.download_date = 8431;  // 15 March 1990
        index.download_time = 870;   // 14:30
    }
    ~AreaListTest() override {
        reader().mail.index.areas = nullptr;
        reader().mail.index.area_count = -1;
        free_host_list();
    }

    AreaRecord& add(const std::string& name, int32_t messages, int32_t unread, int32_t replies, int32_t own_new) {
        names.push_back(name);
        AreaRecord a;
        a.message_count = messages;
        a.unread_count = unread;
        a.replies_count = replies;
        a.list_length = messages + own_new;
        areas.push_back(a);
        for (size_t i = 0; i < areas.size(); ++i) areas[i].name = names[i].data();
        reader().mail.index.areas = areas.data();
        reader().mail.index.area_count = static_cast<int32_t>(areas.size());
        return areas.back();
    }
    std::string title_row() { return session().row(kTitleRow); }
};

std::string row_of(int32_t i) {
    uint8_t attr = 0;
    return format_area_row(i, attr);
}

}  // namespace

TEST_F(AreaListTest, TitleNamesTheBoardDateAndTime) {
    add("General", 1, 0, 0, 0);
    SelectionList* list = show_area_list();
    ASSERT_EQ(list, &reader().mail.area_list);
    EXPECT_STREQ(reader().mail.area_title, " Mail from 123/456 15 Mar 1990 14:30 ");
    EXPECT_NE(title_row().find("\xCD Mail from 123/456 15 Mar 1990 14:30 \xCD"), std::string::npos) << title_row();
    size_t at = title_row().find("Mail from");
    EXPECT_EQ(session().attr(kTitleRow, static_cast<int>(at)), 0x1F);
    EXPECT_EQ(session().text(kFirstAreaRow - 1, kLeft, 69), kHeading);
    EXPECT_EQ(reader().mail.current_area_index, -1);
}

TEST_F(AreaListTest, TitleUsesTheBoardNameCutToThirty) {
    dir().write("hostlist.txt", "123/456:SUB:The Long Named Bulletin Board System of Somewhere\n");
    add("General", 1, 0, 0, 0);
    show_area_list();
    EXPECT_STREQ(reader().mail.area_title, " Mail from The Long Named Bulletin Board  15 Mar 1990 14:30 ");
}

TEST_F(AreaListTest, RowsShowTheCounts) {
    add("Fidonet Chat", 12, 3, 1, 0);
    add("A name that runs on and on past forty characters", 4, 4, 0, 2);
    add("Big", 123456, 0, 0, 0);
    EXPECT_EQ(row_of(0), "  Fidonet Chat                               12     3        1      0");
    EXPECT_EQ(row_of(1), "  A name that runs on and on past forty ch    4     4        0      2");
    EXPECT_EQ(row_of(2), "  Big                                      123456     0        0      0");
    show_area_list();
    EXPECT_EQ(session().text(kFirstAreaRow, kLeft, 69), row_of(0));
    EXPECT_EQ(session().attr(kFirstAreaRow, kLeft), 0x6E);
    EXPECT_EQ(session().attr(kFirstAreaRow + 1, kLeft), 0x1B);
}

TEST_F(AreaListTest, MoreThanSevenAreasScroll) {
    for (int i = 0; i < 10; ++i) add("Area " + std::to_string(i), i, 0, 0, 0);
    SelectionList* list = show_area_list();
    EXPECT_EQ(session().ch(kFirstAreaRow - 1, 73), 0x1E);
    EXPECT_EQ(session().ch(kFirstAreaRow + 6, 73), 0x1F);
    list_key(*list, keys::End);
    EXPECT_EQ(list->selected, 9);
    EXPECT_EQ(session().text(kFirstAreaRow, kLeft, 69), row_of(3));
    EXPECT_EQ(session().text(kFirstAreaRow + 6, kLeft, 69), row_of(9));
}
