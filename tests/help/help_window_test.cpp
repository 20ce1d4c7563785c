/*
 * Drives the help window through real key reads and judges it by pictures of the text screen.
 * Tests write a help file, made by hand or with the help compiler, install it, then give `press` a
 * script of keys. Inside one waiting key read F1 opens help, the script steers it, and a picture
 * is taken before each key. With nothing queued beforehand, shot n shows the screen after the
 * first n script keys, and shot 0 is what help must give back. A file must be installed before the
 * script runs, and each new script discards the earlier pictures.
 */
#include <gtest/gtest.h>

#include <climits>
#include <deque>
#include <memory>
#include <random>

#include "platform/keys.h"
#include "platform/window_kit.h"
#include "reader/shell/help.h"
#include "reader/shell/help_file.h"
#include "reader/shell/help_file_format.h"
#include "reader/shell/reader.h"
#include "tests/support/reader_fixture.h"
#include "tools/help_compiler/help_compiler.h"

using namespace tavrin;

namespace {

// The attributes that a default HelpColours gives the frame, the text, a reference and the
// highlighted reference. The tests install the default colours, so a change of default must be
// made here too.
constexpr uint8_t kWindow = 0x31, kText = 0x30, kReference = 0x3B, kSelected = 0x1A;
// First cell inside the frame. The title stands one row higher, in row 3, and the bottom border is
// row 21.
constexpr int kInnerTop = 4, kInnerLeft = 9;
// Nine line characters, as wide as "PgUp/PgDn", so a page without hints must show an unbroken
// border over the whole hint area.
const std::string kPlain(9, '\xC4');
// Far from the offsets the tests spell out, so -1, -40 and 100000 can be written into a record
// literally.
constexpr int32_t kAuto = INT32_MIN;
// Ends the scripts. Getting it back from `press` means help had closed by then and left this key
// to the waiting screen.
const uint16_t kZ = keys::key_of_char('z');

// A record with offset -1 ends the index; `hand` writes it like any other, so a test may put it
// early or leave it out.
struct Rec {
    int16_t category;
    const char* name;
    int32_t offset;   // kAuto: the next of the texts
};

// A help file made byte by byte: first line, records as given, then the texts.
std::string hand(const std::string& first_line, const std::vector<Rec>& recs, const std::vector<std::string>& texts) {
    std::string out = first_line;
    // Offsets count from the start of the file, so the first text begins after the first line and
    // all the records. With "*I\n" and two records that is 3 plus twice the record size.
    int64_t offset = static_cast<int64_t>(first_line.size() + recs.size() * sizeof(help_format::IndexRecord));
    size_t next = 0;
    std::vector<int64_t> starts;
    for (const auto& t : texts) {
        starts.push_back(offset);
        offset += static_cast<int64_t>(t.size());
    }
    for (const auto& r : recs) {
        // Only kAuto records use up a text, in order, so an end record between two others does not
        // shift them. More kAuto records than texts makes `at` throw.
        int32_t off = r.offset == kAuto ? static_cast<int32_t>(starts.at(next++)) : r.offset;
        auto rec = help_format::make_record(r.category, r.name, off);
        out.append(reinterpret_cast<const char*>(&rec), sizeof rec);
    }
    for (const auto& t : texts) out += t;
    return out;
}

std::string compiled(const std::string& source) {
    auto out = helpc::compile({{"t.txt", source}});
    // An ASSERT needs a void function, so a compile error is only reported here and the test goes
    // on with whatever bytes came out.
    EXPECT_TRUE(out.ok()) << (out.errors.empty() ? "" : out.errors.front().text());
    return out.bytes;
}

std::string trimmed(std::string s) {
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

class HelpWindow : public testing_support::ReaderTest {
protected:
    using Shot = std::vector<platform::Cell>;
    std::vector<Shot> shots;

    std::string path() const { return dir().path() + "/tavrin.hlp"; }
    // Writes the file before naming it to the reader, and sets the category last. Calling it again
    // within a test replaces the file and the setup.
    void use(const std::string& bytes, int16_t category = 1) {
        dir().write("tavrin.hlp", bytes);
        setup_help(path(), keys::F1, HelpColours{});
        set_help_category(category);
    }

    // Hands out the keys one at a time through the kit's key reader, with a
    // picture of the screen taken before each; returns the key the waiting
    // screen finally got. shots[0] is the screen before F1.
    uint16_t press(std::vector<uint16_t> script) {
        // Shared with the hook, which is copied into a callable and must see the same queue at
        // each call.
        auto queue = std::make_shared<std::deque<uint16_t>>(script.begin(), script.end());
        shots.clear();
        term().set_before_key([this, queue] {
            shots.push_back(session().screen().cells());
            // The next script key waits until the terminal's own queue is empty. Help therefore
            // cannot find the rest of the script as typed-ahead keys and throw it away.
            if (term().pending() == 0 && !queue->empty()) {
                term().queue_key(queue->front());
                queue->pop_front();
            }
        });
        uint16_t got = kit::read_key();
        // The hook writes to this fixture's pictures, so it must not stay behind for later key
        // reads.
        term().set_before_key(nullptr);
        return got;
    }

    // Cells are stored row by row, 80 to a row. The checked access turns a script that took too
    // few pictures into an exception instead of a stray read.
    const platform::Cell& cell(size_t shot, int r, int c) const { return shots.at(shot).at(size_t(r) * 80 + c); }
    // Inner row r of the help window in one picture.
    std::string row(size_t shot, int r) const {
        std::string s;
        // The inside is 62 columns wide, 9 to 70; longer text is compared only up to there.
        for (int c = 0; c < 62; ++c) s += static_cast<char>(cell(shot, kInnerTop + r, kInnerLeft + c).ch);
        return trimmed(s);
    }
    uint8_t attr(size_t shot, int r, int c) const { return cell(shot, kInnerTop + r, kInnerLeft + c).attr; }
    // Reads columns 60 to 68 of the bottom border, where the paging hint replaces the line. A
    // single key name is right-aligned: five line characters, then "PgDn".
    std::string hint(size_t shot) const {
        std::string s;
        for (int c = 60; c < 69; ++c) s += static_cast<char>(cell(shot, 21, c).ch);
        return s;
    }
};

}  // namespace

TEST_F(HelpWindow, MessagesAndDamagedFiles) {
    std::string digits;
    // 200 characters without a line feed. A line is split after 79 characters but only 62 fit in
    // the window, so characters 62 to 78 are not shown and the second row starts with character
    // 79, a '9'.
    for (int i = 0; i < 20; ++i) digits += "0123456789";
    const std::string hundred = digits.substr(0, 100);
    struct Case {
        const char* what;
        std::string file;
        int16_t category;
        std::string row0, row1;
        std::string hint;   // empty: a message, no page hint to check
    } cases[] = {
        {"first line without *I", hand("*X help\n", {{1, "A", kAuto}, {0, "", -1}}, {"a\n*E\n"}), 1,
         "Help category not found:  1", "Press a key to continue.", ""},
        {"marker in lower case", hand("*i help\n", {{1, "A", kAuto}, {0, "", -1}}, {"a\n*E\n"}), 1,
         "Help category not found:  1", "Press a key to continue.", ""},
        {"-1 before further records", hand("*I\n", {{2, "B", kAuto}, {0, "", -1}, {1, "A", kAuto}}, {"b\n*E\n", "a\n*E\n"}),
         1, "Help category not found:  1", "Press a key to continue.", ""},
        {"the record before -1 is found", hand("*I\n", {{2, "B", kAuto}, {0, "", -1}, {1, "A", kAuto}}, {"b\n*E\n", "a\n*E\n"}),
         2, "b", "", kPlain},
        {"number not in the index", hand("*I\n", {{1, "A", kAuto}, {0, "", -1}}, {"a\n*E\n"}), 7,
         "Help category not found:  7", "Press a key to continue.", ""},
        {"negative offset", hand("*I\n", {{1, "A", -40}, {0, "", -1}}, {}), 1, "Help category not found:  1",
         "Press a key to continue.", ""},
        {"offset past the end", hand("*I\n", {{1, "A", 100000}, {0, "", -1}}, {}), 1, "", "", kPlain},
        {"no -1 record, found", hand("*I\n", {{1, "A", kAuto}, {2, "B", kAuto}}, {"a\n*E\n", "b\n*E\n"}), 2, "b", "",
         kPlain},
        {"no -1 record, not found", hand("*I\n", {{1, "A", kAuto}, {2, "B", kAuto}}, {"a\n*E\n", "b\n*E\n"}), 7,
         "Help category not found:  7", "Press a key to continue.", ""},
        {"text that never ends", hand("*I\n", {{1, "A", kAuto}, {0, "", -1}}, {"one\ntwo"}), 1, "one", "two", kPlain},
        {"no line feeds", hand("*I\n", {{1, "A", kAuto}, {0, "", -1}}, {digits}), 1, digits.substr(0, 62),
         digits.substr(79, 62), kPlain},
        {"a line over 79 characters", hand("*I\n", {{1, "A", kAuto}, {0, "", -1}}, {hundred + "\nnext\n*E\n"}), 1,
         hundred.substr(0, 62), hundred.substr(79), kPlain},
        {"CR LF line ends", hand("*I\r\n", {{1, "A", kAuto}, {0, "", -1}}, {"one\r\ntwo\r\n*E\r\n"}), 1, "one", "two",
         kPlain},
        {"empty file", "", 1, "Help category not found:  1", "Press a key to continue.", ""},
        {"index cut short", "*I\n" + std::string(20, '\x01'), 1, "Help category not found:  1",
         "Press a key to continue.", ""},
        {"no category yet", compiled("@category 1 A\na\n"), 0, "No help category defined.", "Press a key to continue.",
         ""},
    };
    // An unusable index or an absent category gives a message, while a found category with missing
    // or endless text still opens as a page. Offset 100000 shows an empty page with a plain
    // border; offset -40 counts as not found.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        use(c.file, c.category);
        // The same script serves both outcomes: Esc closes a help page and is also the key that a
        // message waits for.
        EXPECT_EQ(press({keys::F1, keys::Esc, kZ}), kZ);
        // Stops the test here if help never asked for a key, since the checks below need the
        // second picture.
        ASSERT_GE(shots.size(), 2u);
        EXPECT_EQ(row(1, 0), c.row0);
        EXPECT_EQ(row(1, 1), c.row1);
        if (!c.hint.empty()) {
            EXPECT_EQ(hint(1), c.hint);
        }
        std::string title;
        for (int col = 36; col < 44; ++col) title += static_cast<char>(cell(1, 3, col).ch);
        EXPECT_EQ(title, "[ Help ]");
        EXPECT_EQ(cell(1, 3, 36).attr, kWindow);
        // Esc (or the key after a message) gives the screen back.
        EXPECT_EQ(session().screen().cells(), shots[0]);
    }
}

