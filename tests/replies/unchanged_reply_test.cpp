// A reply or new message left by the editor exactly as the reader wrote it
// was abandoned: it is taken back, so that it never reaches the board.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/keys.h"
#include "tests/support/script_session.h"
#include "reader/mail/index_builder.h"
#include "reader/replies/reply_files.h"
#include "reader/replies/writing.h"
#include "reader/shell/configuration.h"
#include "reader/shell/reader.h"
#include "tests/support/box_watch.h"
#include "tests/support/mail_builder.h"
#include "tests/support/reader_fixture.h"

using namespace tavrin;
using namespace testing_support;

namespace {

// Pairs the reply functions with an editor that by default changes nothing, the state in which a
// first reply or new message counts as abandoned. Tests that want a kept text give the editor an
// action instead.
class UnchangedReplyTest : public ReaderTest {
protected:
    BoxWatch boxes{term(), session().screen()};

    void SetUp() override {
        MailBuilder mail;
        mail.add({"General", 17, "Second User", "First User", "Meeting", {"Hello there."}});
        mail.add({"General", 18, "Third User", "All", "Other", {"Count me in."}});
        write_file(dir().path() + "/19900315.qvm", mail.text());
        ASSERT_TRUE(open_mail_file("19900315.qvm"));
        // The pointer leads into the index, so it can be set only after the Mail file is open.
        reader().reading.current_area = &area();
        use_editor("");
    }
    // An editor that does `action` (shell text) to the file it is given.
    void use_editor(const std::string& action) {
        // $last ends up as the last argument, the file to edit. The ":" behind the action allows
        // an empty one, and an action that is not empty has to end in ";".
        std::string editor = make_recording_program(dir().path(), "editor", dir().path() + "/argv.log",
                                                    "for f; do last=$f; done; " + action + " :");
        std::strcpy(config().editor, editor.c_str());
    }
    AreaRecord& area() { return reader().mail.index.areas[0]; }
    MessageRecord& message(int i) { return area().messages[i]; }
    std::string file(const std::string& name) { return read_file(dir().path() + "/" + name); }
};

}  // namespace

TEST_F(UnchangedReplyTest, FirstReplyIsTakenBackUnlessTheEditorChangedItsBytes) {
    struct Case {
        const char* what;
        const char* action;
        bool kept;
    };
    // Bytes decide, not the file's time or size: touch alters only the time, while Meetinx for
    // Meeting keeps the length and still counts as a change. An emptied file was changed too and
    // is kept.
    const Case cases[] = {
        {"quit without saving", "", false},
        {"saved unchanged", "touch \"$last\";", false},
        {"a line added", "printf 'Yes.\\r\\n' >> \"$last\";", true},
        {"one byte changed", "sed -i 's/Meeting/Meetinx/' \"$last\";", true},
        {"emptied", ": > \"$last\";", true},
    };
    for (const Case& c : cases) {
        use_editor(c.action);
        // One watcher serves all the cases, so the boxes of the case before must go first.
        boxes.clear();
        keys({keys::Enter, keys::Enter});
        reply_to_message(area(), message(0));
        EXPECT_EQ(dir().exists("20ef6600._01"), c.kept) << c.what;
        EXPECT_EQ((message(0).flags & kReplied) != 0, c.kept) << c.what;
        EXPECT_TRUE(message(0).flags & kRowChanged) << c.what;
        EXPECT_EQ(area().replies_count, c.kept ? 1 : 0) << c.what;
        EXPECT_EQ(reader().mail.index.replies_total, c.kept ? 1 : 0) << c.what;
        EXPECT_EQ(boxes.errors(), c.kept ? std::vector<std::string>{}
                                         : std::vector<std::string>{"Reply not changed: not kept"})
            << c.what;
        // Makes the next case a first reply again; a second one would show no form and leave the
        // two Enters in the queue.
        if (c.kept) unreply(area(), message(0));
    }
}

// Taking back applies to a text just begun. Here the file holds an earlier reply, so an editor
// that changes nothing must not cost the user that text, the mark or the count.
TEST_F(UnchangedReplyTest, SecondReplyIsKeptAsItIs) {
    use_editor("printf 'Yes.\\r\\n' >> \"$last\";");
    keys({keys::Enter, keys::Enter});
    reply_to_message(area(), message(0));
    const std::string first = file("20ef6600._01");
    // Nothing collected, nothing typed: the file is the reply written before.
    use_editor("");
    reply_to_message(area(), message(0));
    EXPECT_EQ(file("20ef6600._01"), first);
    EXPECT_TRUE(message(0).flags & kReplied);
    EXPECT_EQ(area().replies_count, 1);
    EXPECT_TRUE(boxes.errors().empty());
}

TEST_F(UnchangedReplyTest, ReplyFileThatWasThereBeforeIsNeverDeleted) {
    // Not the reader's: a file of that name came from elsewhere while the message was not replied.
    write_file(dir().path() + "/20ef6600._02", "someone's text\r\n");
    // The message is not marked as replied, so the form still asks. The unchanged editor would
    // normally lead to deletion, but a file that existed before the reply has to stay.
    keys({keys::Enter, keys::Enter});
    reply_to_message(area(), message(1));
    EXPECT_NE(file("20ef6600._02").find("someone's text"), std::string::npos);
    EXPECT_TRUE(boxes.errors().empty());
}

