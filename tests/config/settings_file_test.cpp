// The user's settings file from Tavset's side: where it is, which file is
// edited, how a new one is made, and damaged ones refused and left alone.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstring>

#include "common/settings_file.h"
#include "platform/keys.h"
#include "tests/config/tavset_fixture.h"

using tavset_testing::CliResult;
using tavset_testing::TavsetTest;
using testing_support::EnvSetting;
using testing_support::read_file;

namespace {

// Runs Tavset on a temporary directory holding a reader's file and, in some cases, a separate
// settings file, then checks which of the two changed. Most cases take the reader's bytes before a
// run and compare them afterwards, while the settings file is decoded with block_in to see which
// values it holds. Changes go in through the command line or through queued menu keys, and both
// must choose the same file. The first case stands apart: it calls the path lookup directly under
// different environments.
const std::string kHead = std::string("\x7F" "ELF fake reader head", 21) + std::string(300, 'x');

class SettingsFileTest : public TavsetTest {
protected:
    std::string user() const { return dir().settings_path(); }
    // Without a newline find gives npos, so the whole output is returned.
    std::string first_line(const CliResult& r) const { return r.out.substr(0, r.out.find('\n')); }
    // A reader with a mail directory of its own, which nobody may write.
    std::string installed_reader() {
        std::string path = make_reader("tavrin", kHead + tavset_testing::shipped_block_bytes() + "tail");
        // The value has to be stored while the file is still writable, so this comes before the
        // chmod. Checks here are EXPECT because the ASSERT macros return without a value and do
        // not compile in a function that returns a string.
        EXPECT_EQ(cli({"--file", path, "--set", "mail-directory=/srv/mail"}).status, 0);
        EXPECT_EQ(chmod(path.c_str(), 0555), 0);
        return path;
    }
};

}  // namespace

// An empty variable of its own counts as unset, a trailing slash is not doubled ("/cfg/" gives
// "/cfg/tavrin/tavrin.cfg"), and with nothing set the path is empty.
TEST(UserSettingsPath, OwnVariableThenXdgThenHome) {
    struct Case {
        const char* own;
        const char* xdg;
        const char* home;
        const char* path;
    } cases[] = {
        {"/x/my.cfg", "/cfg", "/home/ann", "/x/my.cfg"},
        {"", "/cfg", "/home/ann", "/cfg/tavrin/tavrin.cfg"},
        {nullptr, "/cfg/", "/home/ann", "/cfg/tavrin/tavrin.cfg"},
        {nullptr, "relative", "/home/ann", "/home/ann/.config/tavrin/tavrin.cfg"},  // XDG says: ignore it
        {nullptr, nullptr, "/home/ann/", "/home/ann/.config/tavrin/tavrin.cfg"},
        {nullptr, nullptr, nullptr, ""},
    };
    for (const Case& c : cases) {
        EnvSetting own("TAVRIN_CONFIG", c.own);
        EnvSetting xdg("XDG_CONFIG_HOME", c.xdg);
        EnvSetting home("HOME", c.home);
        EXPECT_EQ(common::user_settings_path(), c.path) << c.path;
    }
}

TEST_F(SettingsFileTest, AWritableReaderIsLeftAloneAndTheSettingsFileMadeFromItsBlock) {
    // An install under the user's own prefix: the reader may be written, but
    // the next install would replace it.
    std::string path = copy_reader();
    // Naming the reader with --file changes the reader itself. This gives its block a value that
    // differs from the shipped one, so a settings file made from it can be recognised.
    ASSERT_EQ(cli({"--file", path, "--set", "mail-directory=/srv/mail"}).status, 0);
    // Taken after the --file edit, which is meant to change the reader; only later writes count as
    // damage.
    const std::string before = read_file(path);
    EXPECT_EQ(first_line(cli({"--show"})), "file: " + path);
    ASSERT_EQ(cli({"--set", "editor=vi"}).status, 0);
    EXPECT_EQ(read_file(path), before);
    common::ConfigurationBlock b = block_in(user());
    EXPECT_STREQ(b.editor, "vi");
    EXPECT_STREQ(b.mail_directory, "/srv/mail");
    EXPECT_EQ(first_line(cli({"--show"})), "file: " + user());
    // The menus too.
    term().queue_keys({keys::key_of_char('v'), keys::key_of_char('y'), keys::Enter, keys::Enter, keys::Esc});
    ASSERT_EQ(run_menus(), 0);
    EXPECT_EQ(read_file(path), before);
    EXPECT_EQ(block_in(user()).use_bios, 1);
}

TEST_F(SettingsFileTest, AReaderThatCannotBeWrittenGivesANewSettingsFileFromItsBlock) {
    std::string reader = installed_reader();
    std::string before = read_file(reader);
    // Showing writes nothing.
    EXPECT_EQ(first_line(cli({"--show"})), "file: " + reader);
    // Not even the directory may appear after a mere --show.
    EXPECT_FALSE(dir().exists("user-settings"));

    CliResult r = cli({"--set", "editor=vi"});
    ASSERT_EQ(r.status, 0) << r.err;
    std::string made = read_file(user());
    // The settings file is the bare block, with none of the reader's bytes around it.
    ASSERT_EQ(made.size(), 573u);
    common::ConfigurationBlock b = block_in(user());
    EXPECT_STREQ(b.editor, "vi");
    EXPECT_STREQ(b.mail_directory, "/srv/mail") << "made from the reader's block";
    // The explicit length keeps the terminating NUL in the comparison; without it the string would
    // end after nine characters.
    EXPECT_EQ(made.substr(0, 10), std::string("######100\0", 10));
    EXPECT_EQ(read_file(reader), before);
    // No temporary file may remain beside the finished one.
    EXPECT_FALSE(dir().exists("user-settings/tavrin.cfg.tmp"));

    // From now on the settings file is the one read and changed.
    EXPECT_EQ(first_line(cli({"--show"})), "file: " + user());
    ASSERT_EQ(cli({"--set", "editor=nano"}).status, 0);
    EXPECT_STREQ(block_in(user()).editor, "nano");
    EXPECT_EQ(read_file(reader), before);
}

