// --show and --set: names, values and their checks, and a file that stays
// byte for byte as it was after any error.
#include <gtest/gtest.h>

#include <cstring>
#include <sys/stat.h>

#include "tests/config/tavset_fixture.h"

using tavset_testing::CliResult;
using tavset_testing::TavsetTest;
using testing_support::read_file;

namespace {

// Drives --show and --set through cli() and checks the output, the exit status and the stored
// bytes. SetUp puts a shipped block 123 bytes into a made-up reader, so a field lies at 123 plus
// its offset in the block. A --set without --file leaves that reader alone and stores the block in
// the settings file, which later --show and --set calls then use. Tests that patch bytes write to
// the reader before any settings file exists.
class ScriptedSettingsTest : public TavsetTest {
protected:
    std::string path;
    void SetUp() override {
        path = make_reader("tavrin", std::string(123, 'a') + tavset_testing::shipped_block_bytes() + std::string(45, 'z'));
    }
    const char* field(size_t offset) { return reinterpret_cast<const char*>(&block) + offset; }
    common::ConfigurationBlock block;
};

}  // namespace

TEST_F(ScriptedSettingsTest, EverySettingRoundTrips) {
    // Never, ON and a7 are in mixed case on purpose: values are matched without regard to case,
    // while setting names are not.
    CliResult r = cli({"--set", "mail-directory=c:\\qvmail\\net", "editor=nano", "editor-options=-w",
                       "archive-program=zip", "archive-options=-m", "unarchive-program=unzip",
                       "unarchive-options=-n", "quote-string=| ", "quote-mode=Never", "preferred-bbs=FIRST",
                       "stop-snow=on", "use-bios=ON", "video-mode=customise", "colour.confirm-box.title=a7",
                       "colour.view-window.title=00"});
    ASSERT_EQ(r.status, 0) << r.err;
    // Set all the same: the programs may be installed later.
    EXPECT_EQ(r.out + r.err,
              "tavset: warning: editor: cannot find nano\n"
              "tavset: warning: archive-program: cannot find zip\n"
              "tavset: warning: unarchive-program: cannot find unzip\n");
    CliResult s = cli({"--show"});
    // The file line now names the settings file that the --set above created.
    EXPECT_EQ(s.out.substr(0, s.out.find("colour.")),
              "file: " + dir().settings_path() + "\n"
              "mail-directory: c:\\qvmail\\net\n"
              "editor: nano\n"
              "editor-options: -w\n"
              "archive-program: zip\n"
              "archive-options: -m\n"
              "unarchive-program: unzip\n"
              "unarchive-options: -n\n"
              "quote-string: | \n"
              "quote-mode: never\n"
              "preferred-bbs: FIRST\n"
              "stop-snow: on\n"
              "use-bios: on\n"
              "video-mode: customise\n");
    EXPECT_NE(s.out.find("colour.confirm-box.title: A7\n"), std::string::npos);
    EXPECT_NE(s.out.find("colour.view-window.title: 00\n"), std::string::npos);
    block = block_in(dir().settings_path());
    // Stored numbers need not start at 0: never is 1, always 2 and prompt 3.
    EXPECT_EQ(block.quote_mode, 1);
    EXPECT_EQ(block.stop_snow, 1);
    EXPECT_EQ(block.video_mode, 4);
    // Colours are indexed by group, then by slot.
    EXPECT_EQ(block.colours[common::ConfirmBox][common::Title], 0xA7);
    // An empty value empties the field; the last of two assignments wins.
    ASSERT_EQ(cli({"--set", "editor=", "quote-mode=always", "quote-mode=prompt"}).status, 0);
    EXPECT_EQ(shown("editor"), "");
    EXPECT_EQ(shown("quote-mode"), "prompt");
}

