// Signature and taglines: the files beside the settings file, what a first
// reply or new message gets at its end, and the tagline window.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/keys.h"
#include "reader/mail/index_builder.h"
#include "reader/reading/message_list.h"
#include "reader/replies/reply_files.h"
#include "reader/replies/taglines.h"
#include "reader/replies/writing.h"
#include "reader/shell/configuration.h"
#include "reader/shell/reader.h"
#include "tests/support/box_watch.h"
#include "tests/support/disk_limit.h"
#include "tests/support/mail_builder.h"
#include "tests/support/reader_fixture.h"
#include "tests/support/script_session.h"

using namespace tavrin;
using namespace testing_support;

namespace {

// Runs replies through an editor that appends "My answer.", so whatever stands behind that line
// was added by the reader or by a test's own editor action. The three messages share one area, and
// the first ends in a tagline that the window test takes over.
class TaglinesTest : public ReaderTest {
protected:
    // Built with the fixture and so before SetUp, which means that boxes shown while the Mail file
    // opens are caught too.
    BoxWatch boxes{term(), session().screen()};

    void SetUp() override {
        dos::make_directory(dir().path() + "/user-settings");
        MailBuilder mail;
        mail.add({"General", 17, "Second User", "First User", "Meeting", {"Hello there.", "", "... Old habits", " * Origin: far"}});
        mail.add({"General", 18, "Third User", "All", "Other", {"Count me in."}});
        mail.add({"General", 19, "Fourth User", "All", "Third", {"Plain."}});
        write_file(dir().path() + "/19900315.qvm", mail.text());
        ASSERT_TRUE(open_mail_file("19900315.qvm"));
        reader().reading.current_area = &area();
        use_editor("printf 'My answer.\\r\\n' >> \"$last\";");
    }
    // The loop leaves the last argument, the file to edit, in $last. The closing ":" makes an
    // empty action a valid command as well, so an action that is not empty must end in ";".
    void use_editor(const std::string& action) {
        std::string editor = make_recording_program(dir().path(), "editor", dir().path() + "/argv.log",
                                                    "for f; do last=$f; done; " + action + " :");
        std::strcpy(config().editor, editor.c_str());
    }
    // Looked up at every call, since opening the Mail file again builds new areas and a kept
    // reference would point at the old ones.
    AreaRecord& area() { return reader().mail.index.areas[0]; }
    MessageRecord& message(int i) { return area().messages[i]; }
    std::string beside(const char* name) { return settings_file_beside(name); }
    std::string file(const std::string& name) { return read_file(dir().path() + "/" + name); }
    // A first reply to message i, through the form (Enter, Enter), and its text.
    std::string reply(int i) {
        // The keys are queued before the call because the form takes them from the queue while it
        // runs.
        keys({keys::Enter, keys::Enter});
        reply_to_message(area(), message(i));
        std::string text = file(reply_file_name('_', reply_number(area(), message(i))));
        // Without this the next call for the same message would be a second reply, which shows no
        // form and appends to the file. The text has to be read before, as unreply deletes the
        // file.
        unreply(area(), message(i));
        return text;
    }
    // What follows "My answer." in a reply.
    static std::string ending(const std::string& text) {
        // "My answer.\r\n" is 12 characters long. The marker for a missing answer keeps that case
        // apart from an answer with nothing behind it.
        size_t at = text.find("My answer.\r\n");
        return at == std::string::npos ? "<no answer>" : text.substr(at + 12);
    }
};

uint16_t key_of(char c) { return keys::key_of_char(uint8_t(c)); }
uint16_t key_g() { return key_of('g'); }
uint16_t key_a() { return key_of('a'); }
uint16_t key_take() { return key_of('t'); }
uint16_t key_d() { return key_of('d'); }
uint16_t key_y() { return key_of('y'); }

}  // namespace

TEST_F(TaglinesTest, TheFilesLieBesideTheSettingsFile) {
    std::string settings = dir().path() + "/user-settings/";
    EXPECT_EQ(beside("taglines"), settings + "taglines");
    EXPECT_EQ(beside("signature"), settings + "signature");
}

