// Reply files stay in the PC code page on disk; a UTF-8 user's editor sees
// them as UTF-8.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>
#include <string>

#include "platform/dos.h"
#include "platform/keys.h"
#include "reader/mail/index_builder.h"
#include "reader/replies/packing.h"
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

class EditorTextTest : public ReaderTest {
protected:
    // Path handed to make_recording_program for the log of the editor's arguments; set by
    // use_editor.
    std::string log;

    // The editor keeps a copy of what it was given, then runs `edit` on it.
    void use_editor(const std::string& edit) {
        log = dir().path() + "/argv.log";
        // The copy is made before `edit` runs, so seen.txt shows the text as the reader handed it
        // over, without what the editor then adds.
        std::string editor = make_recording_program(dir().path(), "fake-editor", log,
                                                    "for f; do last=$f; done; cp \"$last\" seen.txt; " + edit);
        std::strcpy(config().editor, editor.c_str());
        // The quoted original brings accented letters into the reply's text, which the tests look
        // for in both encodings.
        config().quote_mode = common::QuoteAlways;
    }

    // The mail is in code page 437, where \x82 is e acute and \x8B is i diaeresis. Calling this
    // again writes the same mail and opens it anew, which some tests use to run the work done at
    // opening.
    void open_mail() {
        MailBuilder mail;
        mail.add({"General", 17, "Jos\x82", "First User", "Caf\x82", {"Un caf\x82, s'il vous pla\x8Bt."}});
        write_file(dir().path() + "/19900315.qvm", mail.text());
        ASSERT_TRUE(open_mail_file("19900315.qvm"));
        reader().reading.current_area = &reader().mail.index.areas[0];
    }

    // R with the form accepted as offered.
    void reply() {
        AreaRecord& a = reader().mail.index.areas[0];
        keys({keys::Enter, keys::Enter});
        reply_to_message(a, a.messages[0]);
    }

    std::string file(const std::string& name) { return read_file(dir().path() + "/" + name); }

    // Pack replies with an archiver that keeps what it was given in packed/.
    void pack() {
        // The script drops its first two arguments and copies the others. The directory packed/ is
        // made only here, so its absence shows that the archiver did not run.
        std::string zip = make_recording_program(dir().path(), "fake-zip", dir().path() + "/zip.log",
                                                 "mkdir -p packed; shift 2; cp \"$@\" packed/");
        std::strcpy(config().archive_program, zip.c_str());
        config().archive_options[0] = 0;
        keys({keys::Esc});  // "Hit any key to continue ..."
        pack_replies();
    }
};

constexpr const char* kReply = "20ef6600._01";

}  // namespace

TEST_F(EditorTextTest, Utf8EditorSeesUtf8AndTheFileComesBackInThePcCodePage) {
    // Together these choose UTF-8: the locale names it, and with TAVRIN_CHARSET unset nothing
    // overrides the locale.
    EnvSetting lc("LC_ALL", "C.UTF-8");
    EnvSetting charset("TAVRIN_CHARSET", nullptr);
    // The editor adds an accented word and a euro sign, which the PC has not.
    use_editor("printf 'Merci, R\\303\\251mi \\342\\202\\254\\r\\n' >> \"$last\"");
    open_mail();
    BoxWatch boxes{term(), session().screen()};
    reply();
    std::string seen = file("seen.txt");
    EXPECT_NE(seen.find("you wrote:\r\n> Un caf\xC3\xA9, s'il vous pla\xC3\xAFt."), std::string::npos) << seen;
    EXPECT_EQ(seen.find('\x82'), std::string::npos) << "no PC byte reaches the editor";
    std::string back = file(kReply);
    EXPECT_NE(back.find("Subject: Re: Caf\x82\r\n"), std::string::npos) << back;
    EXPECT_NE(back.find("> Un caf\x82, s'il vous pla\x8Bt.\r\n"), std::string::npos) << back;
    // The e acute typed as two UTF-8 bytes comes back as the single byte \x82, while the euro
    // sign, which code page 437 lacks, becomes a question mark.
    EXPECT_NE(back.find("Merci, R\x82mi ?\r\n"), std::string::npos) << back;
    ASSERT_EQ(boxes.errors().size(), 1u);
    EXPECT_EQ(boxes.errors()[0], "1 character has no PC form and was replaced by ?");
}

