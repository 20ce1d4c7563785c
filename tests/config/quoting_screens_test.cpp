// The Quoting editor and the screen switches, on the block copy directly.
#include <gtest/gtest.h>

#include <cstring>

#include "config/quoting_settings.h"
#include "config/screen_settings.h"
#include "config/tavset_state.h"
#include "platform/keys.h"
#include "tests/config/tavset_fixture.h"

namespace {

uint16_t key(char c) { return keys::key_of_char(uint8_t(c)); }
tavset::TavsetState& state() { return tavset::tavset(); }

class QuotingScreensTest : public tavset_testing::TavsetTest {
protected:
    std::vector<platform::Screen> seen;
    void SetUp() override {
        term().set_before_key([this] { seen.push_back(session().screen()); });
    }
    void keys(std::initializer_list<uint16_t> k) { term().queue_keys(k); }
    void type(const std::string& text) { term().queue_text(text); }
    const char* quote() { return state().block.quote_string; }
    uint8_t mode() { return state().block.quote_mode; }
};

}  // namespace

TEST_F(QuotingScreensTest, TypedStringIsStoredAsTypedThenTheModeIsAsked) {
    type(">> x");
    keys({keys::Backspace, keys::Left, keys::F1});  // take back the x; keys without a character are ignored
    keys({keys::Enter, key('p')});
    tavset::edit_quoting();
    EXPECT_STREQ(quote(), ">> ");
    EXPECT_EQ(mode(), 3);
    const platform::Screen& first = seen[0];
    EXPECT_EQ(first.text_at(13, 21, 22), "> ") << "the old string is shown";
    EXPECT_EQ(first.text_at(15, 5, 16), "Quote mode  ");
    EXPECT_EQ(first.text_at(15, 21, 26), "Always");
    EXPECT_EQ(first.at(15, 21).attr, 0x1E);
    EXPECT_NE(first.row_text(11).find("\xCD Quoting \xCD"), std::string::npos);
    EXPECT_EQ(first.cursor_row(), 13);
    EXPECT_EQ(first.cursor_col(), 21);
    // The quote-mode menu opened with the bar on Always (inner row 3).
    const platform::Screen& menu = seen.back();
    EXPECT_EQ(menu.text_at(17, 37, 42), "Always");
    EXPECT_EQ(menu.at(17, 37).attr, 0x5F);
    EXPECT_EQ(menu.text_at(15, 37, 42), "Never ");
}

TEST_F(QuotingScreensTest, EnterAloneEmptiesAndEscKeepsWhatWasStored) {
    struct Case {
        std::vector<uint16_t> keys;
        const char* quote;
        uint8_t mode;
    } cases[] = {
        {{keys::Enter, key('n')}, "", 1},             // Enter as the first key: an empty string
        {{key('#'), keys::Enter, keys::Esc}, "#", 2},  // Esc in the menu keeps the new string and the mode
        {{key('#'), keys::Esc}, "> ", 2},             // Esc in the input changes nothing
        {{keys::Enter, keys::Enter}, "", 2},          // Enter in the menu chooses Always again
    };
    for (const Case& c : cases) {
        std::strcpy(state().block.quote_string, "> ");
        state().block.quote_mode = 2;
        for (uint16_t k : c.keys) term().queue_key(k);
        tavset::edit_quoting();
        EXPECT_STREQ(quote(), c.quote);
        EXPECT_EQ(mode(), c.mode) << c.quote;
        EXPECT_EQ(term().pending(), 0u);
    }
}

TEST_F(QuotingScreensTest, FiftyCharactersAtMost) {
    std::memset(state().block.quote_string + 3, 'o', 62);  // the bytes after the terminator
    type(std::string(55, 'q'));
    keys({keys::Enter, keys::Esc});
    tavset::edit_quoting();
    EXPECT_EQ(std::string(quote()), std::string(50, 'q'));
    EXPECT_EQ(std::string(quote() + 51, 14), std::string(14, 'o'));
}

TEST_F(QuotingScreensTest, ScreenSwitchesFromYesNoCharacters) {
    struct Case {
        uint8_t bios, snow;
        std::vector<uint16_t> keys;
        uint8_t want_bios, want_snow;
    } cases[] = {
        {0, 0, {key('y'), keys::Enter, keys::Enter}, 1, 0},
        {1, 7, {key('n'), keys::Tab, key(' '), keys::CtrlEnter}, 0, 0},
        {0, 1, {keys::Down, keys::Enter}, 0, 1},
        {0, 0, {key('y'), keys::Tab, key('Y'), keys::Esc}, 0, 0},  // abandoned: nothing changes
        {1, 1, {key('x'), keys::Enter, keys::Enter}, 1, 1},         // not a yes/no letter
    };
    for (const Case& c : cases) {
        state().block.use_bios = c.bios;
        state().block.stop_snow = c.snow;
        seen.clear();
        for (uint16_t k : c.keys) term().queue_key(k);
        tavset::edit_screen_options();
        EXPECT_EQ(state().block.use_bios, c.want_bios) << int(c.bios) << int(c.snow);
        EXPECT_EQ(state().block.stop_snow, c.want_snow) << int(c.bios) << int(c.snow);
        EXPECT_EQ(term().pending(), 0u);
    }
    // The form: labels at inner column 2, the characters at inner column 12.
    EXPECT_EQ(seen[0].text_at(13, 43, 50), "Use BIOS");
    EXPECT_EQ(seen[0].text_at(15, 43, 51), "Stop snow");
    EXPECT_EQ(seen[0].text_at(13, 53, 53), "Y");
    EXPECT_EQ(seen[0].at(13, 53).attr, 0x1E);
}
