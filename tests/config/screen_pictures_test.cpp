// Tavset's Settings menu and a colour sample with its palette at the PC's
// own sizes of 80 columns by 25, 43, 50 and 60 rows, held to their pictures
// cell for cell.
#include <gtest/gtest.h>

#include "platform/keys.h"
#include "tests/config/tavset_fixture.h"
#include "tests/support/screen_picture.h"

namespace {

uint16_t key(char c) { return keys::key_of_char(uint8_t(c)); }

class TavsetPicturesAt : public tavset_testing::TavsetTest, public testing::WithParamInterface<int> {
protected:
    TavsetPicturesAt() : TavsetTest(GetParam(), 80) {}
    std::string name(const char* screen) const { return std::string(screen) + "_" + std::to_string(GetParam()) + "x80"; }
};

}  // namespace

TEST_P(TavsetPicturesAt, SettingsMenuAndColourPicking) {
    copy_reader();
    std::vector<platform::Screen> seen;
    term().set_before_key([&] { seen.push_back(session().screen()); });
    // Screen, Customise, Select windows, Normal text: the palette over the list sample.
    term().queue_keys({key('s'), keys::End, keys::Enter, key('s'), key('n'), keys::Esc, keys::Esc, keys::Esc, keys::Esc});
    ASSERT_EQ(run_menus(), 0);
    ASSERT_GE(seen.size(), 6u);
    EXPECT_TRUE(testing_support::matches_picture(seen[0], name("tavset_menu")));
    EXPECT_TRUE(testing_support::matches_picture(seen[5], name("tavset_palette")));
}

INSTANTIATE_TEST_SUITE_P(PcSizes, TavsetPicturesAt, testing::Values(25, 43, 50, 60));