// The message must fit in one row of 62 columns. Its words take 22, which leaves 40 for the whole
// path, "/nowhere.hlp" included.
TEST_F(HelpWindow, MissingFileNamesThePath) {
    setup_help(dir().path() + "/nowhere.hlp", keys::F1, HelpColours{});
    set_help_category(1);
    EXPECT_EQ(press({keys::F1, keys::Esc, kZ}), kZ);
    EXPECT_EQ(row(1, 0), "Help file not found:  " + dir().path() + "/nowhere.hlp");
    EXPECT_EQ(row(1, 1), "Press a key to continue.");
    EXPECT_EQ(attr(1, 0, 0), kText);
}

TEST_F(HelpWindow, KeysTypedBeforeF1DoNotCloseTheNoCategoryMessage) {
    use(compiled("@category 1 A\na\n"), 0);
    // Both keys are pending before the read starts, so the hook takes pictures but holds back the
    // script's a until they are gone.
    term().queue_keys({keys::F1, keys::key_of_char('q')});
    // The q waiting behind F1 is thrown away; a closes the message.
    EXPECT_EQ(press({keys::key_of_char('a'), kZ}), kZ);
    EXPECT_EQ(row(2, 0), "No help category defined.");
}

TEST_F(HelpWindow, OnePageHasAPlainBorderAndIgnoresPaging) {
    use(compiled("@category 1 A\nonly page\n"));
    EXPECT_EQ(press({keys::F1, keys::PgDn, keys::PgUp, keys::Esc, kZ}), kZ);
    EXPECT_EQ(row(1, 0), "only page");
    EXPECT_EQ(attr(1, 0, 0), kText);
    EXPECT_EQ(hint(1), kPlain);
    EXPECT_EQ(cell(1, 21, 60).attr, kWindow);
    // Whole screens are compared, so a paging key that moved the cursor's highlight or redrew the
    // border differently would show up too.
    EXPECT_EQ(shots[2], shots[1]);
    EXPECT_EQ(shots[3], shots[1]);
}