TEST_F(ScriptedSettingsTest, LongestValuesFitTheirFieldsWithTheRestKept) {
    std::string fifty(50, 'd');
    ASSERT_EQ(cli({"--set", "mail-directory=" + fifty, "preferred-bbs=ABCDEFGH"}).status, 0);
    block = block_in(dir().settings_path());
    // The length is given so that the terminator is compared too; building from the pointer alone
    // would stop before it. 50 characters and a zero use 51 of the field's 65 bytes.
    EXPECT_EQ(std::string(block.mail_directory, 51), fifty + '\0');
    // The 14 bytes after the terminator were zeros in the shipped block and stay so.
    EXPECT_EQ(std::string(block.mail_directory + 51, 14), std::string(14, '\0'));
    EXPECT_EQ(std::string(block.preferred_bbs, 9), std::string("ABCDEFGH") + '\0');
    // Eight characters and a zero fill all 9 bytes of the BBS field. stop_snow is the very next
    // byte, so a write one too long would show here.
    EXPECT_EQ(block.stop_snow, 0);

    // A shorter value ends at its terminator; the old text after it stays.
    ASSERT_EQ(cli({"--set", "mail-directory=short"}).status, 0);
    block = block_in(dir().settings_path());
    EXPECT_STREQ(block.mail_directory, "short");
    // "short" and its zero take bytes 0 to 5, which leaves the old characters 6 to 49, 44 of them.
    EXPECT_EQ(std::string(block.mail_directory + 6, 44), fifty.substr(6));
}

TEST_F(ScriptedSettingsTest, BadSettingsNameThemAndChangeNothing) {
    struct Case {
        std::vector<std::string> args;
        const char* error;
    };
    // The first case puts a good setting before a bad one: the whole command is refused, not just
    // the bad part. Names must match exactly, so Editor is unknown, and a colour takes two digits,
    // no fewer and no more. Delete (0x7F) counts as a control character like those below the
    // blank.
    const Case cases[] = {
        {{"--set", "editor=vi", "mail-directory=" + std::string(51, 'm')},
         "mail-directory: longer than 50 characters"},
        {{"--set", "preferred-bbs=NINECHARS"}, "preferred-bbs: longer than 8 characters"},
        {{"--set", "editor=vi\tx"}, "editor: control characters are not allowed"},
        {{"--set", "quote-string=\x1b[31m> "}, "quote-string: control characters are not allowed"},
        {{"--set", "mail-directory=c:\\mail\x7f"}, "mail-directory: control characters are not allowed"},
        {{"--set", "quote-mode=sometimes"}, "quote-mode: \"sometimes\" is not one of never, always, prompt"},
        {{"--set", "video-mode=color"}, "video-mode: \"color\" is not one of default, colour, monochrome, customise"},
        {{"--set", "use-bios=yes"}, "use-bios: \"yes\" is not one of off, on"},
        {{"--set", "colour.menu-bar.normal=4G"}, "colour.menu-bar.normal: \"4G\" is not two hex digits"},
        {{"--set", "colour.menu-bar.normal=4"}, "colour.menu-bar.normal: \"4\" is not two hex digits"},
        {{"--set", "colour.menu-bar.normal=04F"}, "colour.menu-bar.normal: \"04F\" is not two hex digits"},
        {{"--set", "colour.menu-bars.normal=4F"}, "unknown setting \"colour.menu-bars.normal\""},
        {{"--set", "Editor=vi"}, "unknown setting \"Editor\""},
        {{"--set", "editor"}, "editor: no value given"},
        {{"--set"}, "--set needs at least one NAME=VALUE"},
        {{"--show", "editor=vi"}, "--show takes no settings"},
        {{"--set", "editor=vi", "--show"}, "use either --show or --set"},
        {{"--sett", "editor=vi"}, "unknown option \"--sett\""},
        {{"--set", "editor=vi", "--file"}, "--file needs the path"},
    };
    const std::string before = read_file(path);
    for (const Case& c : cases) {
        CliResult r = cli(c.args);
        EXPECT_EQ(r.status, 2) << c.error;
        // rfind with position 0 can match only at the start, so this tests the prefix.
        EXPECT_EQ(r.err.rfind("tavset: ", 0), 0u) << r.err;
        EXPECT_NE(r.err.find(c.error), std::string::npos) << "wanted " << c.error << ", got " << r.err;
        // One line means one error is reported, with no program warning beside it.
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(read_file(path), before) << c.error;
    }
}

