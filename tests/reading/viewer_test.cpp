/*
 * Drives the message viewer through the message list with scripted keys and looks at the screen
 * between them. A check given to at(n) sees what the first n keys have left, so the numbers must
 * be counted again when a key is added to run_list. Checks are registered before run_list, which
 * has to use up every key; mostly the first Esc goes from the viewer to the list and the second
 * leaves the list. Flags, counts and files are looked at after it returns.
 */
#include <gtest/gtest.h>

#include "common/configuration_block.h"
#include "platform/dos.h"
#include "platform/keys.h"
#include "reader/shell/configuration.h"
#include "reader/shell/reader.h"
#include "tests/reading/reading_fixture.h"

using namespace tavrin;
using namespace reading_test;

namespace {

// The comma in shows() ends the number, so the start for message 1 does not also match message 17.
class ViewerTest : public ReadingTest {
protected:
    // "ÄÄÄ Message 2," and so on: the start of the status line.
    static std::string shows(int number) { return "\xC4\xC4\xC4 Message " + std::to_string(number) + ","; }
    // Compares just the beginning, because the rest of the line is filled up with rule characters;
    // a failure prints the whole line.
    void expect_status(const std::string& start) {
        EXPECT_EQ(status_line().substr(0, start.size()), start) << status_line();
    }
    bool status_has(const std::string& text) { return status_line().find(text) != std::string::npos; }
};

// Three unread messages with different senders and subjects, so neither a thread nor a sender ties
// them together. Each shows as 7 lines: 6 of header and 1 of text.
std::vector<Msg> three() {
    return {
        {"General", 1, "Ann", "All", "One", {"First text."}},
        {"General", 2, "Bob", "All", "Two", {"Second text."}},
        {"General", 3, "Cy", "All", "Three", {"Third text."}},
    };
}

}  // namespace

TEST_F(ViewerTest, StatusLineAndTextOfTheMessage) {
    open_mail({{"General", 17, "Second User", "First User", "Meeting", {"Text of the message."}}});
    at(1, [&] {
        // The text takes 24 characters and the rule 55, which fills columns 0 to 78; the last
        // column is outside this check.
        EXPECT_EQ(session().text(1, 0, 79), "\xC4\xC4\xC4 Message 17, 7 lines " + std::string(55, '\xC4'))
            << session().screen().dump();
        EXPECT_EQ(session().attr(1, 0), colour(common::SelectWindows, common::HighlightedText));
        EXPECT_EQ(viewer_row(1), "   Area: General" + std::string(64, ' '));
        EXPECT_EQ(viewer_row(3), "   From: Second User" + std::string(60, ' '));
        // Six header lines come first, so the text starts in row 7 and row 8 is blank.
        EXPECT_EQ(viewer_row(7).substr(0, 21), "Text of the message. ");
        EXPECT_EQ(viewer_row(8), std::string(80, ' '));
        EXPECT_EQ(session().attr(2, 0), colour(common::ViewWindow, common::NormalText));
        EXPECT_EQ(session().text(0, 1, 4), "Next");
    });
    // Mark in the viewer shows in the list once it is back.
    at(3, [&] { EXPECT_EQ(list_row(1)[0], 0x10); });
    run_list({keys::Enter, key('m'), keys::Esc, keys::Esc});
    // Showing the message was enough to make it read; no key was needed for that.
    EXPECT_EQ(area().unread_count, 0);
    EXPECT_TRUE(message(0).flags & kRead);
    // Back in the list, its own bar is on the top row again.
    EXPECT_EQ(session().text(0, 1, 4), "View");
}

TEST_F(ViewerTest, ReadAppearsOnTheSecondShowing) {
    open_mail(three());
    // The status line of the first showing comes without "(Read)" although that showing makes the
    // message read. Going on with "+" and back with "-" draws it again, now with the mark.
    at(1, [&] { EXPECT_FALSE(status_has("(Read)")) << status_line(); });
    at(3, [&] { expect_status("\xC4\xC4\xC4 Message 1, 7 lines (Read) \xC4"); });
    run_list({keys::Enter, key('+'), key('-'), keys::Esc, keys::Esc});
    // Messages 1 and 2 were shown, so of three unread ones just the third is left.
    EXPECT_EQ(area().unread_count, 1);
}

