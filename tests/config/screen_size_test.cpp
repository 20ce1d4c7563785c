// Tavset on the 24 rows of the common terminal, and on a terminal made too
// small in the middle of a form.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "config/colour_settings.h"
#include "platform/keys.h"
#include "tests/config/tavset_fixture.h"

namespace {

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
    term().queue_keys({keys::Esc, keys::Esc});
    term().queue_resize(24, 80);
    term().queue_text("\rFIRST\r");
    term().queue_keys({keys::Esc});
    ASSERT_EQ(run_menus(), 0);
    EXPECT_EQ(term().keys_dropped(), 6);
    common::ConfigurationBlock b = block_in(dir().settings_path());
    EXPECT_STREQ(b.mail_directory, "mail");
    EXPECT_STREQ(b.preferred_bbs, "FIRST");
}
