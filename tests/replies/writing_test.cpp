/*
 * Runs replies, new messages, packing and unpacking from queued keys through to the files on disk.
 * Small recording programs stand in for the editor and the archivers; they write their arguments
 * to argv.log and change or create files, so a test can tell what was run and with what. A test
 * queues its keys before the call, because the forms and boxes take them from that queue while the
 * function runs. The results are checked in the files themselves and in the index, whose flags and
 * counts must agree with them. Several tests put a limit on writing and expect files and counts as
 * they were.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "platform/dos.h"
#include "platform/keys.h"
#include "platform/temporary_files.h"
#include "reader/mail/index_builder.h"
#include "reader/replies/packing.h"
#include "reader/replies/reply_files.h"
#include "reader/replies/writing.h"
#include "reader/mail/unpack_mail.h"
#include "reader/reading/message_list.h"
#include "reader/shell/configuration.h"
#include "reader/shell/main_menu.h"
#include "reader/shell/reader.h"
#include "tests/support/box_watch.h"
#include "tests/support/disk_limit.h"
#include "tests/support/mail_builder.h"
#include "tests/support/reader_fixture.h"

using namespace tavrin;
using namespace testing_support;

namespace {

// The base of the packing and unpacking fixtures as well, which reuse its log and its helpers. Its
// editor always adds a line, so a reply made with it counts as changed and is kept.
class WritingTest : public ReaderTest {
protected:
    // Written by the recording programs. A test that expects no program to run checks that the
    // file is absent, and one that runs two programs removes it in between.
    std::string log;

    void SetUp() override {
        log = dir().path() + "/argv.log";
        // The fake editor records its arguments and appends a line to the file it was given.
        std::string editor = make_recording_program(dir().path(), "fake-editor", log,
                                                    "for f; do last=$f; done; printf 'My text\\r\\n' >> \"$last\"");
        std::strcpy(config().editor, editor.c_str());
    }

    void open_mail(const MailBuilder& mail) {
        write_file(dir().path() + "/19900315.qvm", mail.text());
        ASSERT_TRUE(open_mail_file("19900315.qvm"));
        // Guards the access to the first area in the next line.
        ASSERT_GE(reader().mail.index.area_count, 1);
        reader().reading.current_area = &reader().mail.index.areas[0];
    }

    // References from here and from message() hold until the next open, which builds a new index.
    AreaRecord& area(int i = 0) { return reader().mail.index.areas[i]; }
    MessageRecord& message(int i, int a = 0) { return area(a).messages[i]; }
    std::string file(const std::string& name) { return read_file(dir().path() + "/" + name); }
};

MailBuilder meeting_mail() {
    MailBuilder mail;
    mail.add({"General", 17, "Second User", "First User", "Meeting", {"Hello there.", "", "See you."}});
    mail.add({"General", 18, "Third User", "SECOND o'THIRD-FOURTH", "Re: Meeting", {"Count me in."}});
    mail.add({"General", 19, "First User", "All", "My own words", {"I wrote this."}});
    return mail;
}

}  // namespace

TEST_F(WritingTest, ReplyFileHoldsHeaderQuoteAndEditorText) {
    open_mail(meeting_mail());
    // Subject kept, Enter to the privacy field, K, Enter accepts.
    keys({keys::Enter, keys::key_of_char('k'), keys::Enter});
    reply_to_message(area(), message(0));
    // The k shows up as the NoKill status line, which is missing when the privacy is left alone.
    // The empty line of the message stays empty, without a quote mark.
    EXPECT_EQ(file("20ef6600._01"),
              "   Area: General\r\n     To: Second User\r\nSubject: Re: Meeting\r\n Status: NoKill\r\n\r\n"
              "In a message to me on Mar 14 1990, you wrote:\r\n> Hello there.\r\n\r\n> See you.\r\n\r\nMy text\r\n");
    EXPECT_TRUE(message(0).flags & kReplied);
    EXPECT_EQ(area().replies_count, 1);
    EXPECT_EQ(reader().mail.index.replies_total, 1);
    // The first entry is the program itself, and the second is the file name without its
    // directory.
    auto argv = read_lines(log);
    ASSERT_EQ(argv.size(), 2u);
    EXPECT_EQ(argv[1], "20ef6600._01");
}

// Both fields may be full, with no NUL inside, so reading has to stop at kTextField bytes. A plain
// C string read would run on into the settings behind them.
TEST_F(WritingTest, FieldsWithoutTerminatorEndAtTheirField) {
    open_mail(meeting_mail());
    // A patched block: both fields filled to their last byte, the next
    // settings ("pkzip", the quote mode byte) right behind them.
    std::memset(config().editor_options, 'o', common::kTextField);
    std::memset(config().quote_string, '>', common::kTextField);
    keys({keys::Enter, keys::Enter});
    reply_to_message(area(), message(0));
    std::string quote(common::kTextField, '>');
    EXPECT_NE(file("20ef6600._01").find("\r\n" + quote + "Hello there.\r\n\r\n" + quote + "See you.\r\n"),
              std::string::npos)
        << file("20ef6600._01");
    auto argv = read_lines(log);
    // Three entries: the program, the options as one argument and the file. Bytes from behind the
    // field would make the second one longer.
    ASSERT_EQ(argv.size(), 3u);
    EXPECT_EQ(argv[1], std::string(common::kTextField, 'o'));
}

TEST_F(WritingTest, ReplySubjectKeepsOneReAndHoldsWholeNames) {
    const std::string long_name = "Bartholomew Fitzgerald-Montgomery III";
    const std::string longest(140, 'x');
    MailBuilder mail;
    mail.add({"General", 1, "Second User", "All", "Re: Meeting", {"x"}});
    mail.add({"General", 2, long_name, "All", "A subject line that is much longer", {"x"}});
    mail.add({"General", 3, "Second User", "All", longest, {"x"}});
    open_mail(mail);
    // Without quotes the files hold the header and the editor's line alone.
    config().quote_mode = common::QuoteNever;
    keys({keys::Enter, keys::Enter});
    reply_to_message(area(), message(0));
    EXPECT_NE(file("20ef6600._01").find("Subject: Re: Meeting\r\n"), std::string::npos);
    keys({keys::Enter, keys::Enter});
    reply_to_message(area(), message(1));
    EXPECT_NE(file("20ef6600._02").find("     To: " + long_name + "\r\nSubject: Re: A subject line that is much longer\r\n"),
              std::string::npos)
        << file("20ef6600._02");
    // As much as the field holds; typing on at its end changes nothing.
    keys({keys::End});
    // After End the text is kept and typing goes on behind it. The field holds 128 characters, and
    // "Re: " with 124 of the 140 x fills it, so y and z find no room.
    type("yz");
    keys({keys::Enter, keys::Enter});
    reply_to_message(area(), message(2));
    EXPECT_NE(file("20ef6600._03").find("Subject: Re: " + std::string(124, 'x') + "\r\n"), std::string::npos)
        << file("20ef6600._03");
}

TEST_F(WritingTest, ReplyToCanBeChanged) {
    open_mail(meeting_mail());
    config().quote_mode = common::QuoteNever;
    // Up from the Subject to the To field, and a new name typed over the sender's.
    keys({keys::Up});
    type("The Moderator");
    // One Enter each for the addressee, the subject and the privacy; a form begun at the subject
    // needs two.
    keys({keys::Enter, keys::Enter, keys::Enter});
    reply_to_message(area(), message(0));
    EXPECT_NE(file("20ef6600._01").find("     To: The Moderator\r\nSubject: Re: Meeting\r\n"), std::string::npos)
        << file("20ef6600._01");
}

TEST_F(WritingTest, SecondReplyAsksNothingAndAppendsNewQuotes) {
    open_mail(meeting_mail());
    config().quote_mode = common::QuoteNever;
    keys({keys::Enter, keys::Enter});
    reply_to_message(area(), message(0));
    // QuoteNever stops the automatic quote of the answered message, while quotes collected by hand
    // still go in.
    ASSERT_EQ(collect_quote(message(1)), 1);
    reply_to_message(area(), message(0));  // no keys: no form
    std::string text = file("20ef6600._01");
    EXPECT_NE(text.find("My text\r\nIn a message to Second O'third-Fourth on Mar 14 1990, Third User wrote:\r\n"
                        "> Count me in.\r\n\r\nMy text\r\n"),
              std::string::npos)
        << text;
    // The message counts once, however many texts its reply file holds.
    EXPECT_EQ(area().replies_count, 1);
    EXPECT_FALSE(dir().exists("tavquote.tmp"));
}

TEST_F(WritingTest, PromptModeAnsweredNoLeavesOnlyTheHeader) {
    open_mail(meeting_mail());
    config().quote_mode = common::QuotePrompt;
    // The question about quoting comes after the form, so its n is queued last.
    keys({keys::Enter, keys::Enter, keys::key_of_char('n')});
    reply_to_message(area(), message(0));
    EXPECT_EQ(file("20ef6600._01"), "   Area: General\r\n     To: Second User\r\nSubject: Re: Meeting\r\n\r\nMy text\r\n");
}

// Collected quotes gather in tavquote.tmp in the order they were taken, and the next text that is
// written takes them over and removes the file.
TEST_F(WritingTest, QuotesOfThreeMessagesThenAdd) {
    open_mail(meeting_mail());
    for (int i = 0; i < 3; ++i) ASSERT_EQ(collect_quote(message(i)), 1);
    EXPECT_TRUE(dir().exists("tavquote.tmp"));
    // To stays "All"; subject typed; Enter to privacy; Enter accepts.
    keys({keys::Enter});
    type("Hello");
    keys({keys::Enter, keys::Enter});
    ASSERT_EQ(add_new_message(area()), 1);
    EXPECT_EQ(file("20ef6600.@01"),
              "   Area: General\r\n     To: All\r\nSubject: Hello\r\n\r\n"
              "In a message to me on Mar 14 1990, Second User wrote:\r\n> Hello there.\r\n\r\n> See you.\r\n\r\n"
              "In a message to Second O'third-Fourth on Mar 14 1990, Third User wrote:\r\n> Count me in.\r\n\r\n"
              "In a message to All on Mar 14 1990, I wrote:\r\n> I wrote this.\r\n\r\n"
              "My text\r\n");
    EXPECT_FALSE(dir().exists("tavquote.tmp"));
    // The new message goes behind the three of the Mail file, so it is found at index 3, while its
    // number counts the user's own messages and starts at 1.
    EXPECT_EQ(area().list_length, 4);
    MessageRecord& own = message(3);
    EXPECT_TRUE(own.flags & kOwnNew);
    EXPECT_EQ(own.number, 1);
    EXPECT_STREQ(own.subject, "Hello");
    EXPECT_STREQ(own.from, "First User");
    EXPECT_EQ(reader().mail.index.new_total, 1);
    EXPECT_EQ(reader().mail.index.highest_new, 1);
}

TEST_F(WritingTest, NoEditorRefusesBeforeAskingAnything) {
    open_mail(meeting_mail());
    config().editor[0] = 0;
    // Nor an editor of the environment that runs the test.
    unsetenv("VISUAL");
    unsetenv("EDITOR");
    term().set_before_key(
        [&] { EXPECT_NE(session().screen().dump().find("No editor selected. Run TAVSET"), std::string::npos); });
    keys({keys::None, keys::Esc});
    reply_to_message(area(), message(0));
    // Both keys went to the box. Had the form opened, the order would be wrong: the user would
    // fill it in for nothing.
    EXPECT_EQ(term().pending(), 0u);
    EXPECT_FALSE(dir().exists("20ef6600._01"));
    keys({keys::None, keys::Esc});
    EXPECT_EQ(add_new_message(area()), 0);
}

TEST_F(WritingTest, EscInTheFormWritesNothing) {
    open_mail(meeting_mail());
    ASSERT_EQ(collect_quote(message(1)), 1);
    keys({keys::Esc});
    reply_to_message(area(), message(0));
    EXPECT_FALSE(dir().exists("20ef6600._01"));
    EXPECT_FALSE(message(0).flags & kReplied);
    EXPECT_TRUE(dir().exists("tavquote.tmp")) << "collected quotes stay for the next attempt";
}

TEST_F(WritingTest, EditRunsTheEditorOnTheReplyOrOwnText) {
    open_mail(meeting_mail());
    config().quote_mode = common::QuoteNever;
    // A message without a reply has nothing to edit. The call returns 1 here too, so the bell is
    // what tells the two apart.
    EXPECT_EQ(edit_text(message(0), false), 1);  // not replied: a beep
    EXPECT_EQ(term().bells(), 1);
    keys({keys::Enter, keys::Enter});
    reply_to_message(area(), message(0));
    EXPECT_EQ(edit_text(message(0), false), 1);
    EXPECT_EQ(read_lines(log).back(), "20ef6600._01");
    keys({keys::Enter});
    type("Note");
    keys({keys::Enter, keys::Enter});
    ASSERT_EQ(add_new_message(area()), 1);
    // Copied before the edit, since the record's count is updated in place; the editor adds one
    // line, so it must rise by one.
    uint32_t before = message(3).line_count;
    EXPECT_EQ(edit_text(message(3), false), 1);
    EXPECT_EQ(message(3).line_count, before + 1);
}

// The own message lies in the directory before the Mail file is opened, and the open adds it to
// the list. Its 4 header lines and one line of text make 5, and the editor's line makes the 6
// shown in the title.
TEST_F(WritingTest, EditInTheViewerShowsTheEditedOwnText) {
    dos::make_directory("qvmail");
    write_file(dir().path() + "/qvmail/19900315.qvm", meeting_mail().text());
    write_file(dir().path() + "/qvmail/20ef6600.@01",
               "   Area: General\r\n     To: All\r\nSubject: Mine\r\n\r\nFirst words.\r\n");
    char prog[] = "tavrin";
    char* argv[] = {prog, nullptr};
    start_up(1, argv);
    ASSERT_TRUE(open_mail_file("19900315.qvm"));
    term().set_before_key([&] {
        // End, Enter and e are the first three keys, so this runs after the editor is back and
        // before Esc leaves the view.
        if (term().keys_read() != 3) return;
        EXPECT_NE(session().row(1).find("Message 1, 6 lines (New msg)"), std::string::npos) << session().row(1);
        EXPECT_EQ(session().text(6, 0, 12), "First words.");
        EXPECT_EQ(session().text(7, 0, 7), "My text");
    });
    // The own message is the last row: view it, edit it, back out.
    keys({keys::End, keys::Enter, keys::key_of_char('e'), keys::Esc, keys::Esc});
    open_message_list(0);
    // All five keys were read, so the checks made after the third have run.
    EXPECT_EQ(term().pending(), 0u);
    EXPECT_EQ(message(3).line_count, 6u);
}

// The reader goes through the text again after the editor and takes its line count from there. A
// header that cannot be read or names another area gives a warning, but the message is stored all
// the same.
TEST_F(WritingTest, OwnTextReadBackWarnsOfAnotherAreaOrABadHeader) {
    struct Case {
        const char* edit;
        const char* warning;
        uint32_t lines;
    } cases[] = {
        {": > \"$last\"", "Warning: bad header in message", 0},
        {"sed -i 's/Area: General/Area: Other/' \"$last\"", "Warning: message area changed", 3},
    };
    open_mail(meeting_mail());
    config().quote_mode = common::QuoteNever;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.warning);
        std::string editor = make_recording_program(dir().path(), "editing-editor", log,
                                                    std::string("for f; do last=$f; done; ") + c.edit);
        std::strcpy(config().editor, editor.c_str());
        // Made anew in each round, so its list starts empty and one error is expected every time.
        BoxWatch boxes{term(), session().screen()};
        keys({keys::Enter});
        type("Moved");
        keys({keys::Enter, keys::Enter});
        ASSERT_EQ(add_new_message(area()), 1);
        ASSERT_EQ(boxes.errors().size(), 1u);
        EXPECT_EQ(boxes.errors()[0], c.warning);
        // The record stays in the area it was written in, with what its text holds.
        const MessageRecord& own = message(area().list_length - 1);
        // The second round adds another record behind the first, which is why the last one is
        // looked at.
        EXPECT_TRUE(own.flags & kOwnNew);
        EXPECT_EQ(own.line_count, c.lines) << "no count of another message";
    }
}

TEST_F(WritingTest, UnreplyDeletesTheReplyAndCounts) {
    open_mail(meeting_mail());
    config().quote_mode = common::QuoteNever;
    keys({keys::Enter, keys::Enter});
    reply_to_message(area(), message(0));
    ASSERT_TRUE(dir().exists("20ef6600._01"));
    unreply(area(), message(0));
    EXPECT_FALSE(dir().exists("20ef6600._01"));
    EXPECT_FALSE(message(0).flags & kReplied);
    EXPECT_EQ(area().replies_count, 0);
    EXPECT_EQ(reader().mail.index.replies_total, 0);
}

// ------------------------------------------------------------ full disk

// Each limit cuts the writing at another point: at its first byte, inside the
// header, inside the quotes.
constexpr rlim_t kFullDiskLimits[] = {0, 40, 120};

// A reply is marked and counted only once its text is on the disk. A failure at any earlier point
// has to remove the half file, leave flags and counts alone and keep the quotes, or they would be
// lost with it.
TEST_F(WritingTest, FullDiskLeavesNoReplyMarksNothingAndKeepsTheQuotes) {
    open_mail(meeting_mail());
    config().quote_mode = common::QuoteAlways;
    ASSERT_EQ(collect_quote(message(1)), 1);
    const std::string quotes = file("tavquote.tmp");
    // This reply's header takes 18 + 22 + 22 + 2 = 64 bytes, so a limit of 40 ends behind the
    // addressee line and one of 120 lies past the header.
    for (rlim_t limit : kFullDiskLimits) {
        SCOPED_TRACE(limit);
        BoxWatch boxes{term(), session().screen()};
        // A hang-up while the message waits for its key: the half reply goes too.
        boxes.watch = [&] {
            // The watch also sees screens without an error box, such as the form, and those are
            // passed over.
            if (error_box_text(session().screen()).empty()) return;
            dos::remove_temporary_files();
            EXPECT_FALSE(dir().exists("20ef6600._01"));
        };
        {
            // The inner block ends the limit before the checks begin, and before the next round
            // sets its own.
            DiskLimit disk{limit};
            keys({keys::Enter, keys::Enter});
            reply_to_message(area(), message(0));
        }
        EXPECT_EQ(boxes.errors(), std::vector<std::string>{"Error writing to file"});
        EXPECT_FALSE(dir().exists("20ef6600._01"));
        EXPECT_FALSE(message(0).flags & kReplied);
        EXPECT_EQ(area().replies_count, 0);
        EXPECT_EQ(reader().mail.index.replies_total, 0);
        EXPECT_FALSE(dir().exists("argv.log")) << "the editor never ran";
        EXPECT_EQ(file("tavquote.tmp"), quotes) << "the quotes wait for the next reply";
    }
    // With room again, the same reply is written whole, with the quotes kept.
    keys({keys::Enter, keys::Enter});
    // The failed rounds left the message unmarked, so this is still a first reply with its form.
    reply_to_message(area(), message(0));
    EXPECT_NE(file("20ef6600._01").find("> Count me in."), std::string::npos);
    EXPECT_TRUE(message(0).flags & kReplied);
    EXPECT_EQ(area().replies_count, 1);
    EXPECT_FALSE(dir().exists("tavquote.tmp"));
}

// The reply file is already the user's, so here a failure may not delete it: what was appended has
// to be cut off again. The limits lie at the old size and 30 bytes behind it, so the second one
// lets part of the quote through first.
TEST_F(WritingTest, FullDiskKeepsTheBytesOfASecondReply) {
    open_mail(meeting_mail());
    config().quote_mode = common::QuoteNever;
    keys({keys::Enter, keys::Enter});
    reply_to_message(area(), message(0));
    const std::string before = file("20ef6600._01");
    ASSERT_EQ(collect_quote(message(1)), 1);
    for (rlim_t extra : {rlim_t(0), rlim_t(30)}) {
        SCOPED_TRACE(extra);
        BoxWatch boxes{term(), session().screen()};
        {
            DiskLimit disk{before.size() + extra};
            // No keys are queued, because a second reply shows no form. The second round relies on
            // the quote having survived the first: without it there would be nothing long enough
            // to fail on.
            reply_to_message(area(), message(0));
        }
        EXPECT_EQ(boxes.errors(), std::vector<std::string>{"Error writing to file"});
        EXPECT_EQ(file("20ef6600._01"), before) << "the appended part fails, never the old text";
        EXPECT_TRUE(message(0).flags & kReplied);
        EXPECT_EQ(area().replies_count, 1);
    }
}

// The header takes 18 + 14 + 16 + 2 = 50 bytes here, so the limits again fall at the start, in the
// subject line and behind the header.
TEST_F(WritingTest, FullDiskStoresNoNewMessage) {
    open_mail(meeting_mail());
    ASSERT_EQ(collect_quote(message(0)), 1);
    for (rlim_t limit : kFullDiskLimits) {
        SCOPED_TRACE(limit);
        BoxWatch boxes{term(), session().screen()};
        {
            DiskLimit disk{limit};
            keys({keys::Enter});
            type("Hello");
            keys({keys::Enter, keys::Enter});
            EXPECT_EQ(add_new_message(area()), 0);
        }
        EXPECT_EQ(boxes.errors(), std::vector<std::string>{"Error writing to file"});
        EXPECT_FALSE(dir().exists("20ef6600.@01"));
        EXPECT_EQ(area().list_length, 3);
        EXPECT_EQ(reader().mail.index.new_total, 0);
        // As the number is not used up, each round tries the same file name, and a half file left
        // behind would be in the way of the next one.
        EXPECT_EQ(reader().mail.index.highest_new, 0);
        EXPECT_FALSE(dir().exists("argv.log"));
        EXPECT_TRUE(dir().exists("tavquote.tmp"));
    }
}

// Two failures: in the first the file is new and must vanish, in the second it holds an earlier
// quote and must return to exactly that length.
TEST_F(WritingTest, FullDiskDuringAQuoteKeepsTheQuotesBeforeIt) {
    open_mail(meeting_mail());
    {
        BoxWatch boxes{term(), session().screen()};
        DiskLimit disk{0};
        EXPECT_EQ(collect_quote(message(0)), -1);
        EXPECT_EQ(boxes.errors(), std::vector<std::string>{"Error writing to file"});
    }
    EXPECT_FALSE(dir().exists("tavquote.tmp")) << "no empty quote file is left";
    ASSERT_EQ(collect_quote(message(0)), 1);
    const std::string first = file("tavquote.tmp");
    {
        BoxWatch boxes{term(), session().screen()};
        // Ten bytes of the second quote fit, so something has been written that must be taken off
        // again.
        DiskLimit disk{first.size() + 10};
        EXPECT_EQ(collect_quote(message(1)), -1);
        EXPECT_EQ(boxes.errors(), std::vector<std::string>{"Error writing to file"});
    }
    EXPECT_EQ(file("tavquote.tmp"), first) << "no half quote";
    // Quoting goes on after the kept ones.
    ASSERT_EQ(collect_quote(message(2)), 1);
    // Searching backwards from position 0 can match only there, so this asks whether the file
    // begins with the first quote.
    EXPECT_EQ(file("tavquote.tmp").rfind(first, 0), 0u);
    EXPECT_NE(file("tavquote.tmp").find("> I wrote this."), std::string::npos);
}

// ------------------------------------------------------------- packing

namespace {

class PackingTest : public WritingTest {
protected:
    std::string archiver(int status) {
        return make_recording_program(dir().path(), "fake-zip", log,
                                      "cp fastrply.hdr '" + dir().path() + "/hdr.copy'", status);
    }
};

}  // namespace

// The arguments come from the index, not from a search of the directory: a reply that belongs to
// another packet is neither passed on nor deleted.
TEST_F(PackingTest, OnlyOwnNewMessagesGiveOnlyTheirFiles) {
    open_mail(meeting_mail());
    write_file(dir().path() + "/20ef6600.@01", "   Area: General\r\n     To: All\r\nSubject: Hi\r\n\r\nText\r\n");
    write_file(dir().path() + "/1a2b3c4d._01", "another packet's reply\r\n");
    // The first open came before the message file was written. This one reads it in, and without
    // it there would be nothing to pack.
    ASSERT_TRUE(open_mail_file("19900315.qvm"));
    reader().reading.current_area = &area();  // the reopened index has new areas
    std::strcpy(config().archive_program, archiver(0).c_str());
    keys({keys::Esc});  // "Hit any key to continue ..."
    pack_replies();
    auto argv = read_lines(log);
    // The program, its option, the packet name, the header file and the one message.
    ASSERT_EQ(argv.size(), 5u);
    EXPECT_EQ(argv[1], "/m");
    EXPECT_EQ(argv[2], "fastrply");
    EXPECT_EQ(argv[3], "fastrply.hdr");
    EXPECT_EQ(argv[4], "20ef6600.@01");
    EXPECT_EQ(file("hdr.copy"), "FASTMAIL\r\nDownloaded 03/15/1990 - 14:30:24\r\nFrom 123/456\r\nFor First User\r\n");
    EXPECT_FALSE(dir().exists("fastrply.hdr"));
    // The fake archiver deletes nothing, so it is the reader that removes the packed file.
    EXPECT_FALSE(dir().exists("20ef6600.@01"));
    EXPECT_TRUE(dir().exists("1a2b3c4d._01")) << "another packet's reply is not ours";
    EXPECT_EQ(reader().mail.index.new_total, 0);
    EXPECT_EQ(area().list_length, area().message_count);
    // The numbering goes on after the packed ones.
    keys({keys::Enter, keys::Enter, keys::Enter});
    // The number is 2 although no new message is left: the highest number outlives the packing, so
    // a later text does not reuse a name already sent.
    ASSERT_EQ(add_new_message(area()), 1);
    EXPECT_TRUE(dir().exists("20ef6600.@02"));
}

// After the archiver made the packet, a box names it with its whole path.
TEST_F(PackingTest, TheBoxNamesThePacketToUpload) {
    // The first open writes the Mail file and the second finds the message laid beside it.
    open_mail(meeting_mail());
    write_file(dir().path() + "/20ef6600.@01", "   Area: General\r\n     To: All\r\nSubject: Hi\r\n\r\nText\r\n");
    ASSERT_TRUE(open_mail_file("19900315.qvm"));
    write_file(dir().path() + "/fastrply.zip", "an older packet");  // the archiver adds to it
    std::strcpy(config().archive_program,
                make_recording_program(dir().path(), "fake-zip", log, "echo packed >> fastrply.zip").c_str());
    BoxWatch boxes{term(), session().screen()};
    keys({keys::Esc});  // "Hit any key to continue ..."
    pack_replies();
    // A notice, not an error: the two lists are kept apart, and the error list has to stay empty.
    EXPECT_EQ(boxes.notices(),
              std::vector<std::string>{"Replies packed into " + dir().path() + "/fastrply.zip: upload it to your board"});
    EXPECT_TRUE(boxes.errors().empty());
}

// Reply files may go only after the archiver reports success. A non-zero status, a program that
// cannot be started and one ended by a signal all leave the files, the mark and the count, so the
// user can pack again.
TEST_F(PackingTest, FailingArchiverKeepsEveryReplyFile) {
    open_mail(meeting_mail());
    config().quote_mode = common::QuoteNever;
    config().archive_options[0] = 0;
    keys({keys::Enter, keys::Enter});
    reply_to_message(area(), message(0));
    std::strcpy(config().archive_program, archiver(1).c_str());
    // The editor has written to the same log, and its entries would be taken for the archiver's.
    std::remove(log.c_str());
    term().set_before_key([&] {
        if (term().keys_read() == 1) {
            EXPECT_NE(session().screen().dump().find("Non-zero exit status returned"), std::string::npos);
        }
    });
    keys({keys::Esc, keys::None, keys::Esc});
    pack_replies();
    EXPECT_EQ(read_lines(log)[1], "fastrply") << "empty options add no argument";
    EXPECT_TRUE(dir().exists("20ef6600._01"));
    // The header file is made anew for each run, so it goes even when the packing fails.
    EXPECT_FALSE(dir().exists("fastrply.hdr"));
    EXPECT_EQ(reader().mail.index.replies_total, 1);
    EXPECT_TRUE(message(0).flags & kReplied);
    // A missing archiver, or one killed by a signal, fails the same way.
    std::strcpy(config().archive_program, "no-such-archiver");
    keys({keys::Esc, keys::None, keys::Esc});
    pack_replies();
    EXPECT_TRUE(dir().exists("20ef6600._01"));
    // The script kills its own shell, so it ends by a signal and has no exit status.
    std::strcpy(config().archive_program,
                make_recording_program(dir().path(), "killed-zip", log, "kill -9 $$").c_str());
    keys({keys::Esc, keys::None, keys::Esc});
    pack_replies();
    EXPECT_TRUE(dir().exists("20ef6600._01"));
    EXPECT_EQ(reader().mail.index.replies_total, 1);
}

TEST_F(PackingTest, FullDiskRunsNoArchiverAndKeepsTheReplies) {
    open_mail(meeting_mail());
    config().quote_mode = common::QuoteNever;
    keys({keys::Enter, keys::Enter});
    reply_to_message(area(), message(0));
    const std::string reply = file("20ef6600._01");
    std::strcpy(config().archive_program, archiver(0).c_str());
    // The editor's log must go first, or the check that the archiver never ran would find it.
    std::remove(log.c_str());
    // "FASTMAIL\r\n" takes 10 bytes, so a limit of 20 cuts the header file inside its second line,
    // while 0 stops it at the first byte.
    for (rlim_t limit : {rlim_t(0), rlim_t(20)}) {
        SCOPED_TRACE(limit);
        BoxWatch boxes{term(), session().screen()};
        {
            DiskLimit disk{limit};
            pack_replies();
        }
        EXPECT_EQ(boxes.errors(), std::vector<std::string>{"Error writing to file"});
        EXPECT_FALSE(dir().exists("argv.log")) << "the archiver never ran";
        EXPECT_FALSE(dir().exists("fastrply.hdr"));
        EXPECT_EQ(file("20ef6600._01"), reply);
        EXPECT_EQ(reader().mail.index.replies_total, 1);
    }
}

TEST_F(PackingTest, NothingToPack) {
    open_mail(meeting_mail());
    term().set_before_key([&] { EXPECT_NE(session().screen().dump().find("No mail to pack"), std::string::npos); });
    keys({keys::None, keys::Esc});
    pack_replies();
}

// ------------------------------------------------------------ unpacking

namespace {

class UnpackTest : public WritingTest {
protected:
    // A fake unarchiver: records its arguments and drops MAIL0001.TXT.
    void fake_unarchiver(const std::string& options = "") {
        // The mail text is built here and the script merely copies it, so each run delivers the
        // same message with the same download date, and two packets compete for one file name.
        write_file(dir().path() + "/mail.src", MailBuilder().add({"General", 1, "A", "B", "S", {"x"}}).text());
        std::string prog = make_recording_program(dir().path(), "fake-unzip", log,
                                                  "cp '" + dir().path() + "/mail.src' MAIL0001.TXT");
        std::strcpy(config().unarchive_program, prog.c_str());
        std::strcpy(config().unarchive_options, options.c_str());
    }
};

}  // namespace

// The download date 03/15/1990 gives 19900315.qvm; when that name is taken, the last letter
// becomes 1. MAILBOX.TXT also starts with MAIL and ends in .TXT, but it is the user's and must not
// be taken for the unpacked text.
TEST_F(UnpackTest, NamesFromTheDownloadDateWithTheFirstFreeLetter) {
    fake_unarchiver();
    write_file(dir().path() + "/fastmail.zip", "packet");
    write_file(dir().path() + "/MAILBOX.TXT", "saved mail");
    keys({keys::Esc});
    const char* name = unpack_mail();
    ASSERT_NE(name, nullptr);
    EXPECT_STREQ(name, "19900315.qvm");
    // The packet is deleted once its mail has been renamed; the failing cases below keep it.
    EXPECT_FALSE(dir().exists("fastmail.zip"));
    EXPECT_EQ(file("MAILBOX.TXT"), "saved mail");
    write_file(dir().path() + "/fastmail.zip", "packet");
    keys({keys::Esc});
    EXPECT_STREQ(unpack_mail(), "19900315.qv1");
    EXPECT_TRUE(dir().exists("19900315.qvm")) << "the first day's Mail file is never overwritten";
}

TEST_F(UnpackTest, SeveralPacketsInOneRunReturnTheLast) {
    fake_unarchiver();
    write_file(dir().path() + "/fastmail.zip", "packet");
    write_file(dir().path() + "/fastmail.z01", "packet");
    // One Esc for the pause after each of the two unarchiver runs.
    keys({keys::Esc, keys::Esc});
    EXPECT_STREQ(unpack_mail(), "19900315.qv1");
    EXPECT_TRUE(dir().exists("19900315.qvm"));
    EXPECT_FALSE(dir().exists("fastmail.zip"));
    EXPECT_FALSE(dir().exists("fastmail.z01"));
}

TEST_F(UnpackTest, NoFreeNameEndsTheRunWithTheTextsOwnName) {
    fake_unarchiver();
    // The m and the digits 1 to 9 are the ten names tried for one date, and all of them are taken
    // here.
    for (char letter : std::string("m123456789")) write_file(dir().path() + "/19900315.qv" + letter, "older");
    write_file(dir().path() + "/fastmail.zip", "packet");
    write_file(dir().path() + "/fastmail.z01", "packet");
    BoxWatch boxes{term(), session().screen()};
    keys({keys::Esc});  // after the one unarchiver run
    // The mail stays usable under the name it was unpacked with, and the older files are not
    // overwritten.
    EXPECT_STREQ(unpack_mail(), "MAIL0001.TXT");
    ASSERT_EQ(boxes.errors().size(), 1u);
    EXPECT_EQ(boxes.errors()[0], "Couldn't rename mail file");
    EXPECT_EQ(read_lines(log).size(), 2u) << "the second packet is left for later";
    // Adding the two results asks for exactly one packet left, without assuming which of them is
    // taken first.
    EXPECT_EQ(dir().exists("fastmail.zip") + dir().exists("fastmail.z01"), 1);
    EXPECT_EQ(file("19900315.qvm"), "older");
}

TEST_F(UnpackTest, LowDiskSpaceAnsweredNoRunsNothing) {
    fake_unarchiver();
    // A sparse packet a little over a third of the free space.
    write_file(dir().path() + "/fastmail.zip", "");
    std::error_code error;
    // Resizing gives the file its length without writing data. The form with an error code reports
    // a file system that refuses, and the test is then skipped and does not fail.
    std::filesystem::resize_file(dir().path() + "/fastmail.zip", dos::free_space() / 3 + (1 << 20), error);
    if (error) GTEST_SKIP() << "no sparse file of that size here: " << error.message();
    BoxWatch boxes{term(), session().screen()};
    keys({keys::key_of_char('n')});
    // A null result means that there is no new Mail file to open.
    EXPECT_EQ(unpack_mail(), nullptr);
    ASSERT_EQ(boxes.questions().size(), 1u);
    EXPECT_EQ(boxes.questions()[0], "Warning: running low on disk space. Proceed (Y/N)?");
    EXPECT_FALSE(dir().exists("argv.log")) << "the unarchiver never ran";
    EXPECT_TRUE(dir().exists("fastmail.zip"));
}

// A program that cannot be started must count as a failure, or the packet would be deleted with
// its mail never unpacked.
TEST_F(UnpackTest, FailingUnarchiverKeepsThePacket) {
    write_file(dir().path() + "/fastmail.zip", "packet");
    // The shipped "pkunzip" does not exist here.
    keys({keys::Esc, keys::None, keys::Esc});
    EXPECT_EQ(unpack_mail(), nullptr);
    EXPECT_TRUE(dir().exists("fastmail.zip"));
}

// The unarchiver itself succeeds here, so its status is not enough: the text must also begin with
// a proper mail header. Both files stay, since the packet may be the only good copy.
TEST_F(UnpackTest, BadHeaderKeepsPacketAndText) {
    std::string prog = make_recording_program(dir().path(), "fake-unzip", log, "printf 'NOT MAIL\\r\\n' > MAIL0002.TXT");
    std::strcpy(config().unarchive_program, prog.c_str());
    write_file(dir().path() + "/fastmail.zip", "packet");
    term().set_before_key([&] {
        if (term().keys_read() == 1) {
            EXPECT_NE(session().screen().dump().find("Bad header in mail file"), std::string::npos);
        }
    });
    keys({keys::Esc, keys::None, keys::Esc});
    EXPECT_EQ(unpack_mail(), nullptr);
    EXPECT_TRUE(dir().exists("fastmail.zip"));
    EXPECT_TRUE(dir().exists("MAIL0002.TXT"));
}

// The options are split at blanks and passed on as they are. Quotes stay in place, and "$(touch
// pwned2)" becomes two plain arguments; a packet name with shell characters remains one argument.
TEST_F(UnpackTest, OptionsAndNamesNeverReachAShell) {
    fake_unarchiver("-n ; touch pwned $(touch pwned2) 'q'");
    write_file(dir().path() + "/fastmail.;'$", "packet");
    keys({keys::Esc});
    ASSERT_NE(unpack_mail(), nullptr);
    auto argv = read_lines(log);
    std::vector<std::string> expected{"-n", ";", "touch", "pwned", "$(touch", "pwned2)", "'q'", "fastmail.;'$"};
    // One more than expected for the program's own name, which is why the comparison below is
    // shifted by one.
    ASSERT_EQ(argv.size(), expected.size() + 1);
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(argv[i + 1], expected[i]);
    // Either file would show that some part of the options had been run as a command.
    EXPECT_FALSE(dir().exists("pwned"));
    EXPECT_FALSE(dir().exists("pwned2"));
}