TEST_F(ViewerTest, MinusOnTheFirstAndPlusOnTheLastBeep) {
    open_mail(three());
    // The "-" on message 1 beeps and stays. Two "+" then reach message 3, and the third one beeps
    // there, which makes two bells in all.
    at(2, [&] { expect_status(shows(1)); });
    at(5, [&] { expect_status(shows(3)); });
    run_list({keys::Enter, key('-'), key('+'), key('+'), key('+'), keys::Esc, keys::Esc});
    EXPECT_EQ(term().bells(), 2);
    // The index counts from 0, so message 3 is 2.
    EXPECT_EQ(reader().reading.current_index, 2);
}

TEST_F(ViewerTest, NextGoesToTheFirstUnreadThenOnLikePlus) {
    open_mail(three());
    // The flag is set behind the reader's back after the file was opened, so the unread count has
    // to be lowered by hand to agree with it.
    message(1).flags |= kKilled;
    area().unread_count = 2;
    // From the last message, N goes back to the first unread one; with none
    // left it steps on, through a killed message, and beeps at the end.
    at(2, [&] { expect_status(shows(3)); });
    at(3, [&] { expect_status(shows(1)); });
    at(4, [&] { expect_status(shows(2)); });
    at(5, [&] { expect_status(shows(3)); });
    run_list({keys::End, keys::Enter, key('n'), key('n'), key('n'), key('n'), keys::Esc, keys::Esc});
    EXPECT_EQ(term().bells(), 1);
}

TEST_F(ViewerTest, KillMovesOnToTheNextUnreadMessage) {
    open_mail({
        {"General", 1, "Ann", "All", "Topic", {"a"}},
        {"General", 2, "Bob", "All", "Re: Topic", {"b"}},
        {"General", 3, "Cy", "All", "Other", {"c"}},
    });
    // Message 2 has the same thread subject as message 1 once "Re: " is gone, so Kill takes it too
    // and the next unread one is message 3.
    at(2, [&] { expect_status(shows(3)); });
    run_list({keys::Enter, key('k'), keys::Esc, keys::Esc});
    EXPECT_EQ(message(0).flags & kKilled, 0) << "a read message keeps its state";
    EXPECT_TRUE(message(1).flags & kKilled);
    // Message 1 was read, message 2 killed and message 3 shown after the kill, so nothing counts
    // as unread.
    EXPECT_EQ(area().unread_count, 0);
}

TEST_F(ViewerTest, IgnoreWithNothingUnreadLeftBeepsAndStays) {
    // The subjects differ, so it is the sender that ties the two together, and "ann" has to match
    // "Ann" for the second one to go.
    open_mail({
        {"General", 1, "Ann", "All", "One", {"a"}},
        {"General", 2, "ann", "All", "Two", {"b"}},
    });
    at(2, [&] {
        EXPECT_EQ(term().bells(), 1);
        expect_status("\xC4\xC4\xC4 Message 1, 7 lines (Read) (Killed) ");
    });
    run_list({keys::Enter, key('i'), keys::Esc, keys::Esc});
    // Message 2 was not shown, so it can only have left the count by being ignored.
    EXPECT_EQ(area().unread_count, 0);
}

TEST_F(ViewerTest, OwnNewMessageShowsNewMsgAndDisablesReplyAndIgnore) {
    open_mail({{"General", 1, "Ann", "All", "One", {"a"}}},
              {{"20ef6600.@01", own_message_text("General", "All", "Mine", {"My text."})}});
    // Reads the colour of the menu bar at the column where an item's name starts; an enabled item
    // has a highlighted first letter there, a disabled one has plain text.
    auto bar = [&](int col) { return session().attr(0, col); };
    const uint8_t hot = colour(common::MenuBar, common::HighlightedText);
    const uint8_t plain = colour(common::MenuBar, common::NormalText);
    at(2, [&] {
        // The 5 lines are 4 of header, the blank one included, and 1 of text, so the text is in
        // row 5 and not in row 7 as for received messages.
        expect_status("\xC4\xC4\xC4 Message 1, 5 lines (New msg) \xC4");
        EXPECT_EQ(viewer_row(5).substr(0, 9), "My text. ");
        EXPECT_EQ(bar(1), hot);     // Next
        EXPECT_EQ(bar(28), plain);  // Reply
        EXPECT_EQ(bar(35), hot);    // Edit
        EXPECT_EQ(bar(53), plain);  // Ignore
        EXPECT_EQ(bar(61), plain);  // Unreply: nothing to unreply
    });
    // Disabled items swallow their keys; Kill asks and goes back to the list whatever the answer.
    at(5, [&] { EXPECT_NE(session().row(12).find("Kill message (Y/N)? "), std::string::npos); });
    at(6, [&] { EXPECT_EQ(session().text(0, 1, 4), "View"); });
    // One Esc is enough at the end, as Kill has already gone back to the list.
    run_list({keys::End, keys::Enter, key('r'), key('i'), key('k'), key('n'), keys::Esc});
    EXPECT_EQ(area().list_length, 2);
    EXPECT_EQ(area().unread_count, 1) << "an own message never counts as unread";
}

