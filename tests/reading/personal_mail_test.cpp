// Personal mail: the row above the areas and its message list, the
// caller's messages from every area, read and answered in their own areas.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "common/configuration_block.h"
#include "platform/dos.h"
#include "platform/keys.h"
#include "platform/memory_budget.h"
#include "platform/window_kit.h"
#include "reader/mail/area_list.h"
#include "reader/mail/index_builder.h"
#include "reader/mail/personal_mail.h"
#include "reader/mail/read_marks.h"
#include "reader/shell/configuration.h"
#include "reader/shell/main_menu.h"
#include "reader/shell/reader.h"
#include "tests/reading/reading_fixture.h"
#include "tests/support/mail_builder.h"

using namespace tavrin;
using namespace reading_test;

namespace {

// Three of the five are to the caller, in two areas that interleave in the file.
std::vector<Msg> mixed() {
    // Message 5 is addressed to "FIRST USER" and still counts as the caller's, so case does not
    // matter. General holds messages 1, 2 and 5 as its records 0, 1 and 2, and Other holds 3 and 4
    // as 0 and 1; the flag checks at the end of the tests go by these positions.
    return {{"General", 1, "Ann", "All", "Hello all", {"a"}},
            {"General", 2, "Bob", "First User", "For you", {"b"}},
            {"Other", 3, "Cy", "First User", "Question", {"c", "", "the answer is here"}},
            {"Other", 4, "Dee", "All", "Chat", {"d"}},
            {"General", 5, "Eve", "FIRST USER", "Again", {"e"}}};
}

// A row of the area list as it should read.
std::string counts_row(const char* name, unsigned msgs, unsigned unread, unsigned replies, unsigned fresh) {
    char text[80];
    // The pieces add up to 69 columns (2 + 40 + 1 + 4 + 2 + 4 + 5 + 4 + 3 + 4), the width
    // area_row() reads back, so a whole row can be compared at once. A change to one width has to
    // be made in both.
    std::snprintf(text, sizeof text, "  %-40.40s %4u  %4u     %4u   %4u", name, msgs, unread, replies, fresh);
    return text;
}

// Runs the whole reader from its menu with a queue of keys. Checks set with at(n) run once n keys
// have been read, and the O and Enter from open_keys() count as the first two, so a test's own
// first key is number 3.
class PersonalMailTest : public ReadingTest {
protected:
    std::string area_row(int r) { return session().text(8 + r, 2, 69); }  // r = 0: the first row
    // Joins the message number columns of the first rows with bars. A row below the last message
    // gives four blanks, so asking for one row too many also proves where the list ends.
    std::string numbers(int rows) {
        std::string out;
        for (int r = 1; r <= rows; ++r) out += list_row(r).substr(3, 4) + "|";
        return out;
    }
    // The Mail file in qvmail, and O and Enter queued to open it; the keys after are the test's.
    void open_keys(const std::vector<Msg>& mail) {
        dir().write(std::string("qvmail/") + kMailName, mail_text(mail));
        keys({key('o'), keys::Enter});
    }
    // The keys must end with X and Y, or reader_main() does not come back by itself. A key left
    // over or a check that was never reached fails here; otherwise a miscounted at() would pass
    // unnoticed.
    void run() {
        char prog[] = "tavrin";
        char* argv[] = {prog, nullptr};
        EXPECT_EQ(reader_main(1, argv), 0);
        EXPECT_EQ(term().pending(), 0u) << "keys left over";
        EXPECT_FALSE(checks_left()) << "a check never ran";
    }
    void run_reader(const std::vector<Msg>& mail, std::initializer_list<uint16_t> k) {
        open_keys(mail);
        keys(k);
        run();
    }
    void use_editor() {
        std::string editor = testing_support::make_recording_program(
            dir().path(), "editor", dir().path() + "/argv.log", "for f; do last=$f; done; printf 'Hi.\\r\\n' >> \"$last\";");
        std::strcpy(config().editor, editor.c_str());
        config().quote_mode = common::QuoteAlways;
    }
};

TEST_F(PersonalMailTest, TheRowHeadsTheAreasWithItsCountsOnlyWhenThereIsMailToTheCaller) {
    at(2, [&] {
        // Personal mail counts messages that are also counted in their own areas: 3 here, beside
        // General's 3 and Other's 2, though the file holds only 5.
        EXPECT_EQ(area_row(0), counts_row("Personal mail", 3, 3, 0, 0)) << session().screen().dump();
        EXPECT_EQ(area_row(1), counts_row("General", 3, 3, 0, 0));
        EXPECT_EQ(area_row(2), counts_row("Other", 2, 2, 0, 0));
        EXPECT_EQ(reader().mail.area_list.selected, 0);
    });
    run_reader(mixed(), {key('x'), key('y')});

    // Nothing to the caller: no row; the first area is the first row.
    reset_reader();
    kit::reset();
    std::vector<Msg> none = mixed();
    for (Msg& m : none) m.to = "All";
    // The terminal goes on counting keys over reset_reader() and kit::reset(), so the checks of a
    // second run start from the number already read.
    at(int(term().keys_read()) + 2, [&] {
        EXPECT_EQ(area_row(0), counts_row("General", 3, 3, 0, 0)) << session().screen().dump();
        EXPECT_EQ(area_at_row(0), 0);
    });
    run_reader(none, {key('x'), key('y')});
}

TEST_F(PersonalMailTest, ReadingWalksItsRowsInFileOrderNamingEachArea) {
    // 0xFE is the mark of a read message in the first column of a list row. An unread one to the
    // caller has 0x02 there instead.
    std::string bar(1, char(0xFE));
    at(3, [&] {
        EXPECT_NE(session().row(4).find(" Personal mail "), std::string::npos) << session().screen().dump();
        EXPECT_EQ(numbers(4), "   2|   3|   5|    |");
        EXPECT_EQ(list_row(1).substr(0, 1), "\x02");
    });
    at(4, [&] {
        // The line count takes in six lines besides the text: one line of text makes 7 here, and
        // the three of message 3 make 9.
        EXPECT_EQ(status_line().substr(0, 38), "\xC4\xC4\xC4 Message 2, 7 lines \xC4\xC4\xC4 General \xC4\xC4\xC4")
            << status_line();
    });
    at(5, [&] { EXPECT_NE(status_line().find("Message 3, 9 lines \xC4\xC4\xC4 Other "), std::string::npos) << status_line(); });
    at(6, [&] { EXPECT_NE(status_line().find("Message 5,"), std::string::npos); });
    at(7, [&] {
        EXPECT_EQ(term().bells(), 1) << "+ past the last row";
        EXPECT_NE(status_line().find("Message 5, 7 lines \xC4\xC4\xC4 General "), std::string::npos);
    });
    // "(Read)" tells the state from before this showing. The first visit to message 3 had no such
    // word at key 5; coming back with - does.
    at(8, [&] { EXPECT_NE(status_line().find("Message 3, 9 lines (Read) \xC4\xC4\xC4 Other "), std::string::npos); });
    at(9, [&] {
        // Back in the list on the last message shown; all three read.
        EXPECT_EQ(list_row_attr(2), colour(common::SelectWindows, common::SelectionBar));
        EXPECT_EQ(list_row(1).substr(0, 1) + list_row(2).substr(0, 1) + list_row(3).substr(0, 1), bar + bar + bar);
    });
    at(10, [&] {
        // All three of the caller's are read, and each read also came off its own area: General
        // keeps message 1 unread and Other keeps message 4.
        EXPECT_EQ(area_row(0), counts_row("Personal mail", 3, 0, 0, 0)) << session().screen().dump();
        EXPECT_EQ(area_row(1), counts_row("General", 3, 1, 0, 0));
        EXPECT_EQ(area_row(2), counts_row("Other", 2, 1, 0, 0));
    });
    run_reader(mixed(), {keys::Enter, keys::Enter, key('+'), key('+'), key('+'), key('-'), keys::Esc, keys::Esc,
                         key('x'), key('y')});
}

TEST_F(PersonalMailTest, KillAndMarkShowInBothLists) {
    // A killed message shows the same 0xFE as a read one, so the glyph alone does not tell them
    // apart; the kKilled flag is looked at after the run.
    const std::string killed(1, char(0xFE)), marked(1, char(0x10));
    // K in Personal mail kills the thread in the message's own area.
    at(5, [&] { EXPECT_EQ(list_row(2).substr(0, 1), killed); });
    // A killed message is no longer unread, so the kill takes one from Personal mail (3 to 2) and
    // one from Other (2 to 1).
    at(6, [&] {
        EXPECT_EQ(area_row(0), counts_row("Personal mail", 3, 2, 0, 0)) << session().screen().dump();
        EXPECT_EQ(area_row(2), counts_row("Other", 2, 1, 0, 0));
    });
    // A mark set in General shows in Personal mail, and one set there in General.
    at(13, [&] { EXPECT_EQ(list_row(1).substr(0, 1), marked) << session().screen().dump(); });
    at(18, [&] {
        EXPECT_EQ(numbers(3), "   1|   2|   5|");
        EXPECT_EQ(list_row(3).substr(0, 1), marked) << session().screen().dump();
    });
    // The numbers beside the keys start at 0 with the O of open_keys(), while at() counts keys
    // already read. So at(5) looks after key 4, the K, and at(13) after key 12, the Enter that
    // opens Personal mail again.
    run_reader(mixed(), {keys::Enter, keys::Down, key('k'), keys::Esc,                                // 2-5
                         keys::Down, keys::Enter, keys::Down, key(' '), keys::Esc, keys::Up, keys::Enter,  // 6-12
                         keys::End, key(' '), keys::Esc, keys::Down, keys::Enter, keys::Esc,             // 13-18
                         key('x'), key('y')});
    // The flags must be in the areas' own records, as there the other list and the reading state
    // find them: message 3 is Other's record 0, messages 2 and 5 are General's records 1 and 2.
    EXPECT_TRUE(area(1).messages[0].flags & kKilled);
    EXPECT_TRUE(area(0).messages[1].flags & kMarked);
    EXPECT_TRUE(area(0).messages[2].flags & kMarked);
}

TEST_F(PersonalMailTest, AReplyFromItIsTheReplyItsAreaWouldWrite) {
    use_editor();
    // Message 3 is the fourth of the Mail file's ordinals (General's three come first).
    at(8, [&] {
        // Replying from the list does not read the message: the reply count goes up in both rows
        // while the unread counts stay at 3 and 2.
        EXPECT_EQ(area_row(0), counts_row("Personal mail", 3, 3, 1, 0)) << session().screen().dump();
        EXPECT_EQ(area_row(2), counts_row("Other", 2, 2, 1, 0));
    });
    run_reader(mixed(), {keys::Enter, keys::Down, key('r'), keys::Enter, keys::Enter, keys::Esc, key('x'), key('y')});
    std::string through_personal = mail_dir_file("20ef6600._04");
    ASSERT_FALSE(through_personal.empty());
    EXPECT_NE(through_personal.find("   Area: Other\r\n     To: Cy\r\n"), std::string::npos) << through_personal;
    // The first reply has to go, so that the second run starts without one and the file compared
    // at the end is its own.
    ASSERT_TRUE(dos::remove_file("qvmail/20ef6600._04"));

    reset_reader();
    kit::reset();
    use_editor();
    // The same reply by the ordinary way: two Downs pass Personal mail and General to Other, which
    // opens on message 3. The two files must agree byte for byte, so nothing in a reply may depend
    // on the list it was started from.
    run_reader(mixed(), {keys::Down, keys::Down, keys::Enter, key('r'), keys::Enter, keys::Enter, keys::Esc, key('x'),
                         key('y')});
    EXPECT_EQ(mail_dir_file("20ef6600._04"), through_personal);
}

TEST_F(PersonalMailTest, TheViewerRepliesFindsAndNextGoesByItsRows) {
    use_editor();
    // Viewer on message 2: Find "answer" goes on to message 3 in Other; R answers it there.
    at(12, [&] {
        EXPECT_NE(status_line().find("Message 3, 9 lines \xC4\xC4\xC4 Other "), std::string::npos) << status_line();
    });
    at(15, [&] { EXPECT_NE(status_line().find("(Replied) \xC4\xC4\xC4 Other "), std::string::npos) << status_line(); });
    // N: the first unread row, message 5; N again, none unread: the following row, none.
    at(16, [&] { EXPECT_NE(status_line().find("Message 5,"), std::string::npos); });
    at(17, [&] { EXPECT_EQ(term().bells(), 1); });
    open_keys(mixed());
    keys({keys::Enter, keys::Enter, key('/')});
    // "answer" stands only in the last line of message 3, so the search has to leave message 2 and
    // cross into another area. The seven keys typed here bring the count from 5 to 12.
    type("answer\r");
    keys({key('r'), keys::Enter, keys::Enter, key('n'), key('n'), keys::Esc, keys::Esc, key('x'), key('y')});
    run();
    EXPECT_TRUE(area(1).messages[0].flags & kReplied);
    EXPECT_EQ(area(1).replies_count, 1);
}

TEST_F(PersonalMailTest, UnreadOnlyFindAndOrderInTheList) {
    std::vector<Msg> mail = mixed();
    // H: message 2, read, goes; Find in From, To, Subject goes round the rows shown; O cannot sort.
    at(6, [&] {
        EXPECT_EQ(numbers(3), "   3|   5|    |") << session().screen().dump();
        EXPECT_NE(session().text(5, 3, 75).find("Unread only"), std::string::npos);
    });
    // End had put the bar on the second row, message 5. "cy" is found only above it, in the From
    // of message 3, so the search must wrap round to row 1.
    at(11, [&] { EXPECT_EQ(list_row_attr(1), colour(common::SelectWindows, common::SelectionBar)); });
    at(12, [&] {
        EXPECT_NE(session().screen().dump().find("Personal mail is listed in the file's order"), std::string::npos);
    });
    at(15, [&] {
        EXPECT_NE(session().screen().dump().find("Add writes in an area: open the area to write in"), std::string::npos);
    });
    open_keys(mail);
    // These six keys bring the count to 8 and "cy" with its Enter to 11. None counts as a key too:
    // O is 12, None 13, Esc 14 and A 15, which is where the checks above look.
    keys({keys::Enter, keys::Enter, keys::Esc, key('h'), keys::End, key('/')});
    type("cy\r");
    // An Error box throws away what was typed before it: None marks where that ends.
    keys({key('o'), keys::None, keys::Esc, key('a'), keys::None, keys::Esc, keys::Esc, key('x'), key('y')});
    run();
    // The unread-only choice made with H belongs to the Personal mail list itself and is still set
    // when the reader has ended.
    EXPECT_EQ(reader().mail.personal.unread_only, 1);
}

TEST_F(PersonalMailTest, TheReadingStateKeepsAreasAsTheyAreWithoutTheRow) {
    // Other left on its second message; then message 3 read through Personal mail.
    run_reader(mixed(), {keys::Down, keys::Down, keys::Enter, keys::Down, keys::Esc, keys::Up, keys::Up, keys::Enter,
                         keys::Down, keys::Enter, keys::Esc, keys::Esc, key('x'), key('y')});

    reset_reader();
    kit::reset();
    int start = int(term().keys_read());
    at(start + 2, [&] {
        EXPECT_EQ(area_row(0), counts_row("Personal mail", 3, 2, 0, 0)) << session().screen().dump();
        EXPECT_EQ(area_row(2), counts_row("Other", 2, 1, 0, 0));
    });
    // Message 3 was read through Personal mail after Other had been left on message 4. Other must
    // still open on message 4, its second row: reading elsewhere sets the flag but does not move
    // the area's own highlight.
    at(start + 5, [&] {
        EXPECT_EQ(numbers(2), "   3|   4|");
        EXPECT_EQ(list_row_attr(2), colour(common::SelectWindows, common::SelectionBar)) << session().screen().dump();
    });
    // The Mail file is written again with the same text, so the state saved by the first run still
    // belongs to it.
    run_reader(mixed(), {keys::Down, keys::Down, keys::Enter, keys::Esc, key('x'), key('y')});
    EXPECT_TRUE(area(1).messages[0].flags & kRead);
}

TEST_F(PersonalMailTest, ANewSizeKeepsTheRowAndTheSelectionInBothLists) {
    // Finds a row by its text, or gives -1, because the windows may stand elsewhere after a new
    // size and fixed row numbers would not do.
    auto row_of = [&](const std::string& text) {
        for (int r = 0; r < session().screen().rows(); ++r)
            if (session().row(r).find(text) != std::string::npos) return r;
        return -1;
    };
    const uint8_t bar = colour(common::SelectWindows, common::SelectionBar);
    at(5, [&] {
        int r = row_of("  Other ");
        ASSERT_GT(r, 0) << session().screen().dump();
        EXPECT_EQ(session().attr(r, 3), bar);
        EXPECT_EQ(row_of("  Personal mail "), r - 2);
        EXPECT_NE(session().row(r - 2).find("   3     3        0      0"), std::string::npos) << session().row(r - 2);
    });
    // A new size is no key: the keys after it count on.
    at(10, [&] {
        int r = row_of("Question");
        ASSERT_GT(r, 0) << session().screen().dump();
        EXPECT_EQ(session().attr(r, 10), bar);
        EXPECT_EQ(row_of("For you"), r - 1);
    });
    open_keys(mixed());
    keys({keys::Down, keys::Down});
    // The new size comes between the Downs and the None after it. That None is key 5, so the check
    // at 5 sees the area list already drawn at 43 rows.
    term().queue_resize(43, 100);
    keys({keys::None, keys::Up, keys::Up, keys::Enter, keys::Down});
    term().queue_resize(25, 80);
    keys({keys::None, keys::Esc, key('x'), key('y')});
    run();
}

TEST_F(PersonalMailTest, LowMemoryModeOffersNoRowAndTheAreasStillOpen) {
    std::vector<Msg> mail;
    for (int i = 0; i < 60; ++i)
        mail.push_back({i % 2 ? "Other" : "General", i + 1, "Sender", i % 3 ? "All" : "First User", "Subject", {"Text."}});
    uint64_t before = platform::budget_in_use();
    open_mail(mail);
    uint64_t full = platform::budget_in_use() - before;
    // With every list loaded the count works: every third of the 60 messages, from the first, is
    // to the caller, which makes 20.
    EXPECT_EQ(count_personal_mail(reader().mail.index).messages, 20);
    // The index must be freed before the limit is worked out. The limit is then what is in use
    // without it plus three quarters of what it took: too little for both lists, enough for one.
    free_message_index(reader().mail.index);
    platform::set_budget_limit(platform::budget_in_use() + full * 3 / 4);
    ASSERT_TRUE(open_mail_file(kMailName));
    ASSERT_TRUE(reader().mail.low_memory);
    show_area_list();
    EXPECT_EQ(area_row(0), counts_row("General", 30, 30, 0, 0)) << session().screen().dump();
    // One list held is not every list.
    ASSERT_NE(load_area_messages(reader().mail.index, area(0)), nullptr);
    // The caller's messages can be gathered only while every area's list is in memory. With
    // General's alone, collecting must fail rather than give a part, and rows made again still
    // begin with General.
    EXPECT_FALSE(personal_mail_possible(reader().mail.index));
    std::vector<MessageRef> refs;
    EXPECT_FALSE(collect_personal_mail(reader().mail.index, refs));
    make_area_rows(false);
    EXPECT_EQ(area_at_row(0), 0);
}

}  // namespace
