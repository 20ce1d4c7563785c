// Tavset's screens driven by scripted keys on a copy of the built reader:
// start-up, the Settings menu, the forms and their checks, quoting, the
// screen switches, the video mode and a colour slot, then --show reads the
// result.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>

#include "config/configuration_file.h"
#include "config/directory_settings.h"
#include "config/reader_executable.h"
#include "config/program_settings.h"
#include "config/tavset_state.h"
#include "platform/keys.h"
#include "platform/window_kit.h"
#include "reader/shell/program_run.h"
#include "tests/config/tavset_fixture.h"

using tavset_testing::TavsetTest;

namespace {

uint16_t key(char c) { return keys::key_of_char(uint8_t(c)); }

// The text of a row from a column, as long as the text it is compared with.
std::string text(const platform::Screen& s, int r, int c, const std::string& like) {
    return s.text_at(r, c, c + int(like.size()) - 1);
}

class TavsetScreensTest : public TavsetTest {
protected:
    // The screen as it was before each key was handed out.
    std::vector<platform::Screen> seen;
    std::vector<std::pair<int, int>> cursor_seen;

    void SetUp() override {
        term().set_before_key([this] {
            seen.push_back(session().screen());
            cursor_seen.emplace_back(kit::cursor_row(), kit::cursor_col());
        });
    }
    void keys(std::initializer_list<uint16_t> k) { term().queue_keys(k); }
    void type(const std::string& text) { term().queue_text(text); }
    void make_file(const std::string& name) { testing_support::write_file(dir().path() + "/" + name, "x"); }
    void make_dir(const std::string& name) { ASSERT_EQ(mkdir((dir().path() + "/" + name).c_str(), 0755), 0); }
    // A program that does nothing and succeeds.
    void make_program(const std::string& name) {
        std::string path = dir().path() + "/" + name;
        testing_support::write_file(path, "#!/bin/sh\nexit 0\n");
        ASSERT_EQ(chmod(path.c_str(), 0755), 0);
    }
    bool is_dir(const std::string& name) {
        struct stat st;
        return stat((dir().path() + "/" + name).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
    }
    // The last screen on which the text appeared in that row.
    const platform::Screen* screen_with(int row, const std::string& text) {
        for (auto it = seen.rbegin(); it != seen.rend(); ++it) {
            if (it->row_text(row).find(text) != std::string::npos) return &*it;
        }
        return nullptr;
    }
};

}  // namespace

TEST_F(TavsetScreensTest, StartsWithTitleAndReportsMissingReader) {
    session().screen().fill(0, 0, 24, 79, ' ', 0x07);
    keys({keys::None, keys::Esc});
    EXPECT_EQ(run_menus(), 0);
    const std::string missing = "Cannot find tavrin in the current directory or along PATH";
    const platform::Screen* s = screen_with(3, missing);
    ASSERT_NE(s, nullptr) << session().screen().dump();
    EXPECT_EQ(s->row_text(0).substr(0, 32), "Tavset Version 1.0 (1990 May 29)");
    EXPECT_EQ(s->at(0, 0).attr, 0x1E);
    EXPECT_EQ(s->at(10, 40).attr, 0x1F);
    EXPECT_EQ(s->row_text(3).substr(0, missing.size() + 3), "\xB3 " + missing + " ");
    EXPECT_EQ(s->at(3, 2).attr, 0x4E);
    EXPECT_EQ(s->at(2, 0).attr, 0x4F);
    // The end clears the screen in the attribute found under the cursor at the start.
    EXPECT_EQ(session().row(0), std::string(80, ' '));
    EXPECT_EQ(session().attr(0, 0), 0x07);
    EXPECT_TRUE(session().screen().cursor_visible());
}

TEST_F(TavsetScreensTest, MonochromeColoursForAnMArgument) {
    copy_reader();
    keys({keys::Esc});
    run_menus(true);
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen[0].at(0, 0).attr, 0x0F);
    EXPECT_EQ(seen[0].at(12, 2).attr, 0x07);
    // The Settings menu: bar on "Screen" in the bar colour, hot keys highlighted.
    EXPECT_EQ(text(seen[0], 8, 35, "Screen       "), "Screen       ");
    EXPECT_EQ(seen[0].at(8, 35).attr, 0x70);
    EXPECT_EQ(seen[0].at(8, 47).attr, 0x70);
    EXPECT_EQ(seen[0].at(8, 48).attr, 0x07);
    EXPECT_EQ(text(seen[0], 9, 35, "Video mode"), "Video mode");
    EXPECT_EQ(seen[0].at(9, 35).attr, 0x0F);
    EXPECT_EQ(seen[0].at(9, 36).attr, 0x07);
    EXPECT_EQ(text(seen[0], 14, 35, "Save and exit"), "Save and exit");
    EXPECT_EQ(seen[0].at(14, 35).attr, 0x07);
}