TEST_F(ViewerTest, KillingTheShownOwnMessageRemovesItsRowFromTheList) {
    open_mail({{"General", 1, "Ann", "All", "One", {"a"}}},
              {{"20ef6600.@01", own_message_text("General", "All", "Mine", {"My text."})}});
    // Reached with "+" from the first message, killed in the viewer.
    at(4, [&] {
        // The row under the first message is blank again, and the selection bar has moved up to
        // the row that is left.
        EXPECT_EQ(list_row(2), std::string(75, ' ')) << session().screen().dump();
        EXPECT_EQ(list_row_attr(1), colour(common::SelectWindows, common::SelectionBar));
    });
    run_list({keys::Enter, key('+'), key('k'), key('y'), keys::Esc});
    EXPECT_EQ(area().list_length, 1);
    EXPECT_FALSE(dir().exists("qvmail/20ef6600.@01"));
}

TEST_F(ViewerTest, SideFileThatCannotBeOpenedLeavesTheShownMessage) {
    open_mail({{"General", 1, "Ann", "All", "One", {"a"}}, {"General", 2, "Bob", "All", "Two", {"b"}}},
              {{"20ef6600.@01", own_message_text("General", "All", "Mine", {"My text."})}});
    // The file goes away after the Mail file was opened, so the list still holds the message and
    // the failure comes when "+" tries to show it.
    dos::remove_file("20ef6600.@01");
    at(3, [&] {
        EXPECT_NE(session().screen().dump().find("Cannot open 20ef6600.@01"), std::string::npos);
        // The first of these keys closes the error box, so the check at 4 sees the viewer again,
        // and "-" is the fifth key in all.
        keys({keys::Esc, key('-'), keys::Esc, keys::Esc});
    });
    at(4, [&] {
        expect_status(shows(2));
        EXPECT_EQ(viewer_row(7).substr(0, 2), "b ");
    });
    // The shown message is still the current one: "-" goes to the one before it.
    at(5, [&] { expect_status(shows(1)); });
    run_list({keys::Down, keys::Enter, key('+')});
}

TEST_F(ViewerTest, UnreplyAsksThenDeletesTheReply) {
    open_mail(three(), {{"20ef6600._02", "   Area: General\r\n     To: Bob\r\nSubject: Two\r\n\r\nReply.\r\n"}});
    // The reply was found when the Mail file was opened: the 02 in its file name leads to the
    // second message, at index 1.
    ASSERT_TRUE(message(1).flags & kReplied);
    at(2, [&] {
        EXPECT_TRUE(status_has("(Replied) "));
        // Column 61 is Unreply, highlighted while there is a reply to delete and plain once it is
        // gone.
        EXPECT_EQ(session().attr(0, 61), colour(common::MenuBar, common::HighlightedText));
    });
    at(3, [&] { EXPECT_NE(session().row(12).find("Kill reply (Y/N)? "), std::string::npos); });
    at(4, [&] {
        EXPECT_FALSE(status_has("(Replied)")) << status_line();
        EXPECT_EQ(session().attr(0, 61), colour(common::MenuBar, common::NormalText));
    });
    run_list({keys::Down, keys::Enter, key('u'), key('y'), keys::Esc, keys::Esc});
    EXPECT_FALSE(dir().exists("qvmail/20ef6600._02"));
    EXPECT_EQ(area().replies_count, 0);
}