TEST_F(UnchangedReplyTest, UnchangedNewMessageIsTakenBackAndAChangedOneKept) {
    // Enter keeps the addressee, "Hello" is the subject, and the last two Enters end the subject
    // and accept the privacy.
    keys({keys::Enter});
    type("Hello");
    keys({keys::Enter, keys::Enter});
    EXPECT_EQ(add_new_message(area()), 0);
    EXPECT_FALSE(dir().exists("20ef6600.@01"));
    EXPECT_EQ(area().list_length, 2);
    EXPECT_EQ(reader().mail.index.new_total, 0);
    // With the highest number back at 0 the next message becomes @01 again, so an abandoned one
    // leaves no gap.
    EXPECT_EQ(reader().mail.index.highest_new, 0);
    EXPECT_EQ(boxes.errors(), std::vector<std::string>{"Reply not changed: not kept"});

    // The next one takes the same number.
    use_editor("printf 'Hi all.\\r\\n' >> \"$last\";");
    keys({keys::Enter});
    type("Hello");
    keys({keys::Enter, keys::Enter});
    EXPECT_EQ(add_new_message(area()), 1);
    EXPECT_NE(file("20ef6600.@01").find("Hi all."), std::string::npos);
    EXPECT_EQ(area().list_length, 3);
    EXPECT_EQ(reader().mail.index.new_total, 1);
}

namespace {

// The terminal closes while the editor has the reply: what it leaves is the
// mark and the file as the editor had them, which the editor keeps aside
// here; the next open of the Mail file sees that.
class HangUpTest : public UnchangedReplyTest {
protected:
    // The editor copies tavedit.utf and the reply into left/ while both are in use. The reader
    // then finishes normally, its result is removed and the copies are moved back, so the disk
    // looks as if the run had ended inside the editor. The action must be empty or end in ";".
    void hang_up_in_editor(const std::string& action) {
        use_editor(action + " mkdir -p left; cp tavedit.utf \"$last\" left/;");
        keys({keys::Enter, keys::Enter});
        reply_to_message(area(), message(0));
        // Drops the boxes of the normal ending, so that later checks see those of the next open
        // alone.
        boxes.clear();
        std::remove((dir().path() + "/20ef6600._01").c_str());
        for (const char* n : {"tavedit.utf", "20ef6600._01"})
            std::rename((dir().path() + "/left/" + n).c_str(), (dir().path() + "/" + n).c_str());
        ASSERT_TRUE(open_mail_file("19900315.qvm"));
        reader().reading.current_area = &area();
    }
};

}  // namespace

TEST_F(HangUpTest, AReplyAsTheReaderWroteItIsTakenBackAtTheNextOpen) {
    struct Case { const char* lc_all; const char* action; bool kept; };
    // Both locales are tried with and without a change, because the comparison at the next open
    // has to come out the same whether or not the editor was given UTF-8.
    const Case cases[] = {
        {"C.UTF-8", "", false},
        {"C", "", false},
        {"C.UTF-8", "printf 'Yes.\\r\\n' >> \"$last\";", true},
        {"C", "printf 'Yes.\\r\\n' >> \"$last\";", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.lc_all) + " " + c.action);
        EnvSetting lc("LC_ALL", c.lc_all);
        EnvSetting charset("TAVRIN_CHARSET", nullptr);
        hang_up_in_editor(c.action);
        EXPECT_EQ(dir().exists("20ef6600._01"), c.kept);
        // The mark goes in both outcomes; if it stayed, a later open would judge the same reply
        // again.
        EXPECT_FALSE(dir().exists("tavedit.utf"));
        EXPECT_EQ((message(0).flags & kReplied) != 0, c.kept);
        EXPECT_EQ(area().replies_count, c.kept ? 1 : 0);
        EXPECT_EQ(boxes.errors(), c.kept ? std::vector<std::string>{}
                                         : std::vector<std::string>{"Reply not changed: not kept"});
        // The open inside hang_up_in_editor built a new index, so the message is looked up afresh
        // here.
        if (c.kept) unreply(area(), message(0));
    }
}

TEST_F(HangUpTest, AnEditedReplyIsKeptEvenWhenUnchanged) {
    use_editor("printf 'Yes.\\r\\n' >> \"$last\";");
    keys({keys::Enter, keys::Enter});
    reply_to_message(area(), message(0));
    const std::string first = file("20ef6600._01");
    // Edit again, and the terminal closes with nothing changed.
    use_editor("mkdir -p left; cp tavedit.utf left/;");
    // This goes through edit_text, not through a new reply: the text was the user's before the
    // editor started, so an unchanged one is no sign of giving up.
    ASSERT_EQ(edit_text(message(0), false), 1);
    // Only the mark has to be put back, since the reply itself was not touched.
    std::rename((dir().path() + "/left/tavedit.utf").c_str(), (dir().path() + "/tavedit.utf").c_str());
    boxes.clear();
    ASSERT_TRUE(open_mail_file("19900315.qvm"));
    EXPECT_EQ(file("20ef6600._01"), first);
    EXPECT_TRUE(boxes.errors().empty());
}

TEST_F(HangUpTest, TheEditorsRescueCopyIsNamedOnce) {
    for (const char* copy : {"20ef6600._01.save", ".20ef6600._01.swp"}) {
        SCOPED_TRACE(copy);
        // The added "Yes." keeps the reply, so the box about the copy is the only one expected.
        hang_up_in_editor(std::string("printf 'Half a sentence' > ") + copy + "; printf 'Yes.\\r\\n' >> \"$last\";");
        EXPECT_EQ(boxes.errors(), std::vector<std::string>{std::string("Your editor kept a copy of unfinished text in ") + copy});
        boxes.clear();
        // The copy still lies there at this second open, yet it is not named again.
        ASSERT_TRUE(open_mail_file("19900315.qvm"));
        EXPECT_TRUE(boxes.errors().empty()) << "said once";
        // Clears the ground for the other name, whose round expects exactly one box.
        std::remove((dir().path() + "/" + copy).c_str());
        unreply(area(), message(0));
    }
}