TEST_F(TavsetScreensTest, EscAtTheMenuRewritesTheSameBytes) {
    std::string path = copy_reader();
    std::string before = testing_support::read_file(path);
    keys({keys::Esc});
    run_menus();
    EXPECT_EQ(testing_support::read_file(path), before);
    const platform::Screen* s = screen_with(24, "Reading");
    EXPECT_EQ(s, nullptr) << "the status line is cleared once the block is read";
}

TEST_F(TavsetScreensTest, RoundTripThroughEveryEditor) {
    copy_reader();
    make_dir("mail");
    make_dir("bin");
    for (const char* p : {"bin/myedit", "bin/zip", "bin/unzip"}) make_program(p);
    setenv("PATH", (dir().path() + "/bin").c_str(), 1);

    keys({key('d')});
    type("mail\rFIRST\r");
    keys({key('p')});
    type("myedit\r-x\rzip\r-m\runzip\r-n\r");
    keys({key('q')});
    type("| \r");
    keys({key('p')});                       // Prompt
    keys({key('v'), key('y'), keys::Enter, keys::Enter});
    keys({key('s'), key('c')});             // Colour ...
    keys({key('s'), keys::End, keys::Enter});  // ... then Customise
    keys({key('m'), key('n'), keys::Right, keys::Down, keys::Enter, keys::Esc, keys::Esc});
    keys({keys::End, keys::Enter});         // Save and exit
    ASSERT_EQ(run_menus(), 0);

    EXPECT_EQ(shown("mail-directory"), "mail");
    EXPECT_EQ(shown("preferred-bbs"), "FIRST");
    EXPECT_EQ(shown("editor"), "myedit");
    EXPECT_EQ(shown("editor-options"), "-x");
    EXPECT_EQ(shown("archive-program"), "zip");
    EXPECT_EQ(shown("archive-options"), "-m");
    EXPECT_EQ(shown("unarchive-program"), "unzip");
    EXPECT_EQ(shown("unarchive-options"), "-n");
    EXPECT_EQ(shown("quote-string"), "| ");
    EXPECT_EQ(shown("quote-mode"), "prompt");
    EXPECT_EQ(shown("use-bios"), "on");
    EXPECT_EQ(shown("stop-snow"), "off");
    EXPECT_EQ(shown("video-mode"), "customise");
    EXPECT_EQ(shown("colour.menu-bar.normal"), "3C");  // 2B, one right, one down
    EXPECT_EQ(shown("colour.menu-bar.highlighted"), "2E");
}

TEST_F(TavsetScreensTest, FileNameFieldsTakeSlashes) {
    copy_reader();
    make_dir("mail");
    make_dir("mail/first");
    make_dir("bin");
    make_program("bin/zip");
    const std::string zip = dir().path() + "/bin/zip";
    // A value stored with slashes, as --set writes it, is left with Enter.
    ASSERT_EQ(cli({"--set", "mail-directory=" + dir().path() + "/mail"}).status, 0);
    keys({key('d'), keys::Enter, keys::Enter});
    keys({key('p')});
    type("bin/zip\r\r./bin/zip\r\r" + zip + "\r\r");
    keys({key('d')});
    type("mail/first\r\r");
    keys({keys::Esc});
    ASSERT_EQ(run_menus(), 0);
    EXPECT_EQ(term().pending(), 0u);
    EXPECT_EQ(shown("mail-directory"), "mail/first");
    EXPECT_EQ(shown("editor"), "bin/zip");
    EXPECT_EQ(shown("archive-program"), "./bin/zip");
    EXPECT_EQ(shown("unarchive-program"), zip);
}

TEST_F(TavsetScreensTest, EscInAFormGivesEveryFieldBack) {
    std::string path = copy_reader();
    make_dir("mail");
    make_dir("bin");
    make_program("bin/myedit");
    setenv("PATH", (dir().path() + "/bin").c_str(), 1);
    keys({key('d')});
    type("mail\tXYZ");
    keys({keys::Esc});
    keys({key('p')});
    type("myedit\t-o\tzip");
    keys({keys::Esc, keys::Esc});
    run_menus();
    common::ConfigurationBlock b = block_in(path);
    EXPECT_STREQ(b.mail_directory, "c:qvmail");
    EXPECT_STREQ(b.preferred_bbs, "");
    EXPECT_STREQ(b.editor, "");
    EXPECT_STREQ(b.editor_options, "");
    EXPECT_STREQ(b.archive_program, "pkzip");
    EXPECT_STREQ(b.archive_options, "/m");
    // The form showed what was typed before Esc.
    EXPECT_NE(screen_with(8, "myedit"), nullptr);
}

