// The area list, the message list and the viewer at the PC's own sizes of
// 80 columns by 25, 43, 50 and 60 rows, held to their pictures cell for cell.
#include <gtest/gtest.h>

#include "platform/keys.h"
#include "reader/shell/reader.h"
#include "tests/reading/reading_fixture.h"
#include "tests/support/screen_picture.h"

using namespace reading_test;

namespace {

// More messages than the tallest list shows, and a message longer than the tallest viewer.
std::vector<Msg> full_area() {
    std::vector<Msg> all;
    for (int i = 1; i <= 70; ++i)
        all.push_back({"General", i, "Sender " + std::to_string(i), i % 3 ? "All" : "First User",
                       "Subject number " + std::to_string(i), {"Text of " + std::to_string(i) + "."}});
    Msg& long_one = all[1];
    for (int i = 1; i <= 80; ++i) long_one.body.push_back("Line " + std::to_string(i) + " of a long message");
    all.push_back({"Other area", 1, "Ann", "All", "Elsewhere", {"x"}});
    return all;
}

class PicturesAt : public ReadingTest, public testing::WithParamInterface<int> {
protected:
    PicturesAt() : ReadingTest(GetParam(), 80) {}
    std::string name(const char* screen) const { return std::string(screen) + "_" + std::to_string(GetParam()) + "x80"; }
};

}  // namespace

TEST_P(PicturesAt, AreaListMessageListAndViewer) {
    open_mail(full_area());
    EXPECT_TRUE(testing_support::matches_picture(session().screen(), name("area_list")));
    at(1, [&] { EXPECT_TRUE(testing_support::matches_picture(session().screen(), name("message_list"))); });
    at(3, [&] { EXPECT_TRUE(testing_support::matches_picture(session().screen(), name("viewer"))); });
    run_list({keys::Down, keys::Enter, keys::PgDn, keys::Esc, keys::Esc});
}

INSTANTIATE_TEST_SUITE_P(PcSizes, PicturesAt, testing::Values(25, 43, 50, 60));
