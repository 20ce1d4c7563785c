// The reading screens at sizes between and beyond the PC's: every window
// on the screen, the lists to the edges the layout gives them, and the last
// line of a long message reachable on the bottom row.
#include <gtest/gtest.h>

#include <cstdio>

#include "platform/keys.h"
#include "reader/mail/area_list.h"
#include "reader/shell/reader.h"
#include "tests/reading/reading_fixture.h"

using namespace reading_test;

namespace {

struct Size {
    int rows, cols;
};

class ScreenSizes : public ReadingTest, public testing::WithParamInterface<Size> {
protected:
    ScreenSizes() : ReadingTest(GetParam().rows, GetParam().cols) {}
    int rows() const { return GetParam().rows; }
    int extra() const { return GetParam().cols - 80; }
};

std::vector<Msg> mail() {
    std::vector<Msg> all;
    for (int i = 1; i <= 250; ++i) all.push_back({"General", i, "Ann", "All", "Subject " + std::to_string(i), {"x"}});
    for (int i = 1; i <= 250; ++i) all[0].body.push_back("Line " + std::to_string(i));
    all[0].body.push_back("The last line");
    return all;
}

}  // namespace

TEST_P(ScreenSizes, ListsFillTheirPlacesAndTheLastLineIsReachable) {
    open_mail(mail());
    tavrin::show_area_list();
    EXPECT_EQ(session().ch(15, 1), 0xD4) << session().screen().dump();
    EXPECT_EQ(session().ch(15, 73 + extra()), 0xBE);
    at(0, [&] {
        EXPECT_EQ(session().ch(rows() - 3, 2), 0xD4) << session().screen().dump();
        EXPECT_EQ(session().ch(rows() - 3, 78 + extra()), 0xBE);
        // The page is full: as many messages as rows between the heading and the frame.
        char number[16];
        std::snprintf(number, sizeof number, "%4d", rows() - 9);
        EXPECT_EQ(session().text(rows() - 4, 6, 4), number);
        EXPECT_EQ(session().text(rows() - 4, 11, 4), "Ann ");
    });
    at(2, [&] {
        EXPECT_EQ(session().row(rows() - 1).substr(0, 13), "The last line") << session().screen().dump();
        EXPECT_EQ(session().row(rows() - 2).substr(0, 9), "Line 250 ");
    });
    run_list({keys::Enter, keys::End, keys::Esc, keys::Esc});
}

INSTANTIATE_TEST_SUITE_P(Sizes, ScreenSizes,
                         testing::Values(Size{24, 80}, Size{25, 81}, Size{37, 132}, Size{43, 80}, Size{50, 200},
                                         Size{60, 132}, Size{100, 80}, Size{100, 200}, Size{24, 200}, Size{200, 400}));