// Missing signature and tagline files are a normal state: no box, and no empty line added.
TEST_F(TaglinesTest, NoFilesChangeNothing) {
    EXPECT_EQ(ending(reply(0)), "");
    EXPECT_TRUE(boxes.errors().empty());
}

// The comment, the empty line and the line of blanks are no taglines, which leaves two. With two,
// never repeating means strict alternation; a plain random choice would pass the 7 comparisons
// once in 128 runs.
TEST_F(TaglinesTest, ATaglineIsNeverTheSameTwiceInARowAndOneAloneIsUsedEachTime) {
    write_file(beside("taglines"), "# mine\n\nFirst one\r\n   \nSecond one\n");
    std::string last;
    for (int n = 0; n < 8; ++n) {
        std::string e = ending(reply(0));
        ASSERT_TRUE(e == "\r\n... First one\r\n" || e == "\r\n... Second one\r\n") << e;
        EXPECT_NE(e, last) << n;
        last = e;
    }
    // With a single tagline the rule against repeating gives way, or the second reply would get
    // none.
    write_file(beside("taglines"), "Only one\n");
    for (int n = 0; n < 2; ++n) EXPECT_EQ(ending(reply(1)), "\r\n... Only one\r\n");
}

// An empty line sets off the signature, its own empty lines at the end are dropped, and the
// tagline follows without a gap. When the text already ends in a tagline, the signature goes in
// before it and nothing is chosen from the file.
TEST_F(TaglinesTest, SignatureThenTaglineAndATypedTaglineStaysLast) {
    write_file(beside("signature"), "Ann\n-- the board's oldest caller\n\n\n");
    write_file(beside("taglines"), "Chosen\n");
    EXPECT_EQ(ending(reply(0)), "\r\nAnn\r\n-- the board's oldest caller\r\n... Chosen\r\n");
    use_editor("printf 'My answer.\\r\\n\\r\\n... typed myself\\r\\n\\r\\n' >> \"$last\";");
    EXPECT_EQ(ending(reply(0)), "\r\nAnn\r\n-- the board's oldest caller\r\n... typed myself\r\n\r\n");
    // Without a signature the typed one is the end, as written.
    dos::remove_file(beside("signature"));
    EXPECT_EQ(ending(reply(0)), "\r\n... typed myself\r\n\r\n");
}

// The text is compared with what the reader wrote before any signing; a signature added first
// would make every abandoned reply look changed.
TEST_F(TaglinesTest, AnUnchangedReplyIsNotKeptAndGetsNothing) {
    write_file(beside("signature"), "Ann\n");
    write_file(beside("taglines"), "Chosen\n");
    use_editor("");
    keys({keys::Enter, keys::Enter});
    reply_to_message(area(), message(0));
    EXPECT_FALSE(dir().exists("20ef6600._01"));
    EXPECT_EQ(boxes.errors(), std::vector<std::string>{"Reply not changed: not kept"});
}

TEST_F(TaglinesTest, ANewMessageIsSignedAndItsLineCountCoversIt) {
    std::string signature;
    for (int i = 0; i < 40; ++i) signature += "Signature line " + std::to_string(i) + "\n";
    write_file(beside("signature"), signature);
    write_file(beside("taglines"), "Chosen\n");
    // To, Subject, Privacy.
    keys({keys::Enter});
    // Each \r is an Enter: the first ends the subject, the second accepts the privacy.
    type("Hi\r\r");
    ASSERT_EQ(add_new_message(area()), 1);
    const MessageRecord& own = area().messages[area().list_length - 1];
    std::string text = file(reply_file_name('@', int(own.number)));
    std::string crlf = signature;
    // Turns each \n into \r\n. The step of 2 passes both characters; a step of 1 would find the
    // same \n again and never end.
    for (size_t at = 0; (at = crlf.find('\n', at)) != std::string::npos; at += 2) crlf.insert(at, "\r");
    EXPECT_EQ(ending(text), "\r\n" + crlf + "... Chosen\r\n");
    // 4 + 1 + 1 + 40 + 1 = 47, so the lines are counted after the signature and tagline are in the
    // file.
    EXPECT_EQ(own.line_count, 47u);  // four header lines, the answer, an empty line, the signature and the tagline
}