TEST_F(HelpWindow, ThreePagesShowTheirHints) {
    use(compiled("@category 1 A\none\n@page\ntwo\n@page\nthree\n"));
    // The pages seen in shots 1 to 6 are one, one, two, three, three, two: paging stops at both
    // ends and does not go round.
    press({keys::F1, keys::PgUp, keys::PgDn, keys::PgDn, keys::PgDn, keys::PgUp, keys::Esc, kZ});
    EXPECT_EQ(row(1, 0), "one");
    EXPECT_EQ(hint(1), std::string(5, '\xC4') + "PgDn");
    EXPECT_EQ(shots[2], shots[1]);   // PgUp on the first page
    EXPECT_EQ(row(3, 0), "two");
    EXPECT_EQ(hint(3), "PgUp/PgDn");
    EXPECT_EQ(row(4, 0), "three");
    EXPECT_EQ(hint(4), std::string(5, '\xC4') + "PgUp");
    EXPECT_EQ(shots[5], shots[4]);   // PgDn on the last page
    EXPECT_EQ(row(6, 0), "two");
}

TEST_F(HelpWindow, CaretsAndAnUnclosedReference) {
    // In the file a reference stands between carets and a doubled caret is a literal one. After
    // the markers are dropped, "Bee" covers columns 6 to 8 and "open" starts at column 14.
    use(hand("*I\n", {{1, "A", kAuto}, {2, "Bee", kAuto}, {0, "", -1}},
             {"x ^^ y ^Bee^ and ^open\n*E\n", "bee page\n*E\n"}));
    press({keys::F1, keys::Enter, keys::Esc, kZ});
    EXPECT_EQ(row(1, 0), "x ^ y Bee and open");
    EXPECT_EQ(attr(1, 0, 2), kText);       // the shown caret
    EXPECT_EQ(attr(1, 0, 6), kSelected);   // the only reference is the highlighted one
    EXPECT_EQ(attr(1, 0, 8), kSelected);
    EXPECT_EQ(attr(1, 0, 9), kText);
    EXPECT_EQ(attr(1, 0, 14), kText);      // the unclosed one stays plain text
    EXPECT_EQ(row(2, 0), "bee page");
}

