/*
 * Saves messages to mailbox files from the message list and the viewer, then compares the files
 * byte for byte and looks at which marks are left. The "s" key opens a question for the file name,
 * Enter saves and Esc gives up. Scripts are queued as keys, and at(n) runs its checks after n of
 * them; an error box is answered there with keys added on the spot. Expected files are put
 * together from entry(), which has to match the stored form exactly.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

#include "common/configuration_block.h"
#include "platform/dos.h"
#include "platform/keys.h"
#include "platform/window_kit.h"
#include "reader/shell/configuration.h"
#include "reader/shell/reader.h"
#include "tests/reading/reading_fixture.h"
#include "tests/support/box_watch.h"
#include "tests/support/disk_limit.h"

using namespace tavrin;
using namespace reading_test;

namespace {

class MailboxTest : public ReadingTest {
protected:
    // One saved message as the mailbox holds it: an empty line, the lines as
    // stored, an empty line and the separator line.
    static std::string entry(const std::vector<std::string>& lines) {
        std::string out = "\r\n";
        for (const std::string& line : lines) out += line + "\r\n";
        return out + "\r\n" + std::string(35, ' ') + "*---**---*\r\n";
    }
    std::string field() { return session().text(9, 13, 50); }
    bool screen_shows(const std::string& text) { return session().screen().dump().find(text) != std::string::npos; }
};

std::vector<Msg> five() {
    std::vector<Msg> out;
    for (int i = 1; i <= 5; ++i)
        out.push_back({"General", i, "Sender " + std::to_string(i), "All", "Subject " + std::to_string(i),
                       {"Line one of " + std::to_string(i), "", "Line three."}});
    return out;
}

const std::vector<std::string> kOwnBody = {"My own text.", "  indented"};

}  // namespace

TEST_F(MailboxTest, SavesTheMarkedMessagesInListOrderAndClearsTheirMarks) {
    std::vector<Msg> packet = five();
    std::string own = own_message_text("General", "All", "Mine", kOwnBody);
    open_mail(packet, {{"20ef6600.@01", own}});
    dir().write("qvmail/MAILBOX.TXT", "Kept from before\r\n");
    // Row n of the list shows message n - 1, so the marks are on messages 1, 3 and 5, the last
    // being the own message.
    at(9, [&] {
        for (int row : {2, 4, 6}) EXPECT_EQ(list_row(row)[0], 0x10) << row;
        EXPECT_EQ(list_row(3)[0], ' ');
    });
    at(10, [&] {
        EXPECT_NE(session().row(8).find(" Mailbox name? "), std::string::npos) << session().screen().dump();
        EXPECT_EQ(field(), "MAILBOX.TXT" + std::string(39, ' '));
        EXPECT_EQ(session().attr(9, 13), colour(common::SelectWindows, common::HighlightedText));
        // The input field covers columns 13 to 62. The columns beside it keep the window's normal
        // colour.
        for (int col : {11, 12, 63, 69}) EXPECT_EQ(session().attr(9, col), colour(common::SelectWindows, common::NormalText)) << col;
    });
    at(11, [&] {
        EXPECT_EQ(list_row(2)[0], ' ');
        EXPECT_EQ(list_row(6).substr(0, 2), " \x0F");
    });
    // Marked out of order: 4, then 2, then the own message at the end.
    run_list({keys::Down, keys::Down, keys::Down, keys::Space, keys::Up, keys::Up, key('m'), keys::End, keys::Space,
              key('s'), keys::Enter, keys::Esc});
    // The entries go behind the old text in the order of the list, although message 3 was marked
    // before message 1. The own message is saved without a From line.
    EXPECT_EQ(mail_dir_file("MAILBOX.TXT"), "Kept from before\r\n" + entry(message_lines(packet[1])) +
                                                entry(message_lines(packet[3])) +
                                                entry({"   Area: General", "     To: All", "Subject: Mine", "",
                                                       kOwnBody[0], kOwnBody[1]}));
    for (int i = 0; i < 6; ++i) EXPECT_FALSE(message(i).flags & kMarked) << i;
    EXPECT_EQ(mail_dir_file("20ef6600.@01"), own) << "the side file stays";
    EXPECT_FALSE(kit::cursor_shown());
}

TEST_F(MailboxTest, WithNoneMarkedTheSelectedMessageGoesToTheNameTyped) {
    std::vector<Msg> packet = five();
    open_mail(packet);
    // Down, s, nine characters, Enter and s make 13 keys, so the second question is open. Its Esc
    // saves nothing, and box.txt holds one entry.
    at(13, [&] { EXPECT_EQ(field(), "box.txt" + std::string(43, ' ')) << "offered again without its blanks"; });
    keys({keys::Down, key('s')});
    type("box.txt  ");
    run_list({keys::Enter, key('s'), keys::Esc, keys::Esc});
    EXPECT_EQ(mail_dir_file("box.txt"), entry(message_lines(packet[1])));
    EXPECT_FALSE(dir().exists("qvmail/MAILBOX.TXT"));
    EXPECT_STREQ(reader().reading.mailbox_name, "box.txt");
}

TEST_F(MailboxTest, TheMailboxIsWrittenInTheUsersCharacterSet) {
    struct Case { const char* lc_all; const char* charset; const char* line; };
    // The packet holds code page 437 bytes, where 0x82 is an accented e and 0xC4 a horizontal
    // line. A UTF-8 locale gets them converted, the C locale gets the bytes unchanged, and
    // TAVRIN_CHARSET wins over the locale.
    const Case cases[] = {
        {"C.UTF-8", nullptr, "Caf\xC3\xA9 \xE2\x94\x80\xE2\x94\x80"},
        {"C", nullptr, "Caf\x82 \xC4\xC4"},
        {"C.UTF-8", "cp437", "Caf\x82 \xC4\xC4"},
    };
    open_mail({{"General", 1, "Jos\x82", "All", "Caf\x82", {"Caf\x82 \xC4\xC4"}}});
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.lc_all) + " " + (c.charset ? c.charset : "-"));
        // The settings change after open_mail and between runs, so the character set must not be
        // fixed when the mail is opened.
        testing_support::EnvSetting lc("LC_ALL", c.lc_all);
        testing_support::EnvSetting charset("TAVRIN_CHARSET", c.charset);
        run_list({key('s'), keys::Enter, keys::Esc});
        std::string box = mail_dir_file("MAILBOX.TXT");
        EXPECT_NE(box.find(std::string("\r\n") + c.line + "\r\n"), std::string::npos) << box;
        // Saving appends, so a box left from one case would still hold its line in the next.
        std::remove((dir().path() + "/qvmail/MAILBOX.TXT").c_str());
    }
}

TEST_F(MailboxTest, EscInTheQuestionSavesNothingAndKeepsTheMarks) {
    open_mail(five());
    run_list({keys::Space, key('s'), keys::Esc, keys::Esc});
    EXPECT_FALSE(dir().exists("qvmail/MAILBOX.TXT"));
    EXPECT_TRUE(message(0).flags & kMarked);
    EXPECT_FALSE(kit::cursor_shown());
    // The question's window is hidden and not closed, so its handle remains valid after Esc.
    EXPECT_TRUE(kit::window_hidden(reader().shell.mailbox.handle));
}

TEST_F(MailboxTest, AMailboxThatCannotBeOpenedIsReportedAndTheMarksStay) {
    open_mail(five());
    at(5, [&] {
        EXPECT_TRUE(screen_shows("Cannot open ..")) << session().screen().dump();
        keys({keys::Esc, keys::Esc});
    });
    // The name typed is "..", a directory, which cannot be opened for writing.
    run_list({keys::Space, key('s'), key('.'), key('.'), keys::Enter});
    EXPECT_TRUE(message(0).flags & kMarked);
    EXPECT_FALSE(reader().reading.mailbox);
}

// A slash separates directories in the name as a backslash does, "~" is the
// home directory, and a directory that does not exist is not made.
TEST_F(MailboxTest, ANameWithSlashesSavesIntoThatDirectory) {
    std::vector<Msg> packet = five();
    open_mail(packet);
    ASSERT_EQ(mkdir((dir().path() + "/qvmail/boxes").c_str(), 0755), 0);
    ASSERT_EQ(mkdir((dir().path() + "/saved").c_str(), 0755), 0);
    const std::string absolute = dir().path() + "/saved/box.txt";
    testing_support::EnvSetting home("HOME", dir().path().c_str());
    keys({key('s')});
    type("boxes/box.txt");
    keys({keys::Enter, keys::Down, key('s')});
    type(absolute);
    keys({keys::Enter, keys::Down, key('s')});
    type("~/saved/home.txt");
    keys({keys::Enter, key('s')});
    type("gone/box.txt");
    // Apart from the absolute path the script has 51 keys up to the last Enter. The path's length
    // depends on the test directory, so it is added here.
    at(int(32 + absolute.size() + 19), [&] {
        EXPECT_TRUE(screen_shows("Cannot open gone/box.txt")) << session().screen().dump();
        keys({keys::Esc, keys::Esc});
    });
    run_list({keys::Enter});
    EXPECT_EQ(mail_dir_file("boxes/box.txt"), entry(message_lines(packet[0])));
    EXPECT_EQ(testing_support::read_file(absolute), entry(message_lines(packet[1])));
    EXPECT_EQ(dir().read("saved/home.txt"), entry(message_lines(packet[2]))) << "from the home directory";
    EXPECT_FALSE(dir().exists("qvmail/gone"));
    // The slash must not simply be dropped from the name either, which would save beside the
    // packet.
    EXPECT_FALSE(dir().exists("qvmail/gonebox.txt"));
}

TEST_F(MailboxTest, AnOwnTextThatCannotBeOpenedStopsTheRunThere) {
    std::vector<Msg> packet = five();
    open_mail(packet, {{"20ef6600.@01", own_message_text("General", "All", "Mine", kOwnBody)},
                       {"20ef6600.@02", own_message_text("General", "All", "Also mine", kOwnBody)}});
    ASSERT_EQ(area().list_length, 7);
    // The order of the two own texts in the list is not taken for granted: the number of message 5
    // tells which file to remove.
    const std::string gone = std::string("20ef6600.@0") + std::to_string(message(5).number);
    dos::remove_file(gone);
    at(8, [&] {
        EXPECT_TRUE(screen_shows("Cannot open " + gone)) << session().screen().dump();
        keys({keys::Esc, keys::Esc});
    });
    // Messages 1, 6 and 5 are marked and saved in list order. A mark goes as soon as its message
    // is saved, so 1 loses its own; 5 fails, and 6 is not tried although its text is still there.
    run_list({keys::Down, keys::Space, keys::End, keys::Space, keys::Up, keys::Space, key('s'), keys::Enter});
    EXPECT_EQ(mail_dir_file("MAILBOX.TXT"), entry(message_lines(packet[1])));
    EXPECT_FALSE(message(1).flags & kMarked) << "saved before the failure";
    EXPECT_TRUE(message(5).flags & kMarked);
    EXPECT_TRUE(message(6).flags & kMarked);
    EXPECT_FALSE(reader().reading.mailbox) << "the mailbox is closed";
}

TEST_F(MailboxTest, AWriteErrorIsReported) {
    if (access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full";
    open_mail(five());
    at(11, [&] {
        EXPECT_TRUE(screen_shows("Error writing to file")) << session().screen().dump();
        keys({keys::Esc, keys::Esc});
    });
    keys({key('s')});
    // /dev/full can be opened but has no space for any write, so the error comes from writing and
    // not from opening.
    type("\\dev\\full");
    run_list({keys::Enter});
}

TEST_F(MailboxTest, AFullDiskLeavesNoHalfEntryAndTheUnsavedKeepTheirMarks) {
    std::vector<Msg> packet = five();
    open_mail(packet);
    const std::string old = "Kept from before\r\n";
    dir().write("qvmail/MAILBOX.TXT", old);
    const std::string first = entry(message_lines(packet[0]));
    std::vector<std::string> errors;
    at(7, [&] {
        errors.push_back(testing_support::error_box_text(session().screen()));
        keys({keys::Esc, keys::Esc});
    });
    {
        // Room for the first entry and part of the second.
        testing_support::DiskLimit disk{old.size() + first.size() + 20};
        // Just 20 bytes of the second entry fit. What was written of it has to be taken off again,
        // so that the file ends after the first entry. The limit ends with this block, before the
        // file is read back.
        run_list({keys::Space, keys::Down, keys::Space, keys::Down, keys::Space, key('s'), keys::Enter});
    }
    EXPECT_EQ(errors, std::vector<std::string>{"Error writing to file"});
    EXPECT_EQ(mail_dir_file("MAILBOX.TXT"), old + first);
    EXPECT_FALSE(message(0).flags & kMarked);
    EXPECT_TRUE(message(1).flags & kMarked) << "not saved";
    EXPECT_TRUE(message(2).flags & kMarked);
    EXPECT_FALSE(reader().reading.mailbox);
}

TEST_F(MailboxTest, SaveInTheViewerTakesTheShownMessageOnly) {
    std::vector<Msg> packet = five();
    open_mail(packet);
    // Message 0 is marked in the list, then "+" in the viewer moves on to message 1, and that one
    // is saved.
    run_list({keys::Space, keys::Enter, key('+'), key('s'), keys::Enter, keys::Esc, keys::Esc});
    EXPECT_EQ(mail_dir_file("MAILBOX.TXT"), entry(message_lines(packet[1])));
    EXPECT_TRUE(message(0).flags & kMarked) << "the marks are the list's business";
}