TEST_F(ScriptedSettingsTest, TextInTheTerminalsCharacterSetIsStoredInThePcs) {
    // In UTF-8 the quote mark is C2 BB and the accented e is C3 A9; in the PC's set they are the
    // single bytes AF and 82. The second case shows TAVRIN_CHARSET winning over the locale, and
    // the third that bytes pass unchanged in the C locale.
    struct Case {
        const char* lc_all;
        const char* charset;
        std::string typed;   // the quote string and the mail directory, as typed
        std::string stored;  // their bytes in the block
    } cases[] = {
        {"C.UTF-8", nullptr, "\xC2\xBB ~/Caf\xC3\xA9", "\xAF ~/Caf\x82"},
        {"C.UTF-8", "cp437", "\xAF ~/Caf\x82", "\xAF ~/Caf\x82"},
        {"C", nullptr, "\xAF ~/Caf\x82", "\xAF ~/Caf\x82"},
    };
    for (const Case& c : cases) {
        testing_support::EnvSetting lc("LC_ALL", c.lc_all);
        testing_support::EnvSetting charset("TAVRIN_CHARSET", c.charset);
        // The first blank divides the text and stays with the quote string, so the two stored
        // fields joined together give c.stored again.
        const std::string quote = c.typed.substr(0, c.typed.find(' ') + 1);
        const std::string mail = c.typed.substr(c.typed.find(' ') + 1);
        CliResult r = cli({"--set", "quote-string=" + quote, "mail-directory=" + mail});
        ASSERT_EQ(r.status, 0) << r.err;
        block = block_in(dir().settings_path());
        EXPECT_EQ(std::string(block.quote_string) + block.mail_directory, c.stored) << c.lc_all;
        // Showing converts back, so the output equals what was typed and not the stored bytes.
        EXPECT_EQ(shown("quote-string"), quote) << c.lc_all;
        EXPECT_EQ(shown("mail-directory"), mail) << c.lc_all;
    }

    // What the PC cannot show is refused, never stored as '?'; the picture of
    // a control byte is no character either.
    testing_support::EnvSetting lc("LC_ALL", "C.UTF-8");
    const std::string before = read_file(dir().settings_path());
    // Two Japanese characters, then the right arrow. The PC draws that arrow for byte 0x1A, but
    // storing 0x1A would put a control character into the setting.
    for (const std::string typed : {"~/\xE6\x97\xA5\xE6\x9C\xAC", "\xE2\x86\x92 "}) {
        CliResult r = cli({"--set", "mail-directory=" + typed});
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.err, "tavset: mail-directory: \"" + typed + "\" has characters the PC's code page does not have\n");
        EXPECT_EQ(read_file(dir().settings_path()), before);
    }
}

TEST_F(ScriptedSettingsTest, HelpListsEveryGroupAndSlot) {
    CliResult r = cli({"--help"});
    EXPECT_EQ(r.status, 0);
    // A new group or slot has to be added here by hand; the list is not taken from the program's
    // own tables.
    for (const char* word : {"background", "select-windows", "view-window", "menu-bar", "confirm-box", "help-window",
                             "normal", "highlighted", "border", "title", "selection-bar", "--file", "quote-mode"}) {
        EXPECT_NE(r.out.find(word), std::string::npos) << word;
    }
}

