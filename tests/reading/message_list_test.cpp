/*
 * Drives the message list with scripted keys and compares screen, flags, counts and files with
 * what is expected. A test opens a Mail file built from plain records, registers checks with at(),
 * then calls run_list, which queues the keys and returns when the list is left. The number given
 * to at() is the count of keys read so far: at(3) looks after the third key has taken effect and
 * before the fourth is read. Checks must therefore be registered before the run that reaches them.
 */
#include <gtest/gtest.h>

#include "common/configuration_block.h"
#include "platform/keys.h"
#include "reader/shell/configuration.h"
#include "reader/shell/reader.h"
#include "tests/reading/reading_fixture.h"

using namespace tavrin;
using namespace reading_test;

namespace {

class MessageListTest : public ReadingTest {
protected:
    uint8_t bar_attr() { return colour(common::SelectWindows, common::SelectionBar); }
    // The number column of a list row.
    std::string number_at_row(int item_row) { return list_row(item_row).substr(3, 4); }
};

// Item i of the list is message number i + 1. The subjects all differ, so no message shares a
// thread with another.
std::vector<Msg> numbered(int count) {
    std::vector<Msg> out;
    for (int i = 1; i <= count; ++i) out.push_back({"General", i, "Sender", "All", "Message " + std::to_string(i), {"Text."}});
    return out;
}

// Messages 1, 3 and 6 are one thread despite the chain of prefixes and the letter case. The
// shorter subject of 4 must not match them, and the doubled colon keeps 5 out of the thread of 4.
std::vector<Msg> thread_packet() {
    return {
        {"General", 1, "Ann Author", "First User", "Hello World", {"Hello there."}},
        {"General", 2, "Bob", "All", "Other topic", {"Something else."}},
        {"General", 3, "Cy", "All", "Re: re :  RE:Hello World", {"Hi Ann."}},
        {"General", 4, "Ann Author", "All", "Hello", {"Short."}},
        {"General", 5, "Dee", "All", "Re:: Hello", {"Odd prefix."}},
        {"General", 6, "Eve", "All", "hello world", {"Late."}},
    };
}

}  // namespace

TEST_F(MessageListTest, WindowTitleHeadingAndRows) {
    open_mail(thread_packet());
    at(0, [&] {
        EXPECT_NE(session().row(4).find(" General "), std::string::npos) << session().screen().dump();
        EXPECT_EQ(session().text(5, 3, 49), "   Msg# From             To               Subject");
        // 0x02 marks an unread message to the user, whose name comes from the header of the Mail
        // file. The number starts at column 3, From at 8 and To at 25, so 41 characters end where
        // To ends.
        EXPECT_EQ(list_row(1).substr(0, 41), "\x02     1 Ann Author       First User      ");
        EXPECT_EQ(list_row_attr(1), bar_attr());
        EXPECT_EQ(list_row_attr(2), colour(common::SelectWindows, common::NormalText));
        EXPECT_EQ(number_at_row(6), "   6");
        // The list's own bar is on the top row.
        EXPECT_EQ(session().text(0, 1, 4), "View");
    });
    run_list({keys::Esc});
    EXPECT_EQ(reader().mail.current_area_index, 0);
}

TEST_F(MessageListTest, EnteringTheAreaAgainHighlightsTheSameMessageAtTheSameRow) {
    open_mail(numbered(40));
    // PgDn puts item 15 on the first row; two Downs then select item 17 on row 3.
    run_list({keys::PgDn, keys::Down, keys::Down, keys::Esc});
    // The first run read four keys and the count goes on, so this check runs before the Esc of the
    // second run. Items count from 0 and messages from 1: item 17 is message 18.
    at(4, [&] {
        EXPECT_EQ(number_at_row(3), "  18") << session().screen().dump();
        EXPECT_EQ(list_row_attr(3), bar_attr());
        EXPECT_EQ(number_at_row(1), "  16");
        EXPECT_NE(list_row_attr(1), bar_attr());
    });
    run_list({keys::Esc});
    EXPECT_EQ(area().saved_selected, 17);
    EXPECT_EQ(area().saved_row, 3);
}

TEST_F(MessageListTest, NextAndThreadFromTheListAndTheViewer) {
    // An own message of the same subject after the received ones is never a thread's next.
    open_mail(thread_packet(), {{"20ef6600.@01", own_message_text("General", "All", "Hello World", {"mine"})}});
    // Down to "Other topic"; N shows the first unread message, before it.
    at(2, [&] { EXPECT_EQ(status_line().substr(0, 14), "\xC4\xC4\xC4 Message 1,"); });
    // T: "Re: re :  RE:Hello World" belongs to "Hello World", then "hello world".
    at(3, [&] { EXPECT_EQ(status_line().substr(0, 14), "\xC4\xC4\xC4 Message 3,"); });
    at(4, [&] { EXPECT_EQ(status_line().substr(0, 14), "\xC4\xC4\xC4 Message 6,"); });
    // The thread has no unread message left: a beep, and message 6 stays.
    at(5, [&] {
        EXPECT_EQ(term().bells(), 1);
        EXPECT_EQ(status_line().substr(0, 14), "\xC4\xC4\xC4 Message 6,");
    });
    // Back in the list the bar stands on the last message shown.
    at(6, [&] {
        EXPECT_EQ(list_row_attr(6), bar_attr()) << session().screen().dump();
        EXPECT_EQ(list_row(6)[0], char(0xFE));
    });
    // On "Hello": "Re:: Hello" is not its thread, so T beeps in the list too.
    run_list({keys::Down, key('n'), key('t'), key('t'), key('t'), keys::Esc, keys::Up, keys::Up, key('t'), keys::Esc});
    EXPECT_EQ(term().bells(), 2);
    EXPECT_EQ(reader().reading.current_index, 3);
    // Six received messages less the three shown, 1, 3 and 6; the own message is not counted.
    EXPECT_EQ(area().unread_count, 3);
}

