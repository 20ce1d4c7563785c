// The reply header form types over its pre-filled fields, as the other forms do.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/keys.h"
#include "reader/replies/reply_state.h"
#include "reader/replies/writing.h"
#include "reader/shell/reader.h"
#include "reader/shell/main_menu.h"
#include "platform/dos.h"
#include "tests/support/box_watch.h"
#include "tests/support/reader_fixture.h"

using namespace tavrin;
using namespace testing_support;

namespace {

// The cast to uint8_t comes first, so a char above 127 is not sign-extended on its way to a key
// code.
uint16_t ch(char c) { return keys::key_of_char(uint8_t(c)); }

}  // namespace

TEST_F(ReaderTest, ReplyFormTypesOverThePrefilledText) {
    struct Case {
        const char* what;
        char kind;
        std::vector<uint16_t> keys;  // in the first field, then Enter to the end
        const char* addressee;
        const char* subject;
    };
    // The cursor starts behind the last character and the first printable key replaces the whole
    // text. Left, Right, Home, End or an edit key first keeps it: Left puts the cursor on the g,
    // so x gives "Re: Meetinx". F2 does neither, and the Y after it still replaces everything.
    const Case cases[] = {
        {"typed over the addressee", '@', {ch('J'), ch('o')}, "Jo", "Hi"},
        {"typed over the subject", '_', {ch('X')}, "Second User", "X"},
        {"End, then typed", '_', {keys::End, ch('!')}, "Second User", "Re: Meeting!"},
        {"Home, then Del", '_', {keys::Home, keys::Del}, "Second User", "e: Meeting"},
        {"Backspace", '_', {keys::Backspace}, "Second User", "Re: Meetin"},
        {"Left, then typed", '_', {keys::Left, ch('x')}, "Second User", "Re: Meetinx"},
        {"Right keeps it", '_', {keys::Right}, "Second User", "Re: Meeting"},
        {"typed over a refused key", '_', {keys::F2, ch('Y')}, "Second User", "Y"},
    };
    dos::make_directory("qvmail");
    char prog[] = "tavrin";
    char* argv[] = {prog, nullptr};
    start_up(1, argv);
    for (const Case& c : cases) {
        // Refilled for each case, because the form writes its result into these same arrays.
        char addressee[kHeaderFieldLength + 1] = "Second User";
        char subject[kHeaderFieldLength + 1] = "Re: Meeting";
        char privacy[2] = "N";
        for (uint16_t k : c.keys) term().queue_key(k);
        keys({keys::Enter});
        // With '@' the form starts at the addressee and has the subject still to come; with '_' it
        // starts at the subject, so the addressee stays "Second User".
        if (c.kind == '@') keys({ch('H'), ch('i'), keys::Enter});
        // Privacy types over too.
        keys({ch('p'), keys::Enter});
        ASSERT_EQ(reply_header_form(c.kind, addressee, subject, privacy), 1) << c.what;
        EXPECT_STREQ(addressee, c.addressee) << c.what;
        EXPECT_STREQ(subject, c.subject) << c.what;
        EXPECT_EQ(privacy[0], 'p') << c.what;
        // A key left in the queue would be read by the next case.
        EXPECT_EQ(term().pending(), 0u) << c.what;
    }
}

TEST_F(ReaderTest, ReplyFormKeepsACharacterWithoutAPcFormAsAQuestionMark) {
    dos::make_directory("qvmail");
    char prog[] = "tavrin";
    char* argv[] = {prog, nullptr};
    start_up(1, argv);
    BoxWatch boxes{term(), session().screen()};
    // "déjà – x" typed in a UTF-8 terminal: the dash has no PC form.
    char addressee[kHeaderFieldLength + 1] = "";
    char subject[kHeaderFieldLength + 1] = "";
    char privacy[2] = "N";
    keys({ch('J'), keys::Unmapped, keys::Enter});
    // 0x82 and 0x85 are é and à in the PC's code page. The first Enter leaves the subject, the
    // second accepts the privacy as it stands.
    keys({ch('d'), 0x0082, ch('j'), 0x0085, ch(' '), keys::Unmapped, ch(' '), ch('x'), keys::Enter, keys::Enter});
    ASSERT_EQ(reply_header_form('@', addressee, subject, privacy), 1);
    EXPECT_STREQ(addressee, "J?");
    EXPECT_STREQ(subject, "d\x82j\x85 ? x");
    // One replaced in the addressee and one in the subject: a single box counts both fields.
    EXPECT_EQ(boxes.errors(), std::vector<std::string>{"2 characters have no PC form and were replaced by ?"});
}