TEST_F(ScriptedSettingsTest, VersionAndHelpAsTheFirstArgumentExactly) {
    std::string before = read_file(path);
    // As the first argument --version ends the run, so the --set after it is not carried out. In
    // the same way --help never gets to complain about --bogus.
    CliResult v = cli({"--version", "--set", "editor=vi"});
    EXPECT_EQ(v.status, 0);
    EXPECT_EQ(v.out, "Tavset Version 1.0 (1990 May 29)\n");
    EXPECT_EQ(v.err, "");
    CliResult h = cli({"--help", "--bogus"});
    EXPECT_EQ(h.status, 0);
    EXPECT_EQ(h.out.rfind("Usage: tavset", 0), 0u) << h.out;
    EXPECT_EQ(read_file(path), before);
    // Elsewhere, or spelt otherwise, it is an unknown option.
    EXPECT_EQ(cli({"--show", "--version"}).status, 2);
    EXPECT_EQ(cli({"--Version"}).status, 2);
}

TEST_F(ScriptedSettingsTest, UnusualStoredValuesAreShownAsNumbers) {
    std::string bytes = read_file(path);
    // Patching the file gets round the checks of --set, which would refuse such values. Each
    // change keeps the length, so the later offsets still hold.
    bytes[123 + 530] = 0;   // quote mode
    bytes[123 + 542] = 9;   // video mode
    bytes[123 + 540] = 5;   // stop snow: any other byte is on
    // Nine letters fill the whole field, bytes 531 to 539, and the byte after them is the 5 just
    // stored for stop snow. Reading on to a zero would run into it.
    bytes.replace(123 + 531, 9, "ABCDEFGHI");  // a field without its terminator
    // The explicit length of 9 keeps the zero at the end of the literal. The escape and bell bytes
    // would set a terminal's title if printed as they are, so they come out as \x1B and \x07.
    bytes.replace(123 + 75, 9, std::string("vi\x1b]2;x\x07\0", 9));  // patched in: never sent raw
    testing_support::write_file(path, bytes);
    EXPECT_EQ(shown("editor"), "vi\\x1B]2;x\\x07");
    EXPECT_EQ(shown("preferred-bbs"), "ABCDEFGHI");
    EXPECT_EQ(shown("quote-mode"), "0");
    EXPECT_EQ(shown("video-mode"), "9");
    EXPECT_EQ(shown("stop-snow"), "on");
}

TEST_F(ScriptedSettingsTest, FieldsWithoutTerminatorEndAtTheirField) {
    // Eight 65-byte fields side by side, none with a terminator: each is
    // shown as its own letters and never runs on into the next.
    std::string bytes = read_file(path);
    const char* names[] = {"mail-directory",    "editor",           "editor-options", "archive-program",
                           "archive-options",   "unarchive-program", "unarchive-options", "quote-string"};
    // The fields start at offset 10 and are 65 bytes apart; the last covers 465 to 529, right
    // before the quote mode at 530. All 65 letters are shown, although --set takes at most 50.
    for (int i = 0; i < 8; ++i) bytes.replace(123 + 10 + 65 * i, 65, std::string(65, char('a' + i)));
    testing_support::write_file(path, bytes);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(shown(names[i]), std::string(65, char('a' + i))) << names[i];
}

TEST_F(ScriptedSettingsTest, AProgramThatIsFoundGetsNoWarning) {
    std::string bin = dir().path() + "/bin";
    ASSERT_EQ(mkdir(bin.c_str(), 0755), 0);
    testing_support::write_file(bin + "/myzip", "#!/bin/sh\n");
    ASSERT_EQ(chmod((bin + "/myzip").c_str(), 0755), 0);
    // PATH holds only this directory, so what else is installed on the machine cannot affect the
    // result.
    setenv("PATH", bin.c_str(), 1);
    // Only the first word of a command is looked up, so "myzip -w" is found. An empty program and
    // an options field bring no warning.
    CliResult r = cli({"--set", "archive-program=myzip", "editor=myzip -w", "unarchive-program=", "editor-options=x"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out + r.err, "");
    // A value with a directory in it is also checked. The missing file brings a warning, yet the
    // value is stored, as the last line shows.
    r = cli({"--set", "unarchive-program=" + bin + "/myunzip"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "tavset: warning: unarchive-program: cannot find " + bin + "/myunzip\n");
    EXPECT_EQ(shown("unarchive-program"), bin + "/myunzip");
}
