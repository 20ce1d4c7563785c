/*
 * Runs the input forms and the single-line input of the window kit against a scripted terminal.
 * Each test queues its keys first and then calls run_form or line_input, which reads them; the
 * caller's character buffers are edited in place. Where the state during editing matters, a hook
 * that runs before each key read inspects the screen, choosing its moment by the number of keys
 * already read. Form fields are padded with spaces to the length of their mask, while line_input
 * returns just what was typed.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/keys.h"
#include "platform/window_kit.h"
#include "tests/support/script_session.h"

using testing_support::ScriptSession;

namespace {

constexpr const char* kPath = "**FFFFFFFF";  // 10 positions
const char* const kYesNo = "Y";

// A form window whose inner area starts at screen row 3, column 3.
struct FormFixture {
    // The session is declared before the window because members are initialised in that order, and
    // opening the window needs the scripted screen in place.
    ScriptSession s;
    kit::WindowHandle w = kit::open_window(2, 2, 12, 60, kit::DoubleHSingleV, 0x1F, 0x1F);
    // Ten mask positions and the closing zero fill these eleven bytes exactly, as the form pads
    // the text to the full mask.
    char a[11] = "old";
    char b[11] = "second";
    char c[2] = "N";
    std::vector<kit::FormField> fields;

    // The fields point at this object's own buffers, so the fixture must outlive the run and not
    // be copied. Row 1, column 10 in the window is screen row 4, column 13. The two flags set the
    // yes/no field apart: its letter is upper-cased, and it is not cleared by the first key.
    FormFixture() {
        fields.push_back({1, 10, a, kPath, 0x1E, true, false, {}});
        fields.push_back({3, 10, b, kPath, 0x1E, true, false, {}});
        fields.push_back({5, 10, c, kYesNo, 0x1E, false, true, {}});
    }
    void keys(std::initializer_list<uint16_t> k) { s.term().queue_keys(k); }
    void type(const std::string& t) { s.term().queue_text(t); }
    kit::FormResult run() { return kit::run_form(w, fields); }
};

}  // namespace

// A set in angle brackets takes one position, so "F<ab>?" has three. A position past the end
// accepts nothing, and a space is accepted by Y and by a set that does not list it.
TEST(FieldMask, LengthAndAcceptedCharacters) {
    EXPECT_EQ(kit::mask_length("**FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF"), 50);
    EXPECT_EQ(kit::mask_length("<pPkKnN\r\n>"), 1);
    EXPECT_EQ(kit::mask_length("F<ab>?"), 3);
    EXPECT_EQ(kit::mask_length(""), 0);
    struct Case {
        const char* mask;
        int pos;
        uint8_t ch;
        bool ok;
    } cases[] = {
        {"*", 0, '~', true},    {"*", 0, 0x7F, false}, {"*", 0, 0x82, false}, {"F", 0, '\\', true},
        {"F", 0, ':', true},    {"F", 0, '/', true},   {"F", 0, '|', false},  {"F", 0, '"', false},  {"F", 0, '[', false},
        {"F", 0, '+', false},   {"F", 0, 0x82, true},  {"?", 0, '*', true},   {"?", 0, 0x01, true},
        {"Y", 0, 'y', true},    {"Y", 0, 'x', false},  {"Y", 0, ' ', true},   {"<pPkKnN\r\n>", 0, 'k', true},
        {"<pPkKnN\r\n>", 0, '\r', true}, {"<pPkKnN\r\n>", 0, 'x', false}, {"<pPkKnN\r\n>", 0, ' ', true},
        {"F<ab>?", 1, 'b', true}, {"F<ab>?", 2, '/', true}, {"F<ab>?", 3, 'a', false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(kit::mask_accepts(c.mask, c.pos, c.ch), c.ok) << c.mask << " " << c.pos << " " << int(c.ch);
}

TEST(InputForm, FieldsArePaddedAndAPrintableFirstKeyReplacesTheText) {
    FormFixture f;
    f.s.term().set_before_key([&] {
        // The hook runs before every read, but the padded old text is there only before the first
        // key.
        if (f.s.term().keys_read() != 0) return;
        EXPECT_EQ(f.s.text(4, 13, 10), "old       ");
        EXPECT_EQ(f.s.attr(4, 13), 0x1E);
        EXPECT_EQ(f.s.screen().cursor_col(), 16);  // after the text already there
        EXPECT_TRUE(f.s.screen().cursor_visible());
    });
    f.type("new");
    f.keys({keys::Enter});
    f.type("x");  // replaces "second"
    // Enter moves on to the next field and accepts the form from the last one, hence one Enter for
    // each of the three fields.
    f.keys({keys::Enter, keys::Enter});
    EXPECT_EQ(f.run(), kit::FormResult::Accepted);
    EXPECT_EQ(std::string(f.a), "new       ");
    EXPECT_EQ(std::string(f.b), "x         ");
    EXPECT_EQ(std::string(f.c), "N");
}

TEST(InputForm, AnEditingFirstKeyEditsTheOldText) {
    FormFixture f;
    f.keys({keys::Backspace});
    f.type("x");
    f.keys({keys::Home});
    // Typing overwrites instead of inserting: Backspace and x make "olx", and O at the start then
    // replaces the o. Inserting would have given "Oolx".
    f.type("O");
    f.keys({keys::CtrlEnter});
    EXPECT_EQ(f.run(), kit::FormResult::Accepted);
    EXPECT_EQ(std::string(f.a), "Olx       ");
}

TEST(InputForm, MaskRefusesCharactersWithABell) {
    FormFixture f;
    // The bar falls on the third position, index 2, where the mask has its first F. The refused
    // key does not move the cursor, so c takes that place.
    f.type("ab|c");  // "|" is no file-name character from the third position on
    f.keys({keys::Tab, keys::Tab});
    f.type("q");  // the yes/no field takes Y, N, y, n and a space only
    f.type("y");
    f.keys({keys::CtrlEnter});
    EXPECT_EQ(f.run(), kit::FormResult::Accepted);
    EXPECT_EQ(std::string(f.a), "abc       ");
    EXPECT_EQ(std::string(f.c), "Y");  // edited in place and upper-cased
    // One bell for the bar and one for q.
    EXPECT_EQ(f.s.term().bells(), 2);
}

TEST(InputForm, ACheckRefusesWithTheCursorAtItsColumn) {
    FormFixture f;
    int calls = 0;
    std::string seen;
    f.fields[0].check = [&](const char* text) {
        seen = text;
        // A check returns 0 to accept or the column of the fault counted from 1, so 3 puts the
        // cursor on screen column 13 + 2.
        return ++calls == 1 ? 3 : 0;
    };
    f.keys({keys::Enter});
    int cursor_after_refusal = -1;
    f.s.term().set_before_key([&] {
        // One key read means the Enter has been handled and the form is about to ask for the next
        // key.
        if (f.s.term().keys_read() == 1) cursor_after_refusal = f.s.screen().cursor_col();
    });
    f.type("Z");  // typed at the refused column; no type-over any more
    f.keys({keys::Enter, keys::CtrlEnter});
    EXPECT_EQ(f.run(), kit::FormResult::Accepted);
    // Only the two Enters in this field ran its check; accepting the form from the second field
    // did not call it again.
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(seen, "olZ       ");
    EXPECT_EQ(cursor_after_refusal, 13 + 2);
}

TEST(InputForm, AStoredValueThatBreaksTheMaskIsRefusedOnItsFirstBadCharacter) {
    FormFixture f;
    std::strcpy(f.a, "ab;d");
    bool checked = false;
    f.fields[0].check = [&](const char*) {
        checked = true;
        return 0;
    };
    int cursor = -1;
    f.s.term().set_before_key([&] {
        if (f.s.term().keys_read() == 1) cursor = f.s.screen().cursor_col();
    });
    // Enter is refused at the semicolon, index 2. Del removes it there and pulls the d back, so
    // the second attempt passes the mask and reaches the check.
    f.keys({keys::Enter, keys::Del, keys::CtrlEnter});
    EXPECT_EQ(f.run(), kit::FormResult::Accepted);
    EXPECT_EQ(cursor, 13 + 2);
    EXPECT_TRUE(checked);
    EXPECT_EQ(std::string(f.a), "abd       ");
}

TEST(InputForm, EscGivesEveryFieldBackItsValue) {
    FormFixture f;
    f.type("changed");
    f.keys({keys::Tab});
    f.type("also");
    f.keys({keys::Tab});
    f.type("y");
    f.keys({keys::Esc});
    EXPECT_EQ(f.run(), kit::FormResult::Abandoned);
    // Esc brings back the old values but not the old lengths: the padding put in at the start
    // remains.
    EXPECT_EQ(std::string(f.a), "old       ");
    EXPECT_EQ(std::string(f.b), "second    ");
    EXPECT_EQ(std::string(f.c), "N");
    EXPECT_EQ(f.s.text(4, 13, 10), "old       ");
}

TEST(InputForm, TabShiftTabAndArrowsMoveBetweenFields) {
    FormFixture f;
    // Shift-Tab from the first field wraps to the last; Up goes to the field above.
    f.keys({keys::ShiftTab});
    f.type("y");
    f.keys({keys::Up});
    f.type("B");
    // Down goes to the last field, then two Ups pass the second and reach the first.
    f.keys({keys::Down, keys::Up, keys::Up});
    f.type("A");
    f.keys({keys::Tab, keys::Tab, keys::Tab});  // back round to the first field
    // Coming back to the field puts the cursor after its text, so Backspace deletes the A and
    // leaves only padding.
    f.keys({keys::Backspace, keys::CtrlEnter});
    EXPECT_EQ(f.run(), kit::FormResult::Accepted);
    EXPECT_EQ(std::string(f.a), "          ");
    EXPECT_EQ(std::string(f.b), "B         ");
    EXPECT_EQ(std::string(f.c), "Y");
}

TEST(InputForm, AFullFieldTakesBackspaceOnItsLastCharacter) {
    FormFixture f;
    f.type("0123456789X");  // the eleventh character replaces the tenth
    // With all ten positions filled, Backspace clears the tenth and leaves the 8 in the ninth, so
    // Z lands in the last place.
    f.keys({keys::Backspace});
    f.type("Z");
    f.keys({keys::CtrlEnter});
    EXPECT_EQ(f.run(), kit::FormResult::Accepted);
    EXPECT_EQ(std::string(f.a), "012345678Z");
}

TEST(LineInput, TypedTextReplacesTheOldFromTheFirstPosition) {
    ScriptSession s;
    auto w = kit::open_window(11, 2, 17, 73, kit::DoubleHSingleV, 0x1F, 0x1F);
    const std::string mask(50, '?');
    kit::write_text(w, 1, 18, "old text", 0x1E);
    char out[51] = "keep";

    s.term().queue_text("ab");
    // Backspace takes away the b. Left and F2 have no effect here: had Left moved the cursor, the
    // c would have replaced the a.
    s.term().queue_keys({keys::Backspace, keys::Left, keys::F2});
    s.term().queue_text("c ");
    s.term().queue_key(keys::Enter);
    ASSERT_TRUE(kit::line_input(w, 1, 18, mask.c_str(), 0x1E, out, sizeof out));
    // The typed space is kept and nothing is padded, unlike in a form field.
    EXPECT_EQ(std::string(out), "ac ");
    EXPECT_EQ(s.text(13, 21, 8), "ac  text");  // the rest of the old text stays visible

    // Enter without typing gives an empty string and does not fall back on the buffer's earlier
    // content.
    s.term().queue_key(keys::Enter);
    ASSERT_TRUE(kit::line_input(w, 1, 18, mask.c_str(), 0x1E, out, sizeof out));
    EXPECT_EQ(std::string(out), "");

    std::strcpy(out, "kept");
    s.term().queue_text("xyz");
    s.term().queue_key(keys::Esc);
    // Esc returns false and must leave the caller's buffer untouched.
    EXPECT_FALSE(kit::line_input(w, 1, 18, mask.c_str(), 0x1E, out, sizeof out));
    EXPECT_EQ(std::string(out), "kept");
}

TEST(LineInput, StopsAtTheMaskLengthAndBackspaceStopsAtTheStart) {
    ScriptSession s;
    auto w = kit::open_window(11, 2, 17, 73, kit::DoubleHSingleV, 0x1F, 0x1F);
    const std::string mask(50, '?');
    char out[51];
    s.term().queue_keys({keys::Backspace, keys::Backspace});
    // Fifty characters fill the mask and the last three are dropped; with the closing zero the
    // result takes all 51 bytes of the buffer.
    s.term().queue_text(std::string(50, 'a') + "bcd");
    s.term().queue_key(keys::Enter);
    ASSERT_TRUE(kit::line_input(w, 1, 18, mask.c_str(), 0x1E, out, sizeof out));
    EXPECT_EQ(std::string(out), std::string(50, 'a'));
    EXPECT_EQ(s.ch(13, 21), 'a');
}

TEST(InputForm, TypingPastTheEndKeepsTheLastCharacter) {
    FormFixture f;
    // The surplus keys neither replace the j nor run past the eleven-byte buffer.
    f.type("abcdefghijXYZ");  // ten positions, three keys too many
    f.keys({keys::Enter, keys::Enter, keys::Enter});
    EXPECT_EQ(f.run(), kit::FormResult::Accepted);
    EXPECT_EQ(std::string(f.a), "abcdefghij");
}

TEST(InputForm, AFieldWiderThanItsColumnsScrollsUnderTheCursor) {
    FormFixture f;
    // The field still holds ten characters, but just four columns of them are shown at a time.
    f.fields[0].width = 4;
    int checked = 0;
    f.s.term().set_before_key([&] {
        size_t n = f.s.term().keys_read();
        if (n == 0) {
            EXPECT_EQ(f.s.text(4, 13, 4), "old ");
            EXPECT_EQ(f.s.attr(4, 17), 0x1F) << "only its columns are drawn";
        }
        // The cursor stands at index 7 and must stay within four columns, so the view starts at
        // index 4: e, f, g and a blank, with the cursor in the fourth column.
        if (n == 7) {  // "abcdefg" typed: the end is in view, the cursor after it
            EXPECT_EQ(f.s.text(4, 13, 4), "efg ");
            EXPECT_EQ(f.s.screen().cursor_col(), 13 + 3);
            ++checked;
        }
        if (n == 8) {  // Home
            EXPECT_EQ(f.s.text(4, 13, 4), "abcd");
            EXPECT_EQ(f.s.screen().cursor_col(), 13);
            ++checked;
        }
        if (n == 10) {  // End, then on to the next field: the start shows again
            EXPECT_EQ(f.s.text(4, 13, 4), "abcd");
            ++checked;
        }
    });
    f.type("abcdefg");
    f.keys({keys::Home, keys::End, keys::Enter, keys::Enter, keys::Enter});
    EXPECT_EQ(f.run(), kit::FormResult::Accepted);
    EXPECT_EQ(std::string(f.a), "abcdefg   ");
    // Expectations inside the hook would pass unnoticed if their key counts were never reached, so
    // the counter proves that all three ran.
    EXPECT_EQ(checked, 3);
}
