/*
 * Checks the area list window at two levels. The first tests put areas of their own into the
 * reader's mail index, show the list and compare its rows and attributes with fixed values. The
 * later ones run the whole reader in a mail directory with one board and one Mail file, with all
 * keys queued beforehand, and look at the screen from a hook that runs before a key is read. There
 * the count of keys read so far tells which moment is being checked, so the queued keys and the
 * counts must change together.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/keys.h"
#include "platform/window_kit.h"
#include "reader/mail/area_list.h"
#include "reader/mail/dates.h"
#include "reader/shell/host_list.h"
#include "reader/shell/main_menu.h"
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
        // The titles expected below have the day first, as in 15 Mar 1990. Fixing the country
        // information here keeps them independent of the machine the test runs on.
        info.date_order = 1;
        use_country_info(info);
        MessageIndex& index = reader().mail.index;
        index.board_net = 123;
        index.board_node = 456;
        // The key counts 13 months to a year from 1970 and 32 days to a month: ((90 - 70) * 13 +
        // 3) * 32 + 15 = 8431. The time is in minutes: 14 * 60 + 30 = 870.
        index.download_date = 8431;  // 15 March 1990
        index.download_time = 870;   // 14:30
    }
    // Runs before the two vectors are destroyed, so the index keeps no pointer into them. In the
    // tests that run the whole reader, areas is empty and the index is left alone.
    ~AreaListTest() override {
        // Areas made here belong to the test, not to the index's budget.
        if (!areas.empty() && reader().mail.index.areas == areas.data()) {
            reader().mail.index.areas = nullptr;
            reader().mail.index.area_count = -1;
        }
        free_host_list();
    }

    // Adds an area and points the index at the whole list again. The New column shows what
    // list_length has beyond the messages: 4 messages and own_new 2 make a length of 6 and show as
    // 2. The reference returned holds only until the next call, which may move the vector.
    AreaRecord& add(const std::string& name, int32_t messages, int32_t unread, int32_t replies, int32_t own_new) {
        names.push_back(name);
        AreaRecord a;
        a.message_count = messages;
        a.unread_count = unread;
        a.replies_count = replies;
        a.list_length = messages + own_new;
        areas.push_back(a);
        // Growing names can move its strings, and a short string may keep its characters inside
        // itself, so every name pointer is set again, not just the last one.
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

// The thirtieth character of the name is the blank after Board. It stays, and with the title's own
// blank makes two before the date. The host list has to be written before the list is shown.
TEST_F(AreaListTest, TitleUsesTheBoardNameCutToThirty) {
    dir().write("hostlist.txt", "123/456:SUB:The Long Named Bulletin Board System of Somewhere\n");
    add("General", 1, 0, 0, 0);
    show_area_list();
    EXPECT_STREQ(reader().mail.area_title, " Mail from The Long Named Bulletin Board  15 Mar 1990 14:30 ");
}

TEST_F(AreaListTest, WideCountsKeepTheColumnsByNarrowingTheName) {
    // Counts end under their headings; a wider one takes the room of the name
    // (or of the blanks before it), never the columns to its right.
    add("A name that runs on and on past forty characters", 123456, 5, 0, 0);
    add("A name that runs on and on past forty characters", 100000, 100000, 0, 0);
    add("Every count is huge", INT32_MAX, INT32_MAX, INT32_MAX, 0);
    // A name usually has 40 columns and Msgs the 5 after it, ending 47 characters into the row.
    // Six digits and a blank need 7, so the name is cut to 38 and its last character here is the
    // blank after forty.
    EXPECT_EQ(row_of(0), "  A name that runs on and on past forty  123456     5        0      0");
    // Unread still ends at character 53, but its six digits and a blank push Msgs one column left,
    // to end at 46. The name pays for both and is cut to 37.
    EXPECT_EQ(row_of(1), "  A name that runs on and on past forty 100000 100000        0      0");
    EXPECT_EQ(row_of(2), "  Every count is huge         2147483647 2147483647 2147483647      0");
}

TEST_F(AreaListTest, RowsShowTheCounts) {
    add("Fidonet Chat", 12, 3, 1, 0);
    add("A name that runs on and on past forty characters", 4, 4, 0, 2);
    EXPECT_EQ(row_of(0), "  Fidonet Chat                               12     3        1      0");
    EXPECT_EQ(row_of(1), "  A name that runs on and on past forty ch    4     4        0      2");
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
    // Seven rows show at a time, so with area 9 selected on the bottom row the top row is area 9 -
    // 6 = 3.
    list_key(*list, keys::End);
    EXPECT_EQ(list->selected, 9);
    EXPECT_EQ(session().text(kFirstAreaRow, kLeft, 69), row_of(3));
    EXPECT_EQ(session().text(kFirstAreaRow + 6, kLeft, 69), row_of(9));
}

namespace {

// A Mail file from board 123/456 of 15 March 1990, 14:30, one message in
// each of `areas` areas.
std::string mail_file(int areas) {
    std::string f = "FASTMAIL\r\nDownloaded 03/15/1990 - 14:30:24\r\nFrom 123/456\r\nFor First User\r\n\r\n";
    for (int i = 0; i < areas; ++i) {
        f += "   Area: Area " + std::to_string(i) + "\r\n";
        f += " Msg No: " + std::to_string(i + 1) + "     03/14/90\r\n";
        f += "   From: Second User\r\n     To: First User\r\nSubject: Meeting\r\n\r\nText.\r\n";
        f += std::string(35, ' ') + "*---**---*\r\n";
    }
    return f;
}

// The reader from start-up, in a mail directory with one board.
class AreaListMenuTest : public AreaListTest {
protected:
    std::function<void()> watch;

    void SetUp() override {
        dos::make_directory("qvmail");
        dos::make_directory("qvmail/FIRST");
        dir().write("qvmail/hostlist.txt", "123/456:FIRST:First Board\n");
        dir().write("qvmail/FIRST/19900315.qvm", mail_file(9));
        // The hook looks at watch each time it runs, so a test can set or change it after SetUp.
        // Calling an empty std::function would throw, hence the check.
        term().set_before_key([this] {
            if (watch) watch();
        });
    }
    int run_reader() {
        char prog[] = "tavrin";
        char* argv[] = {prog, nullptr};
        return reader_main(1, argv);
    }
};

}  // namespace

TEST_F(AreaListMenuTest, OpenShowsTheAreasAndTheMenuPassesThemItsKeys) {
    uint16_t b = keys::key_of_char('b'), o = keys::key_of_char('o');
    // Counts the cases that ran. Without it the test would pass even if the hook never came to one
    // of these key counts.
    int checks = 0;
    watch = [&] {
        const SelectionList& list = reader().mail.area_list;
        switch (term().keys_read()) {
        case 3:  // the Mail Files window, before Enter
            EXPECT_EQ(session().text(4, 19, 14), " 19900315.qvm ");
            ++checks;
            break;
        case 4:  // the area list under the menu, after the open
            EXPECT_NE(session().row(6).find(" Mail from First Board 15 Mar 1990 14:30 "), std::string::npos)
                << session().screen().dump();
            // Every message is to the caller: Personal mail heads the areas.
            EXPECT_EQ(session().text(8, 2, 15), "  Personal mail");
            EXPECT_EQ(session().text(9, 2, 8), "  Area 0");
            EXPECT_EQ(session().attr(8, 2), 0x6E);
            EXPECT_EQ(reader().shell.current_area_list, &reader().mail.area_list);
            ++checks;
            break;
        case 5:  // Down went to the list
            EXPECT_EQ(list.selected, 1);
            ++checks;
            break;
        case 7:  // End, then Esc, which does nothing
            // Personal mail is entry 0, so Area 0 to Area 8 are entries 1 to 9. That makes ten
            // rows, while area_count, checked in the next case, is 9.
            EXPECT_EQ(list.selected, 9);
            EXPECT_EQ(session().text(14, 2, 8), "  Area 8");
            EXPECT_EQ(session().attr(14, 2), 0x6E);
            ++checks;
            break;
        case 9:  // a board change hides the list; the index stays open
            EXPECT_EQ(reader().shell.current_area_list, nullptr);
            EXPECT_TRUE(kit::window_hidden(reader().shell.area_list.handle));
            EXPECT_EQ(reader().mail.index.area_count, 9);
            ++checks;
            break;
        default:
            break;
        }
    };
    keys({b, keys::Enter, o, keys::Enter, keys::Down, keys::End, keys::Esc, b, keys::Enter, keys::key_of_char('x'),
          keys::Enter});
    EXPECT_EQ(run_reader(), 0);
    EXPECT_EQ(checks, 5);
}

TEST_F(AreaListMenuTest, EscInTheMailFilesKeepsTheAreaListShowing) {
    uint16_t b = keys::key_of_char('b'), o = keys::key_of_char('o');
    bool checked = false;
    watch = [&] {
        // After six keys Esc has closed the second Mail Files window and x is still waiting.
        if (term().keys_read() != 6) return;
        checked = true;
        EXPECT_EQ(reader().shell.current_area_list, &reader().mail.area_list);
        EXPECT_FALSE(kit::window_hidden(reader().shell.area_list.handle));
        EXPECT_STREQ(reader().mail.last_mail_file, "19900315.qvm");
    };
    keys({b, keys::Enter, o, keys::Enter, o, keys::Esc, keys::key_of_char('x'), keys::Enter});
    EXPECT_EQ(run_reader(), 0);
    EXPECT_TRUE(checked);
}