TEST_F(EditorTextTest, TypedPicturesOfControlBytesReachTheBoardAsQuestionMarks) {
    EnvSetting lc("LC_ALL", "C.UTF-8");
    EnvSetting charset("TAVRIN_CHARSET", nullptr);
    // An arrow, a note, a smiley: on the PC the pictures of Ctrl-Z, CR and 0x01.
    use_editor("printf 'Go \\342\\206\\222 \\342\\231\\252 \\342\\230\\272\\r\\n' >> \"$last\"");
    open_mail();
    BoxWatch boxes{term(), session().screen()};
    reply();
    std::string back = file(kReply);
    EXPECT_NE(back.find("Go ? ? ?\r\n"), std::string::npos) << back;
    // CR is left out of this search because the file's own line ends contain it; the note is
    // covered by the exact "Go ? ? ?" above.
    EXPECT_EQ(back.find_first_of(std::string("\x01\x1A", 2)), std::string::npos) << back;
    EXPECT_EQ(boxes.errors(), std::vector<std::string>{"3 characters have no PC form and were replaced by ?"});
}

TEST_F(EditorTextTest, PcBytesReachTheEditorUnlessTheLocaleIsUtf8) {
    struct Case { const char* lc_all; const char* charset; bool utf8; };
    // The editor gets UTF-8 only in the first row. A charset of cp437, in either case, overrides a
    // UTF-8 locale, but a charset of utf-8 does not turn a POSIX locale into one.
    const Case cases[] = {
        {"C.UTF-8", nullptr, true},
        {"C.UTF-8", "cp437", false},
        {"C.UTF-8", "CP437", false},
        {"C", nullptr, false},
        {"POSIX", "utf-8", false},
    };
    open_mail();
    use_editor("printf 'Ok\\r\\n' >> \"$last\"");
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.lc_all) + " " + (c.charset ? c.charset : "-"));
        EnvSetting lc("LC_ALL", c.lc_all);
        EnvSetting charset("TAVRIN_CHARSET", c.charset);
        // Without the old reply file and with the flag cleared, each case writes a new reply
        // instead of meeting the one from the case before.
        std::remove((dir().path() + "/" + kReply).c_str());
        AreaRecord& a = reader().mail.index.areas[0];
        a.messages[0].flags &= ~kReplied;
        reply();
        std::string seen = file("seen.txt");
        EXPECT_EQ(seen.find("caf\xC3\xA9") != std::string::npos, c.utf8) << seen;
        EXPECT_EQ(seen.find("caf\x82") != std::string::npos, !c.utf8) << seen;
        std::string back = file(kReply);
        EXPECT_NE(back.find("> Un caf\x82, s'il vous pla\x8Bt.\r\n"), std::string::npos) << back;
        // The text seen holds four accented letters of two bytes each in UTF-8 and one in the PC
        // form, hence the 4 taken off; the 4 added is "Ok" with CR and LF, typed after the copy
        // was made.
        EXPECT_EQ(back.size(), (c.utf8 ? seen.size() - 4 : seen.size()) + 4) << "the same text in PC bytes, and Ok";
    }
}

// The script makes the directory after typing, so the text reaches the editor as usual and only
// the way back fails.
TEST_F(EditorTextTest, TextThatCannotBeWrittenBackStaysAsTheEditorWroteIt) {
    EnvSetting lc("LC_ALL", "C.UTF-8");
    EnvSetting charset("TAVRIN_CHARSET", nullptr);
    // A directory where the converted text would be written makes the write fail.
    use_editor("printf 'R\\303\\251mi\\r\\n' >> \"$last\"; mkdir tavconv.tmp");
    open_mail();
    BoxWatch boxes{term(), session().screen()};
    reply();
    std::string back = file(kReply);
    // The reply still holds the UTF-8 bytes: a failed conversion must leave the file as it is, not
    // cut it short or empty it.
    EXPECT_NE(back.find("R\xC3\xA9mi\r\n"), std::string::npos) << "the user's text is never lost";
    ASSERT_EQ(boxes.errors().size(), 1u);
    EXPECT_EQ(boxes.errors()[0], "Error writing to file");
}

