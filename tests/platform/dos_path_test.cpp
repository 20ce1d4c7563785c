/*
 * Checks how DOS paths are carried over to a case-sensitive POSIX file system, and how the file
 * services behave on top of that. to_posix changes only the text: drive, backslashes and a leading
 * tilde. resolve goes on to the disk and gives each component the spelling it has there. The other
 * tests call the services with a TempDir as the current directory, and use its own read and exists
 * to see which exact name was touched.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "platform/dos.h"
#include "tests/support/script_session.h"

using testing_support::TempDir;

TEST(DosPaths, ConvertToPosix) {
    struct Case { const char* dos; const char* posix; };
    // Only a letter before the colon is a drive, so "1:x" stays whole. A drive alone means its
    // current directory and becomes ".", while an empty path stays empty. A separator at the end
    // is kept.
    const Case cases[] = {
        {"c:\\qvmail\\first", "/qvmail/first"},
        {"c:qvmail", "qvmail"},
        {"D:\\x", "/x"},
        {"c:\\", "/"},
        {"\\", "/"},
        {"c:", "."},
        {"qvmail\\first\\", "qvmail/first/"},
        {"a/b\\c", "a/b/c"},
        {"fastrply.hdr", "fastrply.hdr"},
        {"", ""},
        {"1:x", "1:x"},
    };
    for (const Case& c : cases) EXPECT_EQ(dos::to_posix(c.dos), c.posix) << c.dos;
}

TEST(DosPaths, ALeadingTildeIsTheHomeDirectory) {
    testing_support::EnvSetting home("HOME", "/home/ann");
    struct Case { const char* dos; const char* posix; };
    // The tilde counts only when it is the whole first component, after the drive if there is one.
    const Case cases[] = {
        {"~/mail/box.txt", "/home/ann/mail/box.txt"},
        {"~\\mail\\box.txt", "/home/ann/mail/box.txt"},
        {"c:~/box.txt", "/home/ann/box.txt"},
        {"~", "/home/ann"},
        {"~ann/box.txt", "~ann/box.txt"},  // no other user's home
        {"mail/~/box.txt", "mail/~/box.txt"},
        {"~box.txt", "~box.txt"},
    };
    for (const Case& c : cases) EXPECT_EQ(dos::to_posix(c.dos), c.posix) << c.dos;
    // A HOME that is not an absolute path is not used, and the tilde stays in the path as an
    // ordinary character.
    testing_support::EnvSetting relative("HOME", "relative");
    EXPECT_EQ(dos::to_posix("~/box.txt"), "~/box.txt");
}

TEST(DosPaths, ResolveMatchesEachComponentIgnoringCase) {
    TempDir dir;
    mkdir("QVMail", 0777);
    mkdir("QVMail/First", 0777);
    dir.write("QVMail/First/MAILBOX.TXT", "x");
    // These two names differ only in case, so the test needs a file system that keeps them apart.
    dir.write("Exact.txt", "1");
    dir.write("EXACT.TXT", "2");
    struct Case { const char* asked; const char* found; };
    // The "." and ".." components and a slash at the end pass through unchanged. For "exact.txt"
    // neither file is an exact match, and the one expected is the first in byte order.
    const Case cases[] = {
        {"qvmail/first/mailbox.txt", "QVMail/First/MAILBOX.TXT"},
        {"QVMAIL/FIRST", "QVMail/First"},
        {"qvmail/first/", "QVMail/First/"},
        {"./qvmail/../qvmail/first", "./QVMail/../QVMail/First"},
        // exact name first, even when another spelling exists too
        {"Exact.txt", "Exact.txt"},
        {"exact.txt", "EXACT.TXT"},
        // what does not exist keeps the spelling a create will use
        {"qvmail/first/NewFile.Txt", "QVMail/First/NewFile.Txt"},
        {"qvmail/Second/Deeper", "QVMail/Second/Deeper"},
    };
    for (const Case& c : cases) EXPECT_EQ(dos::resolve(c.asked), c.found) << c.asked;
    EXPECT_EQ(dos::resolve(dir.path() + "/QVMAIL/first"), dir.path() + "/QVMail/First");
}

TEST(DosPaths, FileServicesIgnoreCase) {
    TempDir dir;
    mkdir("Sub", 0777);
    dir.write("Sub/Data.Bin", "12345");
    EXPECT_TRUE(dos::exists("SUB\\DATA.BIN"));
    EXPECT_TRUE(dos::exists("c:sub\\data.bin"));
    EXPECT_TRUE(dos::is_directory("sub"));
    EXPECT_FALSE(dos::is_directory("sub\\data.bin"));
    EXPECT_EQ(dos::file_size("sub\\DATA.bin"), 5);
    // A directory has no size here: it gives -1 just as a missing file does, so the size alone
    // cannot tell the two apart.
    EXPECT_EQ(dos::file_size("sub"), -1);
    EXPECT_EQ(dos::file_size("missing"), -1);
    EXPECT_TRUE(dos::remove_file("SUB\\data.BIN"));
    EXPECT_FALSE(dir.exists("Sub/Data.Bin"));
    EXPECT_FALSE(dos::remove_file("sub\\data.bin"));
}

TEST(DosPaths, CurrentDirectoryShownDosStyle) {
    TempDir dir;
    std::string expected = dir.path();
    for (char& c : expected) {
        if (c == '/') c = '\\';
    }
    EXPECT_EQ(dos::current_directory(), "c:" + expected);
    // This form has neither the drive nor the leading backslash, hence the substr(1). At the root
    // nothing is left of it, as checked below.
    EXPECT_EQ(dos::current_directory_of_drive(), expected.substr(1));
    EXPECT_EQ(dos::current_drive(), 'c');

    ASSERT_TRUE(dos::make_directory("Board1"));
    // POSIX would allow both spellings side by side. The layer must refuse the second, since no
    // later lookup that ignores case could tell them apart.
    EXPECT_FALSE(dos::make_directory("BOARD1"));
    ASSERT_TRUE(dos::change_directory("board1"));
    // The directory is shown as it is spelled on the disk, not as it was asked for.
    EXPECT_EQ(dos::current_directory(), "c:" + expected + "\\Board1");
    ASSERT_TRUE(dos::change_directory("c:\\"));
    EXPECT_EQ(dos::current_directory(), "c:\\");
    EXPECT_EQ(dos::current_directory_of_drive(), "");
    // A failed change must leave the current directory where it was.
    EXPECT_FALSE(dos::change_directory("c:\\no\\such\\dir"));
    EXPECT_EQ(dos::current_directory(), "c:\\");
}

TEST(DosPaths, RenameNeverReplaces) {
    struct Case { const char* existing; const char* target; };
    // POSIX rename silently replaces an existing target of the same name and would put a
    // differently spelled one beside it. Both must fail here, so the target is looked up ignoring
    // case first.
    const Case cases[] = {
        {"19900315.qvm", "19900315.qvm"},
        {"19900315.QVM", "19900315.qvm"},
        {"19900315.qvm", "19900315.QvM"},
    };
    for (const Case& c : cases) {
        TempDir dir;
        dir.write("MAIL0001.TXT", "new mail");
        dir.write(c.existing, "old mail");
        EXPECT_FALSE(dos::rename_file("MAIL0001.TXT", c.target)) << c.existing << " <- " << c.target;
        // The two files hold different texts, so reading both back shows that neither was moved or
        // overwritten.
        EXPECT_EQ(dir.read(c.existing), "old mail") << c.existing;
        EXPECT_EQ(dir.read("MAIL0001.TXT"), "new mail") << c.existing;
    }
}

TEST(DosPaths, RenameKeepsTheNewNameAsWritten) {
    TempDir dir;
    mkdir("Board", 0777);
    dir.write("mail0001.txt", "mail");
    // The source and the target's directory are found ignoring case, but the last component of the
    // target is taken as written.
    EXPECT_TRUE(dos::rename_file("MAIL0001.TXT", "board\\19900315.qvm"));
    EXPECT_EQ(dir.read("Board/19900315.qvm"), "mail");
    EXPECT_FALSE(dir.exists("mail0001.txt"));
    EXPECT_FALSE(dos::rename_file("MAIL0001.TXT", "other.txt"));
}

TEST(DosPaths, NamesDosRefusesCannotBeUsed) {
    const char* refused[] = {"<error>", "a>b", "a|b", "a\"b", "a*b", "a?b", "tab\there", "bell\a"};
    for (const char* name : refused) {
        TempDir dir;
        EXPECT_TRUE(dos::has_bad_name_chars(name)) << name;
        // Mode "w" would create the file, so a null result here shows that the name is refused and
        // not merely missing.
        EXPECT_EQ(dos::open_file(name, "w"), nullptr) << name;
        EXPECT_EQ(dos::open_file(name, "r"), nullptr) << name;
        // The name exists on Linux but stays out of reach, as on DOS.
        testing_support::write_file(name, "x");
        EXPECT_FALSE(dos::exists(name)) << name;
        EXPECT_EQ(dos::open_file(name, "rb"), nullptr) << name;
        EXPECT_FALSE(dos::remove_file(name)) << name;
        EXPECT_FALSE(dos::rename_file(name, "good.txt")) << name;
        // A good source makes the bad target the only reason for the next rename to fail.
        dir.write("plain.txt", "y");
        EXPECT_FALSE(dos::rename_file("plain.txt", name)) << name;
        EXPECT_EQ(dir.read(name), "x") << name;
        EXPECT_EQ(dir.read("plain.txt"), "y") << name;
        // The added letter gives a name that is not taken yet, so an existing file cannot be the
        // reason for the failure.
        EXPECT_FALSE(dos::make_directory(std::string(name) + "d")) << name;
    }
    // The drive's colon and the separators are allowed, as the check is given whole paths. So are
    // 0x7F and the bytes above it.
    for (const char* name : {"c:\\qvmail\\mailbox.txt", "fastmail.zip", "20ef6600._01", "20ef6600.@&$", "\x7f\x80\xff"}) {
        EXPECT_FALSE(dos::has_bad_name_chars(name)) << name;
    }
    // Control characters are refused at the start, at the end and as the whole name.
    for (const char* name : {"\x1fx", "x\x01", "\r", "a b\n"})
        EXPECT_TRUE(dos::has_bad_name_chars(name)) << name;
    // A zero byte inside a name ends it early on POSIX: refused too.
    EXPECT_TRUE(dos::has_bad_name_chars(std::string("mail\0.txt", 9)));
}

// Depth first, everything inside; a link inside goes as a link, its target
// stays; a file or a link given itself is removed as one.
TEST(DosPaths, RemoveTreeTakesAllInsideAndNoLinksTarget) {
    TempDir dir;
    std::filesystem::create_directories(dir.path() + "/Work/sub/deeper");
    std::filesystem::create_directories(dir.path() + "/outside");
    dir.write("outside/keep.txt", "keep");
    dir.write("Work/CONTROL.DAT", "c");
    dir.write("Work/sub/deeper/MESSAGES.DAT", "m");
    // A removal that followed this link would empty the outside directory and take keep.txt with
    // it.
    ASSERT_EQ(symlink((dir.path() + "/outside").c_str(), (dir.path() + "/Work/sub/link").c_str()), 0);
    EXPECT_TRUE(dos::remove_tree("work"));
    EXPECT_FALSE(dir.exists("Work"));
    EXPECT_EQ(dir.read("outside/keep.txt"), "keep");

    ASSERT_EQ(symlink((dir.path() + "/outside").c_str(), (dir.path() + "/alias").c_str()), 0);
    // Here the link itself is the argument: it goes, and the directory it points to stays with its
    // contents.
    EXPECT_TRUE(dos::remove_tree("alias"));
    EXPECT_TRUE(dir.exists("outside/keep.txt"));
    EXPECT_TRUE(dos::remove_tree("outside\\keep.txt"));
    EXPECT_FALSE(dir.exists("outside/keep.txt"));
    // Nothing of that name exists, and this counts as a failure, not as a removal already done.
    EXPECT_FALSE(dos::remove_tree("nothing"));
}