TEST_F(HelpWindow, ReferenceMenuKeys) {
    use(compiled("@category 1 A\n{Alpha} {Beta} {Bravo}\n@category 2 Alpha\nalpha\n@category 3 Beta\nbeta\n"
                 "@category 4 Bravo\nbravo\n"));
    // Columns where the three names start in "Alpha Beta Bravo", once the braces are gone.
    const int alpha = 0, beta = 6, bravo = 11;
    auto selected = [&](size_t shot) {
        std::string s;
        // One letter per reference, so one comparison proves that exactly one is highlighted. A
        // '?' stands for an attribute that is neither of the two.
        for (int c : {alpha, beta, bravo}) s += attr(shot, 0, c) == kSelected ? 'S' : attr(shot, 0, c) == kReference ? 'r' : '?';
        return s;
    };
    press({keys::F1, keys::Down, keys::Right, keys::Down, keys::Up, keys::Home, keys::End, keys::key_of_char('b'),
           keys::key_of_char('B'), keys::Left, keys::Enter, keys::Esc, kZ});
    EXPECT_EQ(selected(1), "Srr");
    EXPECT_EQ(selected(2), "rSr");    // Down
    EXPECT_EQ(selected(3), "rrS");    // Right
    EXPECT_EQ(selected(4), "Srr");    // Down past the last goes round
    EXPECT_EQ(selected(5), "rrS");    // Up from the first goes round
    EXPECT_EQ(selected(6), "Srr");    // Home
    EXPECT_EQ(selected(7), "rrS");    // End
    // The search starts after the highlighted Bravo, goes round past Alpha and stops at Beta. From
    // there the next B finds Bravo.
    EXPECT_EQ(selected(8), "rSr");    // b: the next reference starting with b
    EXPECT_EQ(selected(9), "rrS");    // B, case ignored, without following
    EXPECT_EQ(row(9, 0), "Alpha Beta Bravo");
    EXPECT_EQ(selected(10), "rSr");   // Left
    EXPECT_EQ(row(11, 0), "beta");    // Enter follows Beta
}