TEST_F(SettingsFileTest, AnExistingSettingsFileWinsOverAWritableReader) {
    std::string reader = copy_reader();
    std::string before = read_file(reader);
    ASSERT_EQ(mkdir((dir().path() + "/user-settings").c_str(), 0755), 0);
    testing_support::write_file(user(), tavset_testing::shipped_block_bytes());
    // The blank after the colon belongs to the value and must survive.
    ASSERT_EQ(cli({"--set", "quote-string=: "}).status, 0);
    EXPECT_STREQ(block_in(user()).quote_string, ": ");
    EXPECT_EQ(read_file(user()).size(), 573u);
    EXPECT_EQ(read_file(reader), before);
    // --file still names either kind of file.
    ASSERT_EQ(cli({"--file", reader, "--set", "editor=vi"}).status, 0);
    EXPECT_STREQ(block_in(reader).editor, "vi");
    ASSERT_EQ(cli({"--file", user(), "--set", "editor=ed"}).status, 0);
    EXPECT_STREQ(block_in(user()).editor, "ed");
}

TEST_F(SettingsFileTest, ADamagedSettingsFileIsRefusedAndLeftAsItWas) {
    // A sound reader is at hand, so the errors below also show that Tavset does not fall back on
    // it when the settings file is bad.
    copy_reader();
    const std::string block = tavset_testing::shipped_block_bytes();
    const std::string wrong = user() + " is not a settings file of this version";
    // The signature must stand at the very start: in "a reader's file" it comes after the 321
    // bytes of kHead and is refused. A good signature with only 300 of 573 bytes is "incomplete",
    // while an empty file or another version is the wrong kind of file.
    struct Case {
        const char* what;
        std::string bytes;
        std::string set_message;
        std::string show_message;
    } cases[] = {
        {"short", block.substr(0, 300), "The reader's settings in " + user() + " are incomplete",
         "The reader's settings in " + user() + " are incomplete"},
        {"another version", tavset_testing::block_bytes_of_version("101"), wrong, wrong},
        {"one byte longer", block + "x", wrong, wrong},
        {"a reader's file", kHead + block, wrong, wrong},
        {"empty", "", wrong, wrong},
        {"a directory", "", "Cannot open " + user() + " for updating", "Cannot read " + user()},
    };
    ASSERT_EQ(mkdir((dir().path() + "/user-settings").c_str(), 0755), 0);
    for (const Case& c : cases) {
        // The text in what also selects this case, so the two strings must stay equal.
        bool directory = std::strcmp(c.what, "a directory") == 0;
        if (directory) {
            // The previous case left a regular file under this name, and mkdir would fail on it.
            std::remove(user().c_str());
            ASSERT_EQ(mkdir(user().c_str(), 0755), 0);
        } else {
            testing_support::write_file(user(), c.bytes);
        }
        CliResult set = cli({"--set", "editor=vi"});
        CliResult show = cli({"--show"});
        EXPECT_EQ(set.status, 2) << c.what;
        EXPECT_EQ(set.err, "tavset: " + c.set_message + "\n") << c.what;
        EXPECT_EQ(show.status, 2) << c.what;
        EXPECT_EQ(show.err, "tavset: " + c.show_message + "\n") << c.what;
        EXPECT_EQ(show.out, "") << c.what;
        if (!directory) {
            // Compared after both runs, so neither --set nor --show may have touched the bytes.
            EXPECT_EQ(read_file(user()), c.bytes) << c.what;
        }
    }
}

TEST_F(SettingsFileTest, ASettingsFileThatCannotBeMadeIsReportedAndLeavesNothing) {
    std::string reader = installed_reader();
    std::string before = read_file(reader);
    // Where its directory should go there is a file.
    testing_support::write_file(dir().path() + "/user-settings", "in the way");
    CliResult r = cli({"--set", "editor=vi"});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "tavset: Cannot create the settings file " + user() + "\n");
    // The obstacle must be neither replaced nor removed to make room for the directory.
    EXPECT_EQ(read_file(dir().path() + "/user-settings"), "in the way");
    EXPECT_EQ(read_file(reader), before);
}

TEST_F(SettingsFileTest, TheMenusEditANewSettingsFileForAnInstalledReader) {
    std::string reader = installed_reader();
    std::string before = read_file(reader);
    term().queue_keys({keys::key_of_char('v'), keys::key_of_char('y'), keys::Enter, keys::Enter, keys::Esc});
    ASSERT_EQ(run_menus(), 0);
    // A key left over would mean the menus ended early, before the whole script was used.
    EXPECT_EQ(term().pending(), 0u);
    EXPECT_EQ(read_file(reader), before);
    common::ConfigurationBlock b = block_in(user());
    EXPECT_EQ(b.use_bios, 1);
    // Comes from the reader's block; the shipped one has "c:qvmail" here.
    EXPECT_STREQ(b.mail_directory, "/srv/mail");
}