TEST_F(EditorTextTest, WhileTheEditorRunsAMarkSaysTheTextIsInUtf8) {
    EnvSetting lc("LC_ALL", "C.UTF-8");
    EnvSetting charset("TAVRIN_CHARSET", nullptr);
    use_editor("cp tavedit.utf mark.txt; printf 'Ok\\r\\n' >> \"$last\"");
    open_mail();
    reply();
    std::string mark = file("mark.txt");
    // The 24 characters are 12 of the file name, 2 of CR LF and 10 of "utf-8 new "; what follows
    // them in the mark is not compared.
    EXPECT_EQ(mark.substr(0, 24), std::string(kReply) + "\r\nutf-8 new ") << mark;
    EXPECT_FALSE(dos::exists("tavedit.utf")) << "gone once the text is back";
}

TEST_F(EditorTextTest, ATextLeftInUtf8IsPutBackWhenTheMailFileIsOpened) {
    // An editor run that never returned (the terminal closed) left this.
    const std::string utf8 = "   Area: General\r\n     To: Jos\xC3\xA9\r\nSubject: Re: Caf\xC3\xA9\r\n\r\nMerci.\r\n";
    struct Case { const char* mark; bool converted; };
    // The first line names the file, with or without a line end, and a second line starting with
    // cp437 means there is nothing to convert. A name with a path, or one that is not a reply's,
    // is not acted on, so a mark cannot lead to the mail file being rewritten.
    const Case cases[] = {
        {"20ef6600._01\r\n", true},
        {"20ef6600._01", true},
        {"20ef6600._01\r\nutf-8 old\r\n", true},
        {"20ef6600._01\r\ncp437 old\r\n", false},
        {"20ef6600._01\r\ncp437 new 12 0000abcd\r\n", false},
        {"..\\20ef6600._01\r\n", false},
        {"19900315.qvm\r\n", false},
        {"20ef6600.x01\r\n", false},
        {"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mark);
        // Both files are written before the mail is opened, because it is the opening that
        // converts. They are written afresh for each case, as the case before may have converted
        // the reply and removed the mark.
        write_file(dir().path() + "/" + kReply, utf8);
        write_file(dir().path() + "/tavedit.utf", c.mark);
        open_mail();
        EXPECT_EQ(file(kReply), c.converted ? "   Area: General\r\n     To: Jos\x82\r\nSubject: Re: Caf\x82\r\n\r\nMerci.\r\n"
                                            : utf8);
        // The mark goes in every case, also where its file was left alone.
        EXPECT_FALSE(dos::exists("tavedit.utf"));
    }
}

// Three ways a reply can be left in the editor's form; none is packed so.
TEST_F(EditorTextTest, AFullDiskWhileWritingBackLeavesTheMarkAndPackConvertsFirst) {
    EnvSetting lc("LC_ALL", "C.UTF-8");
    EnvSetting charset("TAVRIN_CHARSET", nullptr);
    // A directory where the converted text would go stands for the full disk.
    use_editor("printf 'Merci, R\\303\\251mi\\r\\n' >> \"$last\"; mkdir tavconv.tmp");
    open_mail();
    BoxWatch boxes{term(), session().screen()};
    reply();
    EXPECT_EQ(boxes.errors(), std::vector<std::string>{"Error writing to file"});
    EXPECT_NE(file(kReply).find("R\xC3\xA9mi"), std::string::npos);
    // The mark must outlive the failed conversion: it is what tells a later step that this reply
    // is still in UTF-8.
    EXPECT_TRUE(dos::exists("tavedit.utf"));
    // Still full: Pack sends nothing.
    boxes.clear();
    // The directory is still in the way, so the conversion fails again, and packing stops before
    // the archiver is started.
    pack();
    EXPECT_EQ(boxes.errors(), std::vector<std::string>{"Error writing to file"});
    EXPECT_FALSE(dir().exists("packed"));
    // The reply must stay in place, since nothing has been packed that could replace it.
    EXPECT_TRUE(dir().exists(kReply));
    // Room again: the board gets the PC text.
    ASSERT_EQ(rmdir((dir().path() + "/tavconv.tmp").c_str()), 0);
    boxes.clear();
    // The same call now converts the reply first and then hands it to the archiver, so the copy in
    // packed/ shows what would be sent.
    pack();
    std::string packed = file(std::string("packed/") + kReply);
    EXPECT_NE(packed.find("Merci, R\x82mi\r\n"), std::string::npos) << packed;
    EXPECT_NE(packed.find("> Un caf\x82, s'il vous pla\x8Bt.\r\n"), std::string::npos) << packed;
    // \xC3 is the first byte of both accented letters in UTF-8, so finding none shows that the
    // quote and the typed line were both converted.
    EXPECT_EQ(packed.find('\xC3'), std::string::npos) << packed;
    EXPECT_FALSE(dos::exists("tavedit.utf"));
    EXPECT_TRUE(boxes.errors().empty());
}

// The editor saves the mark and the reply in left/ while it runs. The reply then ends normally,
// and moving the two copies back over the results restores the state in the middle of an edit.
TEST_F(EditorTextTest, AHangUpThenAFullDiskAtTheNextOpenThenPack) {
    EnvSetting lc("LC_ALL", "C.UTF-8");
    EnvSetting charset("TAVRIN_CHARSET", nullptr);
    // What the terminal closing leaves: the mark and the text as the editor had it.
    use_editor("printf 'Merci, R\\303\\251mi\\r\\n' >> \"$last\"; mkdir -p left; cp tavedit.utf \"$last\" left/");
    open_mail();
    reply();
    for (const char* n : {"tavedit.utf", kReply})
        std::rename((dir().path() + "/left/" + n).c_str(), (dir().path() + "/" + n).c_str());
    // Made only now, so that the reply above could end without an error and the first failure
    // comes at the opening.
    ASSERT_EQ(mkdir((dir().path() + "/tavconv.tmp").c_str(), 0755), 0);
    BoxWatch boxes{term(), session().screen()};
    open_mail();
    EXPECT_EQ(boxes.errors(), std::vector<std::string>{"Error writing to file"});
    // Opening the mail still matches the unconverted reply to its message, so a failed conversion
    // does not make the message look unanswered.
    EXPECT_TRUE(reader().mail.index.areas[0].messages[0].flags & kReplied) << "the user's text is still there";
    ASSERT_EQ(rmdir((dir().path() + "/tavconv.tmp").c_str()), 0);
    // No further opening lies between: the mark kept after the failure is enough for packing to
    // convert the reply itself.
    pack();
    std::string packed = file(std::string("packed/") + kReply);
    EXPECT_NE(packed.find("Merci, R\x82mi\r\n"), std::string::npos) << packed;
    EXPECT_EQ(packed.find('\xC3'), std::string::npos) << packed;
}

TEST_F(EditorTextTest, AnOwnMessageIsShownInThePcFormAndAStaleMarkGoes) {
    EnvSetting lc("LC_ALL", "C.UTF-8");
    EnvSetting charset("TAVRIN_CHARSET", nullptr);
    open_mail();
    // Written after the mail is opened, so the opening cannot have converted it and
    // open_message_text has to.
    write_file(dir().path() + "/20ef6600.@01", "   Area: General\r\n     To: All\r\nSubject: Hi\r\n\r\nR\xC3\xA9mi\r\n");
    write_file(dir().path() + "/tavedit.utf", "20ef6600.@01\r\nutf-8 old\r\n");
    MessageRecord own{};
    // The flag and the number 1 lead to the file ending in "@01"; the rest of the record stays
    // zero.
    own.flags = kOwnNew;
    own.number = 1;
    MessageText text = open_message_text(own);
    ASSERT_TRUE(text);
    char line[80] = {};
    // Back to the start, so that the loop reads the whole file wherever the call left its
    // position. Lines longer than the buffer come in pieces, which are joined again in all.
    text.file->seek(0);
    std::string all;
    while (text.file->gets(line, sizeof line)) all += line;
    EXPECT_NE(all.find("R\x82mi"), std::string::npos) << all;
    EXPECT_FALSE(dos::exists("tavedit.utf"));
    // A mark whose file is gone names nothing: it goes at the next look.
    write_file(dir().path() + "/tavedit.utf", "20ef6600._07\r\nutf-8 old\r\n");
    // Matching replies is enough to clear such a mark; neither a new opening of the mail nor a
    // pack is needed.
    match_replies();
    EXPECT_FALSE(dos::exists("tavedit.utf"));
}