TEST_F(MessageListTest, NextWithNothingUnreadBeeps) {
    open_mail(numbered(2));
    // The unread count is left alone here, so the beep shows that N goes by the flags and that a
    // killed message is not unread.
    for (int i = 0; i < 2; ++i) message(i).flags |= kKilled;
    run_list({key('n'), keys::Esc});
    EXPECT_EQ(term().bells(), 1);
}

TEST_F(MessageListTest, KillSkipsTheRestOfTheThreadOnly) {
    open_mail({
                  {"General", 1, "Ann", "All", "Hello World", {"a"}},
                  {"General", 2, "Bob", "All", "Other", {"b"}},
                  {"General", 3, "Cy", "All", "Re: Hello World", {"c"}},
                  {"General", 4, "Dee", "All", "RE: hello world", {"d"}},
                  {"General", 5, "Eve", "All", "Re: Hello World", {"e"}},
              },
              {{"20ef6600.@01", own_message_text("General", "All", "Re: Hello World", {"mine"})}});
    // Flag and count are changed together, because setting the flag directly does not lower the
    // count.
    message(4).flags |= kRead;
    area().unread_count = 4;
    at(3, [&] {
        EXPECT_EQ(list_row(3)[0], char(0xFE));
        EXPECT_EQ(list_row(4)[0], char(0xFE));
        EXPECT_EQ(list_row(1)[0], ' ');
    });
    run_list({keys::Down, keys::Down, key('k'), keys::Esc});
    EXPECT_EQ(area().unread_count, 2);
    // K on item 2 takes items 2 and 3, so the count falls from 4 to 2. Item 0 is of the same
    // thread but stands before the bar, and item 4 was already read.
    const uint8_t killed[] = {0, 0, kKilled, kKilled, 0, 0};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(message(i).flags & kKilled, killed[i]) << "message " << i;
    // The own message after the received ones is never reached.
    EXPECT_EQ(message(5).flags & kKilled, 0);
}

TEST_F(MessageListTest, IgnoreTwiceLowersTheUnreadCountOnce) {
    open_mail({
        {"General", 1, "Ann", "All", "One", {"a"}},
        {"General", 2, "Bob", "All", "Two", {"b"}},
        {"General", 3, "ANN", "All", "Three", {"c"}},
        {"General", 4, "Ann", "All", "Four", {"d"}},
    });
    message(3).flags |= kRead;
    area().unread_count = 3;
    run_list({key('i'), key('i'), keys::Esc});
    EXPECT_EQ(area().unread_count, 1);
    for (int i : {0, 2, 3}) EXPECT_TRUE(message(i).flags & kKilled) << i;
    EXPECT_FALSE(message(1).flags & kKilled);
}

TEST_F(MessageListTest, KillOnAnOwnMessageAsksAndDeletesItsFileAndRow) {
    open_mail(numbered(2), {{"20ef6600.@01", own_message_text("General", "All", "Mine", {"text"})},
                            {"20ef6600.@02", own_message_text("General", "All", "Also mine", {"more"})}});
    ASSERT_EQ(area().list_length, 4);
    // The own messages come in directory order: the one after the killed one moves up.
    const std::string killed_file = std::string("qvmail/20ef6600.@0") + std::to_string(message(2).number);
    // Names and subject are copied before the run, because the deletion puts the message of slot 3
    // into slot 2.
    const std::string kept_file = std::string("qvmail/20ef6600.@0") + std::to_string(message(3).number);
    const std::string kept_subject = message(3).subject;
    at(3, [&] { EXPECT_NE(session().row(12).find("Kill message (Y/N)? "), std::string::npos); });
    at(4, [&] { EXPECT_EQ(list_row(3)[1], 0x0F) << "a No keeps the row"; });
    at(6, [&] {
        EXPECT_EQ(list_row(3).substr(8, 16), "First User      ");
        EXPECT_EQ(list_row(3).find(kept_subject), 42u);
        EXPECT_EQ(list_row(4), std::string(75, ' '));
    });
    run_list({keys::Down, keys::Down, key('k'), key('n'), key('i'), key('y'), keys::Esc});
    EXPECT_EQ(area().list_length, 3);
    EXPECT_EQ(reader().mail.index.new_total, 1);
    EXPECT_EQ(message(2).subject, kept_subject);
    EXPECT_FALSE(dir().exists(killed_file));
    EXPECT_TRUE(dir().exists(kept_file));
}

TEST_F(MessageListTest, ReplyToAnOwnMessageIsRefused) {
    open_mail(numbered(1), {{"20ef6600.@01", own_message_text("General", "All", "Mine", {"text"})}});
    // The Esc keys are queued inside the check, which runs just before the next key is taken: one
    // closes the message box, the other leaves the list.
    at(2, [&] {
        EXPECT_NE(session().screen().dump().find("You can't reply to your message!"), std::string::npos);
        keys({keys::Esc, keys::Esc});
    });
    run_list({keys::Down, key('r')});
}

TEST_F(MessageListTest, QuoteOfMarkedMessagesClearsTheMarksOnScreen) {
    open_mail(numbered(3));
    at(4, [&] { EXPECT_EQ(list_row(3)[0], 0x10); });
    at(5, [&] {
        EXPECT_EQ(list_row(1)[0], ' ') << session().screen().dump();
        EXPECT_EQ(list_row(3)[0], ' ');
    });
    run_list({keys::Space, keys::Down, keys::Down, keys::Space, key('q'), keys::Esc});
    EXPECT_TRUE(dir().exists("qvmail/tavquote.tmp"));
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(message(i).flags & kMarked) << i;
}