TEST_F(TaglinesTest, OddTaglineFiles) {
    struct Case {
        const char* what;
        std::string bytes;
        std::vector<std::string> taglines;
    };
    std::string long_line(100000, 'x');
    // A # starts a comment in the first column alone; behind a blank it belongs to the tagline,
    // and the blank is trimmed. The length 7 carries the string past its NUL bytes, and the line
    // made of two NULs becomes blank and drops out. What is cut from the long line does not come
    // back as a second tagline.
    const Case cases[] = {
        {"comments and blanks", "#a\n\n  \t\nOne\n # not a comment\n", {"One", "# not a comment"}},
        {"NUL bytes blanked", std::string("A\0B\n\0\0\n", 7), {"A B"}},
        {"one long line cut", long_line, {std::string(kTaglineWidth, 'x')}},
        {"no line end at the end", "One\r\nTwo", {"One", "Two"}},
    };
    for (const Case& c : cases) {
        write_file(beside("taglines"), c.bytes);
        TaglineFile f;
        ASSERT_TRUE(read_taglines(f)) << c.what;
        EXPECT_EQ(f.taglines, c.taglines) << c.what;
    }
    // A 10 MB file reads, and a UTF-8 one under a UTF-8 locale is PC text.
    std::string big;
    while (big.size() < 10u << 20) big += "A tagline of the big file\n";
    write_file(beside("taglines"), big);
    TaglineFile f;
    ASSERT_TRUE(read_taglines(f));
    // Each line has 26 bytes with its \n, so 10 MB gives 403299 taglines and none may be lost.
    EXPECT_EQ(f.taglines.size(), big.size() / 26);
    {
        EnvSetting lang("LC_ALL", "C.UTF-8");
        EnvSetting charset("TAVRIN_CHARSET", nullptr);
        write_file(beside("taglines"), "Caf\xC3\xA9 \xE2\x86\x92 ok\n");
        ASSERT_TRUE(read_taglines(f));
        // The one entry also shows that reading replaces the list f held before. The é becomes
        // 0x82, and the arrow, which the code page lacks, becomes ?.
        EXPECT_EQ(f.taglines, std::vector<std::string>{"Caf\x82 ? ok"});
        // Added in the PC's code page, written back in the user's.
        ASSERT_TRUE(add_tagline(f, "Na\x8Fve"));
        // The old line keeps its arrow: its bytes in the file survive, although the list in memory
        // holds a ? there. The new one turns 0x8F into the two UTF-8 bytes of Å.
        EXPECT_EQ(read_file(beside("taglines")), "Caf\xC3\xA9 \xE2\x86\x92 ok\nNa\xC3\x85ve\n");
    }
}

// A directory under the file's name exists but cannot be read as a file. Unlike a missing file
// this is reported, and the reply is kept all the same.
TEST_F(TaglinesTest, AnUnreadableTaglinesFileIsReportedAndTheReplyStaysAsWritten) {
    dos::make_directory(beside("taglines"));
    std::string text = reply(0);
    EXPECT_EQ(ending(text), "");
    ASSERT_EQ(boxes.errors().size(), 1u);
    EXPECT_EQ(boxes.errors()[0], "Cannot open " + beside("taglines"));
}

