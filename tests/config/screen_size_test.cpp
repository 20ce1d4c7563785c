// Tavset on the 24 rows of the common terminal, and on a terminal made too
// small in the middle of a form.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "config/colour_settings.h"
#include "platform/keys.h"
#include "tests/config/tavset_fixture.h"

namespace {

// Runs tavset's menus on a scripted terminal and looks at screens copied just before keys are
// read. With plain keys, seen[n] shows the effect of the first n keys, so inserting a key shifts
// the later indices. Rows and columns count from 0, and sizes are given as rows, then columns.
uint16_t key(char c) { return keys::key_of_char(uint8_t(c)); }

class TavsetOn80x24 : public tavset_testing::TavsetTest {
protected:
    TavsetOn80x24() : TavsetTest(24, 80) {}
    void SetUp() override {
        term().set_before_key([this] { seen.push_back(session().screen()); });
    }
    std::vector<platform::Screen> seen;
};

}  // namespace

TEST_F(TavsetOn80x24, PaletteHelpLineIsOnTheLastRowAndGoesWithThePick) {
    // View window, Normal text, Enter to pick, then Esc out of both menus. seen[2] is therefore
    // the open palette and seen[3] the screen after the pick.
    term().queue_keys({key('v'), key('n'), keys::Enter, keys::Esc, keys::Esc});
    tavset::choose_colour_group();
    const platform::Screen& picking = seen[2];
    EXPECT_EQ(picking.text_at(23, 0, 8), " Use \x18\x19\x1A\x1B") << picking.dump();
    EXPECT_EQ(picking.at(23, 0).attr, 0x1E);
    EXPECT_EQ(seen[3].text_at(23, 0, 8), std::string(9, ' ')) << "cleared after Enter";
}

TEST_F(TavsetOn80x24, TooSmallATerminalInAFormLosesNothingTyped) {
    std::string path = copy_reader();
    ASSERT_EQ(mkdir((dir().path() + "/mail").c_str(), 0755), 0);
    term().queue_keys({key('d')});
    term().queue_text("mail");
    term().queue_resize(20, 80);
    term().queue_text("junk");
    // These two would abandon the form if they reached it; dropped, they leave "mail" in its
    // field.
    term().queue_keys({keys::Esc, keys::Esc});
    term().queue_resize(24, 80);
    // The first Enter ends the mail directory, the second the preferred BBS.
    term().queue_text("\rFIRST\r");
    term().queue_keys({keys::Esc});
    ASSERT_EQ(run_menus(), 0);
    // Four letters of "junk" and two Escs.
    EXPECT_EQ(term().keys_dropped(), 6);
    common::ConfigurationBlock b = block_in(dir().settings_path());
    EXPECT_STREQ(b.mail_directory, "mail");
    EXPECT_STREQ(b.preferred_bbs, "FIRST");
}

namespace {

class TavsetResized : public tavset_testing::TavsetTest {
protected:
    TavsetResized() : TavsetTest(25, 80) {}
};

}  // namespace

TEST_F(TavsetResized, PaletteHelpLineFollowsTheBottomRowAndTheSampleComesBack) {
    std::vector<platform::Screen> seen;
    term().set_before_key([&] { seen.push_back(session().screen()); });
    // The help text starts with a blank and ends in the PC's four arrow characters: nine cells,
    // columns 0 to 8.
    const std::string help = " Use \x18\x19\x1A\x1B";
    // Select windows, Normal text; then 24 rows, and 25 again, while picking.
    term().queue_keys({key('s'), key('n'), keys::None});
    term().queue_resize(24, 80);
    term().queue_keys({keys::None});
    term().queue_resize(25, 132);
    term().queue_keys({keys::None, keys::Esc, keys::Esc, keys::Esc});
    tavset::choose_colour_group();
    ASSERT_GE(seen.size(), 7u);
    EXPECT_EQ(seen[2].text_at(24, 0, 8), help);
    // On 24 rows the help line covers this row, so it is kept to check that the sample is drawn
    // again.
    const std::string sample_row_23 = seen[2].row_text(23);
    // seen[3]: the new size comes after it; seen[4] is on 24 rows.
    EXPECT_EQ(seen[4].rows(), 24);
    EXPECT_EQ(seen[4].text_at(23, 0, 8), help) << seen[4].dump();
    EXPECT_NE(seen[4].row_text(17).find("Highlighted text"), std::string::npos) << "the Slot menu stays";
    EXPECT_EQ(seen[6].rows(), 25);
    EXPECT_EQ(seen[6].cols(), 132);
    EXPECT_EQ(seen[6].text_at(24, 0, 8), help) << seen[6].dump();
    // The terminal is now 132 columns wide, but the sample fills only the first 80.
    EXPECT_EQ(seen[6].row_text(23).substr(0, 80), sample_row_23) << "the sample's row again";
}

namespace {

struct TavsetSize {
    int rows, cols;
};

class TavsetSizes : public tavset_testing::TavsetTest, public testing::WithParamInterface<TavsetSize> {
protected:
    TavsetSizes() : TavsetTest(GetParam().rows, GetParam().cols) {}
};

}  // namespace

TEST_P(TavsetSizes, MenusKeepTheirPlaceAndTheStatusLineIsOnScreen) {
    copy_reader();
    std::vector<platform::Screen> seen;
    term().set_before_key([&] { seen.push_back(session().screen()); });
    term().queue_keys({key('s'), keys::End, keys::Enter, key('s'), key('n'), keys::Esc, keys::Esc, keys::Esc, keys::Esc});
    ASSERT_EQ(run_menus(), 0);
    ASSERT_GE(seen.size(), 6u);
    // The last row up to 25 rows, row 24 beyond that: 23 on 24 rows, 24 on 100.
    const int status = std::min(24, GetParam().rows - 1);
    EXPECT_EQ(seen[0].text_at(0, 0, 31), "Tavset Version 1.0 (1990 May 29)");
    // 0xD5 and 0xBE are the top left and bottom right corners of the frame.
    EXPECT_EQ(seen[0].at(6, 32).ch, 0xD5) << "the Settings menu where it is at 80x25";
    EXPECT_EQ(seen[0].at(16, 50).ch, 0xBE);
    EXPECT_EQ(seen[5].text_at(status, 0, 8), " Use \x18\x19\x1A\x1B") << seen[5].dump();
    EXPECT_EQ(seen[5].at(5, 61).ch, 0xDA) << "the Palette where it is at 80x25";
    // Nothing of the sample past its 80 columns.
    EXPECT_EQ(seen[5].text_at(8, 80, GetParam().cols - 1), std::string(GetParam().cols - 80, ' '));
}

INSTANTIATE_TEST_SUITE_P(Sizes, TavsetSizes,
                         testing::Values(TavsetSize{24, 80}, TavsetSize{25, 81}, TavsetSize{37, 132},
                                         TavsetSize{100, 200}, TavsetSize{24, 200}));