TEST_F(HelpWindow, AReferenceDifferingInCaseIsNotFound) {
    use(hand("*I\n", {{1, "A", kAuto}, {2, "Menus", kAuto}, {0, "", -1}}, {"see ^menus^\n*E\n", "menus page\n*E\n"}));
    press({keys::F1, keys::Enter, keys::key_of_char('q'), keys::Esc, kZ});
    // Letter keys ignore case but following a reference does not: "menus" fails although the index
    // has "Menus". The q only dismisses the message, and help stays open.
    EXPECT_EQ(row(2, 0), "Help category not found:  menus");
    EXPECT_EQ(row(2, 1), "Press a key to continue.");
    EXPECT_EQ(row(3, 0), "see menus");   // back to the first page of the category
    EXPECT_EQ(attr(3, 0, 4), kSelected);
}

TEST_F(HelpWindow, FollowingAndEscGiveTheScreenBackAsItWas) {
    // Gives the screen, the cursor position and the cursor shape values that help has to restore
    // exactly, not merely reset.
    kit::fill_screen(0, 0, 24, 79, 'o', 0x1E);
    kit::put_text(10, 20, "the screen under help", 0x4F);
    kit::cursor_to(12, 34);
    kit::show_cursor();
    kit::set_cursor_shape({2, 5});
    use(compiled("@category 1 A\nfirst {B}\n@page\nsecond\n@category 2 B\nbee\n@page\nbee two\n"));
    // One Esc closes help from the followed category; there is no step back to the first one.
    press({keys::F1, keys::PgDn, keys::PgUp, keys::Enter, keys::PgDn, keys::Esc, kZ});
    EXPECT_EQ(row(2, 0), "second");
    EXPECT_EQ(row(4, 0), "bee");
    EXPECT_EQ(hint(4), std::string(5, '\xC4') + "PgDn");   // the followed category starts at its first page
    EXPECT_EQ(row(5, 0), "bee two");
    EXPECT_EQ(session().screen().cells(), shots[0]);
    EXPECT_EQ(kit::cursor_row(), 12);
    EXPECT_EQ(kit::cursor_col(), 34);
    EXPECT_TRUE(kit::cursor_shown());
    EXPECT_EQ(kit::cursor_shape(), (platform::CursorShape{2, 5}));
}

TEST_F(HelpWindow, ASelfReferenceShowsTheFirstPageAgain) {
    use(compiled("@category 1 A\nme: {A}\n@page\npage two {A}\n"));
    // The first Enter is pressed on page two and the second on page one; both lead to page one.
    press({keys::F1, keys::PgDn, keys::Enter, keys::Enter, keys::Esc, kZ});
    EXPECT_EQ(row(2, 0), "page two A");
    EXPECT_EQ(row(3, 0), "me: A");
    EXPECT_EQ(hint(3), std::string(5, '\xC4') + "PgDn");
    EXPECT_EQ(row(4, 0), "me: A");
}

TEST_F(HelpWindow, F1InsideHelpDoesNothingFurther) {
    use(compiled("@category 1 A\ntext\n"));
    // The second F1 is swallowed while help is open. The first Esc must then close everything, or
    // the third F1 could not reopen it for shot 4.
    EXPECT_EQ(press({keys::F1, keys::F1, keys::Esc, keys::F1, keys::Esc, kZ}), kZ);
    EXPECT_EQ(shots[2], shots[1]);
    // After help closed, F1 opens it again.
    EXPECT_EQ(row(4, 0), "text");
    EXPECT_FALSE(reader().help.open);
}