TEST_F(TavsetScreensTest, DirectoryCheckCreatesEveryMissingLevel) {
    keys({key('y'), key('x')});
    EXPECT_EQ(tavset::check_directory("one\\two/three   "), 0);
    EXPECT_TRUE(is_dir("one/two/three"));
    const platform::Screen& s = seen.back();  // at "Hit a key"
    for (auto [row, line] : {std::pair<int, std::string>{13, " Create directory \"one\\two/three\" ? Y "},
                             {14, " Creating \"one\"  "},
                             {15, " Creating \"one\\two\"  "},
                             {16, " Creating \"one\\two/three\"  "},
                             {17, " Hit a key to continue ...  "}}) {
        EXPECT_EQ(text(s, row, 9, line), line);
    }
    EXPECT_EQ(s.at(14, 10).attr, 0x1E);
    EXPECT_EQ(s.at(12, 8).attr, 0x1F);
    EXPECT_EQ(session().text(13, 10, 6), "      ") << "the question window is closed";

    struct Case {
        uint16_t answer;
        int result;
        bool created;
    } cases[] = {{key('n'), 1, false}, {keys::Esc, 1, false}, {keys::Enter, 0, true}, {key('Y'), 0, true}};
    int n = 0;
    for (const Case& c : cases) {
        std::string name = "fresh" + std::to_string(n++);
        keys({key('q'), c.answer});  // q is no answer and is passed over
        if (c.created) keys({key(' ')});
        EXPECT_EQ(tavset::check_directory(name.c_str()), c.result) << name;
        EXPECT_EQ(is_dir(name), c.created) << name;
    }
    EXPECT_EQ(term().pending(), 0u);
}

TEST_F(TavsetScreensTest, DirectoryCheckStopsAtAFileInThePath) {
    make_dir("top");
    make_file("top/file");
    keys({key('y'), key(' ')});
    EXPECT_EQ(tavset::check_directory("top\\file\\below"), 9);  // the separator after "file"
    EXPECT_FALSE(is_dir("top/file/below"));
    EXPECT_EQ(term().bells(), 1);
    const std::string line = " Non-directory in path \"top\\file\" ";
    EXPECT_EQ(text(seen.back(), 14, 9, line), line);

    keys({keys::None, key(' ')});
    EXPECT_EQ(tavset::check_directory("top\\file"), 1);
    EXPECT_NE(screen_with(3, "Not a directory"), nullptr);
    EXPECT_EQ(tavset::check_directory("top"), 0);
    // An empty field leaves the reader in its start directory: nothing to ask.
    EXPECT_EQ(tavset::check_directory("     "), 0);
    // A leading blank is part of the name: " top" is not "top".
    keys({key('n')});
    EXPECT_EQ(tavset::check_directory(" top"), 1);
    EXPECT_EQ(term().pending(), 0u);
}

TEST_F(TavsetScreensTest, BlanksInADirectoryPathArePartOfIt) {
    testing_support::EnvSetting home("HOME", dir().path().c_str());
    make_dir("qv");
    keys({key('y'), key(' ')});
    EXPECT_EQ(tavset::check_directory("~/qv mail/x   "), 0);
    EXPECT_TRUE(is_dir("qv mail/x"));
    EXPECT_FALSE(is_dir("qv/x"));
    const platform::Screen& s = seen.back();  // at "Hit a key"
    for (auto [row, line] : {std::pair<int, std::string>{13, " Create directory \"~/qv mail/x\" ? Y "},
                             {14, " Creating \"~/qv mail\"  "},
                             {15, " Creating \"~/qv mail/x\"  "}}) {
        EXPECT_EQ(text(s, row, 9, line), line);
    }
    // Found as it is typed, blanks and all.
    EXPECT_EQ(tavset::check_directory("~/qv mail"), 0);
    EXPECT_EQ(term().pending(), 0u);
}

TEST_F(TavsetScreensTest, RefusedDirectoryPutsTheCursorOnTheSeparator) {
    copy_reader();
    make_dir("top");
    make_file("top/file");
    keys({key('d')});
    type("top\\file\\x\r");
    keys({key('y'), key(' ')});
    keys({keys::Esc, keys::Esc});  // the refused form is abandoned
    run_menus();
    // Field at inner column 21 of the window from column 2: column 24; "top\file" is 8 long.
    EXPECT_EQ(cursor_seen[cursor_seen.size() - 2], std::make_pair(11, 24 + 8));
    EXPECT_EQ(shown("mail-directory"), "c:qvmail");
}

