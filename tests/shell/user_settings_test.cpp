// The reader's start with a user settings file: a whole one replaces the
// built-in block, anything else is named once and changes nothing.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "common/configuration_block.h"
#include "reader/shell/configuration.h"
#include "reader/shell/user_settings.h"
#include "tests/support/script_session.h"

using testing_support::read_file;
using testing_support::TempDir;

namespace {

// The object's raw bytes, so a comparison covers the whole block, including what follows the
// terminators of its text fields.
std::string block_bytes(const common::ConfigurationBlock& b) {
    return std::string(reinterpret_cast<const char*>(&b), sizeof b);
}

// What use_user_settings wrote to its error stream.
std::string use_settings() {
    std::FILE* err = std::tmpfile();
    tavrin::use_user_settings(err);
    // The stream was just written to, so it must be repositioned before it can be read.
    std::rewind(err);
    std::string text;
    // `c` is an int so that a byte 0xFF stays distinct from EOF.
    for (int c; (c = std::fgetc(err)) != EOF;) text += char(c);
    std::fclose(err);
    return text;
}

class UserSettingsTest : public ::testing::Test {
protected:
    // `dir` is already built when this body runs. TempDir only names a settings path below
    // user-settings, so that directory must be made here before a test can write the file.
    UserSettingsTest() { mkdir((dir.path() + "/user-settings").c_str(), 0755); }
    // The configuration outlives the test object, so a block loaded by one test must not reach the
    // next.
    ~UserSettingsTest() override { tavrin::restore_shipped_configuration(); }
    TempDir dir;
};

}  // namespace

TEST_F(UserSettingsTest, AWholeFileReplacesTheBuiltInBlock) {
    common::ConfigurationBlock b = common::shipped_block();
    std::strcpy(b.mail_directory, "/srv/mail");
    std::strcpy(b.editor, "vi");
    b.video_mode = common::VideoMonochrome;
    testing_support::write_file(dir.settings_path(), block_bytes(b));
    EXPECT_EQ(use_settings(), "");
    EXPECT_EQ(block_bytes(tavrin::config()), block_bytes(b));
}

TEST_F(UserSettingsTest, NoFileKeepsTheBuiltInBlockWithoutAWord) {
    EXPECT_EQ(use_settings(), "");
    EXPECT_EQ(block_bytes(tavrin::config()), block_bytes(common::shipped_block()));
}

TEST_F(UserSettingsTest, AnythingButAWholeBlockIsNamedAndIgnored) {
    common::ConfigurationBlock changed = common::shipped_block();
    std::strcpy(changed.editor, "vi");
    const std::string whole = block_bytes(changed);
    std::string other_version = whole;
    // Same length, with just the three bytes at offsets 6 to 8 changed, so the size cannot be the
    // reason for refusal.
    other_version.replace(6, 3, "101");
    struct Case {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"short", whole.substr(0, 572)},
        {"longer", whole + "\n"},
        {"another version", other_version},
        {"signature not at the start", "x" + whole.substr(0, 572)},
        {"empty", ""},
    };
    const std::string message =
        "tavrin: " + dir.settings_path() + " is not a settings file; using the built-in settings\n";
    for (const Case& c : cases) {
        testing_support::write_file(dir.settings_path(), c.bytes);
        EXPECT_EQ(use_settings(), message) << c.what;
        // The test bytes are cut from a block whose editor is "vi", so a block taken in despite
        // the message would show here.
        EXPECT_STREQ(tavrin::config().editor, "") << c.what;
        EXPECT_EQ(read_file(dir.settings_path()), c.bytes) << c.what;
    }
    // The last case left a regular file under this name, and mkdir would fail while it exists.
    std::remove(dir.settings_path().c_str());
    ASSERT_EQ(mkdir(dir.settings_path().c_str(), 0755), 0);
    EXPECT_EQ(use_settings(), message) << "a directory";
    EXPECT_EQ(block_bytes(tavrin::config()), block_bytes(common::shipped_block()));
}