TEST(HelpWindowSmallScreen, NoRoomForTheWindowMeansF1DoesNothing) {
    testing_support::TempDir dir;
    // With 20 rows the last one is row 19, and the window's bottom border needs row 21. The
    // session is made here because the fixture's screen is large enough.
    testing_support::ScriptSession session(20, 80);
    reset_reader();
    dir.write("tavrin.hlp", compiled("@category 1 A\ntext\n"));
    setup_help(dir.path() + "/tavrin.hlp", keys::F1, HelpColours{});
    set_help_category(1);
    auto before = session.screen().cells();
    // F1 is still consumed although nothing opens, so the waiting screen receives z and not F1.
    session.term().queue_keys({keys::F1, kZ});
    EXPECT_EQ(kit::read_key(), kZ);
    EXPECT_EQ(session.screen().cells(), before);
    // The reader's state is global, so the temporary path and F1 setup are cleared before the next
    // test.
    reset_reader();
}

TEST_F(HelpWindow, TheShippedHelpFileHasEveryScreenAndTopic) {
    setup_help(std::string(TAVRIN_BINARY_DIR) + "/tavrin.hlp", keys::F1, HelpColours{});
    struct Case {
        int16_t category;
        const char* title;
    } cases[] = {{1, "MAIN MENU"}, {2, "MESSAGE LIST"}, {3, "MESSAGE VIEWER"}};
    for (const auto& c : cases) {
        set_help_category(c.category);
        press({keys::F1, keys::Esc, kZ});
        // Equal positions mean the title is the first thing in the row after the blanks.
        EXPECT_EQ(row(1, 0).find_first_not_of(' '), row(1, 0).find(c.title)) << c.title;
        // Needed beside the check above, which an empty row would pass because both searches then
        // return npos.
        EXPECT_NE(row(1, 0).find(c.title), std::string::npos) << c.title;
        EXPECT_EQ(hint(1), std::string(5, '\xC4') + "PgDn") << c.title;
    }
    // The topics the screens lean on are all there, under these exact names.
    HelpFile file;
    ASSERT_TRUE(file.open(std::string(TAVRIN_BINARY_DIR) + "/tavrin.hlp"));
    for (const char* topic : {"Menus", "Windows", "Keys", "Replies", "Quoting", "Boards", "Mail files", "Tavset"})
        EXPECT_GE(file.find(std::string(topic)), 0) << topic;
}

// Damaged files of every kind: bytes changed at random, or the file cut
// short. Help must always close on Esc and give the screen back.
TEST_F(HelpWindow, RandomlyDamagedFilesNeverHurtTheReader) {
    const std::string good = compiled(
        "@category 1 A\nsee {B} and {C}\n@page\nsecond {A}\n@category 2 B\nbee {C}\n@page\nb2\n"
        "@category 3 C\ncee {A}\n");
    // A fixed seed gives the same 300 files at each run, so the round number in a failure is
    // enough to repeat it.
    std::mt19937 random(7);
    for (int round = 0; round < 300; ++round) {
        std::string bytes = good;
        if (round % 3 == 0) {
            // The remainder is below the full size, so at least one byte goes and the file may
            // become empty.
            bytes.resize(random() % bytes.size());
        } else {
            int changes = 1 + static_cast<int>(random() % 8);
            // Positions may repeat and a byte may receive its old value, so up to eight bytes
            // really change.
            for (int i = 0; i < changes; ++i) bytes[random() % bytes.size()] = static_cast<char>(random() % 256);
        }
        use(bytes, static_cast<int16_t>(1 + random() % 3));
        SCOPED_TRACE("round " + std::to_string(round));
        // Damage decides whether a key reaches a page, a message or the waiting screen. Hence the
        // extra Esc keys, and no check of the returned key: help may close early and leave a later
        // one to be returned.
        press({keys::F1, keys::PgDn, keys::Enter, keys::Down, keys::Enter, keys::PgUp, keys::End, keys::Enter,
               keys::Esc, keys::Esc, keys::Esc, kZ});
        EXPECT_FALSE(reader().help.open);
        EXPECT_EQ(session().screen().cells(), shots.at(0));
    }
}