// What Tavset accepts is exactly what the reader can run: both ask the same lookup.
TEST_F(TavsetScreensTest, ProgramCheckAndReaderRunAgree) {
    make_dir("bin");
    make_program("bin/tool");
    make_program("bin/edit.com");
    make_program("bin/q.bat");
    make_file("bin/plain");
    make_program("here");
    std::string dos_bin = "c:" + dir().path() + "/bin";
    for (char& c : dos_bin) {
        if (c == '/') c = '\\';
    }
    // The current directory on the PATH three ways: none of them counts.
    setenv("PATH", ("/nonexistent:.::bin:" + dir().path() + "/bin").c_str(), 1);
    testing_support::EnvSetting home("HOME", dir().path().c_str());
    struct Case {
        std::string name;
        bool found;
    } cases[] = {
        {"tool", true},
        {"TOOL", false},             // only the exact name
        {"plain", false},            // no execute bit
        {"edit", true},              // .com added to a name without extension
        {"edit.com", true},
        {"q", false},                // only .com and .exe are added
        {"q.bat", true},
        {"here", false},             // a bare name is never run from the current directory
        {"./here", true},            // but a named directory is used
        {"bin/tool", true},
        {"BIN/tool", true},          // the directory part is a DOS path, matched case-blind
        {"bin/TOOL", false},
        {dos_bin + "\\tool", true},
        {"~/bin/tool", true},        // from the home directory, as a shell has it
        {"bin", false},              // a directory is no program
        {"no-such-program", false},
    };
    for (const Case& c : cases) {
        if (!c.found) keys({keys::None, key(' ')});
        EXPECT_EQ(tavset::check_program((c.name + "   ").c_str()), c.found ? 0 : 1) << c.name;
        int status = tavrin::run_program(c.name.c_str(), {c.name}, false, nullptr);
        EXPECT_EQ(status, c.found ? 0 : -1) << c.name;
    }
    EXPECT_NE(screen_with(3, "Cannot find program"), nullptr);
    EXPECT_EQ(tavset::check_program("tool -w file"), 0) << "only the program part is looked up";
    keys({keys::None, key(' ')});
    EXPECT_EQ(tavset::check_program("   "), 1);
    EXPECT_EQ(term().pending(), 0u);
}

TEST_F(TavsetScreensTest, RefusedReaderFilesAreReportedAndNotWritten) {
    const std::string block = tavset_testing::shipped_block_bytes();
    const std::string path = dir().path() + "/tavrin";
    struct Case {
        std::string bytes;
        bool read_only;
        std::string message;
    } cases[] = {
        {"head" + tavset_testing::block_bytes_of_version("101") + "tail", false,
         "Cannot find the reader's settings in " + path},
        {"head" + block, true, "Cannot open " + path + " for updating"},
        {"head" + block.substr(0, 300), false, "The reader's settings in " + path + " are incomplete"},
        {tavset_testing::block_bytes_of_version("101"), false, path + " is not a settings file of this version"},
    };
    for (const Case& c : cases) {
        make_reader("tavrin", c.bytes);
        chmod(path.c_str(), c.read_only ? 0444 : 0644);
        seen.clear();
        keys({keys::None, keys::Enter});
        EXPECT_EQ(run_menus(false, path), 0);
        EXPECT_NE(screen_with(3, c.message), nullptr) << c.message;
        EXPECT_EQ(testing_support::read_file(path), c.bytes) << c.message;
        EXPECT_EQ(term().pending(), 0u) << "no Settings menu after " << c.message;
        chmod(path.c_str(), 0644);
    }
}

TEST_F(TavsetScreensTest, FailedWriteBackIsReported) {
    std::string path = copy_reader();
    tavset::TavsetState& t = tavset::tavset();
    ASSERT_EQ(tavset::open_reader_executable("", t.reader, tavset::Access::ReadOnly), tavset::ReaderFileError::None);
    ASSERT_EQ(tavset::read_settings(t.reader, t.block), tavset::ReaderFileError::None);
    // A stream that cannot be written stands for a disk that fails the write.
    keys({keys::None, keys::Enter});
    tavset::save_configuration();
    EXPECT_NE(screen_with(3, "Cannot save changes to " + t.reader.path + " "), nullptr);
    EXPECT_EQ(screen_with(24, "Saving"), nullptr) << "the status line is cleared before the pop-up";
}
