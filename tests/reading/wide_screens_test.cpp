// Wider screens than 80 columns: the lists grow to the right and their
// free-text column takes the room, the headings stay over their columns,
// the viewer wraps at the width, and boxes keep their place.
#include <gtest/gtest.h>

#include "platform/keys.h"
#include "reader/mail/area_list.h"
#include "reader/shell/host_list.h"
#include "reader/shell/message_box.h"
#include "reader/shell/reader.h"

using tavrin::reader;
#include "tests/reading/reading_fixture.h"

using namespace reading_test;

namespace {

const std::string kLongName(300, 'n');
const std::string kLongSubject = [] {
    std::string s;
    for (int i = 0; s.size() < 400; ++i) s += "word" + std::to_string(i) + " ";
    return s;
}();

class WideScreen : public ReadingTest, public testing::WithParamInterface<int> {
protected:
    WideScreen() : ReadingTest(25, GetParam()) {}
    int cols() const { return GetParam(); }
    int extra() const { return GetParam() - 80; }
    void open() {
        std::vector<Msg> all;
        for (int i = 1; i <= 3; ++i) all.push_back({kLongName, i, "Ann", "All", kLongSubject, {kLongSubject}});
        open_mail(all, {{"hostlist.txt", "100/2:FIRST:" + kLongName + "\r\n"}});
    }
};

}  // namespace

TEST_P(WideScreen, AreaListGivesTheRoomToTheAreaName) {
    open();
    tavrin::show_area_list();
    const std::string heading = session().text(7, 2, 71 + extra());
    EXPECT_EQ(heading.substr(0, 6), "  Area");
    EXPECT_EQ(heading.find("Msgs"), size_t(43 + extra())) << heading;
    EXPECT_EQ(heading.substr(heading.size() - 5), "New  ");
    const std::string row = session().text(8, 2, 71 + extra());
    const std::string name = area().name;  // as the index keeps it
    const size_t shown = std::min(name.size(), size_t(40 + extra()));
    EXPECT_EQ(row.substr(2, shown), name.substr(0, shown)) << row;
    EXPECT_EQ(row.substr(2 + shown, 40 + extra() - shown), std::string(40 + extra() - shown, ' '));
    EXPECT_EQ(row.substr(43 + extra(), 4), "   3") << "the count ends under its heading";
    // The right frame is the window's last column; the shadow follows it.
    EXPECT_EQ(session().ch(9, 73 + extra()), 0xB3);
    EXPECT_EQ(session().ch(9, 72 + extra()), ' ');
}

TEST_P(WideScreen, MessageListGivesTheRoomToTheSubject) {
    open();
    at(0, [&] {
        EXPECT_EQ(session().text(5, 3, 49), "   Msg# From             To               Subject");
        const std::string row = session().text(6, 3, 75 + extra());
        const std::string subject = message(0).subject;  // as the index keeps it
        const size_t shown = std::min(subject.size(), size_t(33 + extra()));
        EXPECT_EQ(row.substr(42, shown), subject.substr(0, shown)) << row;
        EXPECT_EQ(row.substr(42 + shown), std::string(33 + extra() - shown, ' '));
        EXPECT_EQ(session().ch(6, 78 + extra()), 0xB3);
    });
    run_list({keys::Esc});
}

TEST_P(WideScreen, ViewerWrapsAtTheWidthUnderAWideStatusLine) {
    open();
    at(1, [&] {
        const std::string status = session().row(1);
        EXPECT_EQ(status.find_last_of('\xC4'), size_t(cols() - 2)) << status;
        EXPECT_EQ(status.back(), ' ');
        // The text's first row: words up to the last blank before the edge.
        int r = 1;
        while (r < 23 && session().text(1 + r, 0, 6) != "word0 ") ++r;
        const std::string text = session().row(1 + r);
        size_t end = text.find_last_not_of(' ');
        EXPECT_LT(end, size_t(cols()));
        EXPECT_GT(end, size_t(cols() - 12)) << text;
        EXPECT_EQ(kLongSubject.substr(0, end + 1), text.substr(0, end + 1));
    });
    run_list({keys::Enter, keys::Esc, keys::Esc});
}

TEST_P(WideScreen, BoardListGivesTheRoomToTheBoardName) {
    open();
    term().set_before_key([&] {
        const std::string row = session().text(4, 3, 48 + extra());
        const std::string name = reader().shell.boards[0].name;  // as the host list keeps it
        const size_t shown = std::min(name.size(), size_t(30 + extra()));
        EXPECT_EQ(row.substr(18, shown), name.substr(0, shown)) << row;
        EXPECT_EQ(session().ch(4, 51 + extra()), 0xB3);
    });
    keys({keys::Esc});
    EXPECT_FALSE(tavrin::choose_board());
}

TEST_P(WideScreen, BoxesKeepTheirPlaceOnTheFirstEightyColumns) {
    open();
    term().set_before_key([&] {
        // "  Kill reply (Y/N)? " in a box of 25 columns from column 27.
        EXPECT_EQ(session().ch(11, 27), 0xC9) << session().screen().dump();
        EXPECT_EQ(session().ch(11, 51), 0xBB);
        EXPECT_EQ(session().text(12, 28, 20), "  Kill reply (Y/N)? ");
    });
    keys({key('n')});
    EXPECT_FALSE(tavrin::ask_confirm("Kill reply"));
}

INSTANTIATE_TEST_SUITE_P(Widths, WideScreen, testing::Values(80, 81, 132, 200));