TEST_F(TaglinesTest, TheWindowAddsTakesDeletesAndChoosesWritingTheFileAtOnce) {
    dos::remove_tree(dir().path() + "/user-settings");  // no file yet, nor its directory
    reader().mail.current_area_index = 0;
    // G, A: "Typed one"; T takes "Old habits" from message 17.
    keys({key_g(), key_a()});
    type("Typed one\r");
    keys({key_take()});
    int checked = 0;
    // G, A, the nine letters, Enter and T make 13 keys, so this looks at the file and the window
    // after T has worked and before Up is read.
    term().set_before_key([&] {
        if (term().keys_read() != 13) return;
        ++checked;
        EXPECT_EQ(read_file(beside("taglines")), "Typed one\nOld habits\n");
        EXPECT_NE(session().row(6).find("Typed one"), std::string::npos) << session().screen().dump();
        EXPECT_NE(session().row(7).find("Old habits"), std::string::npos);
    });
    // Up to "Typed one", D and Y delete it; Enter chooses "Old habits"; Esc leaves the list.
    keys({keys::Up, key_d(), key_y(), keys::Enter, keys::Esc});
    open_message_list(0);
    // The hook holds a reference to the local counter and must not outlive it. The count of 1
    // proves that the checks inside it ran.
    term().set_before_key(nullptr);
    EXPECT_EQ(checked, 1);
    EXPECT_EQ(read_file(beside("taglines")), "Old habits\n");
    EXPECT_EQ(reader().replies.next_tagline, "Old habits");
    // The chosen one goes to the next reply, once.
    write_file(beside("taglines"), "Old habits\nAnother\n");
    EXPECT_EQ(ending(reply(1)), "\r\n... Old habits\r\n");
    // The choice was used up by the reply before, and "Old habits" may not follow itself, so
    // "Another" is certain.
    EXPECT_EQ(ending(reply(1)), "\r\n... Another\r\n");
}

// The signature comes to 4790 bytes. A limit of 2000 has room for the header, the quote and the
// editor's line, but not for the signed text.
TEST_F(TaglinesTest, AFullDiskLeavesTheReplyAndTheTaglinesAsTheyWere) {
    std::string signature;
    for (int i = 0; i < 100; ++i) signature += "A long signature line to fill the disk with, " + std::to_string(i) + "\n";
    write_file(beside("signature"), signature);
    write_file(beside("taglines"), "One\n");
    const std::string name = "20ef6600._01";
    // The editor adds its line; the signed text then does not fit.
    {
        DiskLimit disk(2000);
        keys({keys::Enter, keys::Enter});
        reply_to_message(area(), message(0));
    }
    EXPECT_EQ(ending(file(name)), "");
    EXPECT_EQ(boxes.errors(), std::vector<std::string>{"Error writing to file"});
    EXPECT_FALSE(dir().exists("tavsign.tmp"));
    TaglineFile f;
    ASSERT_TRUE(read_taglines(f));
    {
        // "One\n" takes 4 bytes and both taglines take 8, so the limit of 5 stops the write
        // partway. File and list must both stay at one entry.
        DiskLimit disk(5);
        EXPECT_FALSE(add_tagline(f, "Two"));
    }
    EXPECT_EQ(read_file(beside("taglines")), "One\n");
    EXPECT_EQ(f.taglines, std::vector<std::string>{"One"});
}

TEST_F(TaglinesTest, NoSignatureOnATextStillInTheEditorsForm) {
    EnvSetting lc("LC_ALL", "C.UTF-8");
    EnvSetting charset("TAVRIN_CHARSET", nullptr);
    write_file(beside("signature"), "\xE2\x95\x9E\xC3\xBC Ann\n");  // ╞ü: PC bytes C6 81, a UTF-8 letter
    // The disk is full when the text comes back: it stays in UTF-8 for now.
    use_editor("printf 'My answer \\303\\251.\\r\\n' >> \"$last\"; mkdir tavconv.tmp;");
    // A directory that the editor made under the name tavconv.tmp blocks the conversion back to PC
    // text. Signing now would put the PC bytes C6 81 into UTF-8 text, and the later conversion
    // would read them as one letter.
    keys({keys::Enter, keys::Enter});
    reply_to_message(area(), message(0));
    EXPECT_EQ(boxes.errors(), std::vector<std::string>{"Error writing to file"});
    EXPECT_EQ(file("20ef6600._01").find("Ann"), std::string::npos) << file("20ef6600._01");
    // Room again: the text goes back whole, with nothing garbled in it.
    ASSERT_EQ(rmdir((dir().path() + "/tavconv.tmp").c_str()), 0);
    boxes.clear();
    ASSERT_TRUE(open_mail_file("19900315.qvm"));
    std::string text = file("20ef6600._01");
    EXPECT_NE(text.find("My answer \x82.\r\n"), std::string::npos) << text;
    EXPECT_EQ(text.find('?'), std::string::npos) << text;
}
