/*
 * Runs real programs through dos::run_program and checks their arguments, exit status and effect
 * on the terminal, then the search for programs along PATH and the choice of a command
 * interpreter. The programs are mostly small shell scripts written into a TempDir and started as
 * ./name, so that directory has to be the working directory while a test runs. A script reports
 * through its exit status or by writing argv.out there. ScriptSession supplies the terminal that
 * is handed over for each run, and EnvSetting the variables that the searches read.
 */
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/dos.h"
#include "platform/keys.h"
#include "tests/support/script_session.h"

using testing_support::EnvSetting;
using testing_support::ScriptSession;
using testing_support::TempDir;

namespace {

// The execute bits are set in a separate step, as a newly written file normally has none and could
// not be started.
void write_script(const TempDir& dir, const std::string& name, const std::string& body) {
    dir.write(name, "#!/bin/sh\n" + body + "\n");
    chmod((dir.path() + "/" + name).c_str(), 0755);
}

// Records each argument it receives on a line of its own, in brackets.
void write_recorder(const TempDir& dir, const std::string& name) {
    write_script(dir, name, "for a in \"$@\"; do printf '[%s]\\n' \"$a\"; done > argv.out");
}

}  // namespace

TEST(RunProgram, ArgumentsArriveAsBuiltAndRunNothingElse) {
    ScriptSession session;
    TempDir dir;
    write_recorder(dir, "rec.sh");
    // Each argument holds something a shell would split, expand, drop or run. A touch that did run
    // would leave its injected file behind, and the empty string must still arrive as an argument,
    // recorded as [].
    const std::vector<std::string> args = {
        "with blank", "quote\"d", "it's", "$(touch injected1)", "a;touch injected2",
        "`touch injected3`", "*", "", "|touch injected4", "&& touch injected5", "-o -q",
    };
    std::vector<std::string> argv{"./rec.sh"};
    argv.insert(argv.end(), args.begin(), args.end());

    EXPECT_EQ(dos::run_program(argv), 0);

    std::string expected;
    for (const std::string& a : args) expected += "[" + a + "]\n";
    EXPECT_EQ(dir.read("argv.out"), expected);
    for (const char* f : {"injected1", "injected2", "injected3", "injected4", "injected5"}) {
        EXPECT_FALSE(dir.exists(f)) << f;
    }
}

TEST(RunProgram, AScriptWithoutAHashBangLineRunsThroughTheShell) {
    ScriptSession session;
    TempDir dir;
    // The kernel will not execute a text file without a #! line. Run through the shell, the script
    // must still get "one word" unsplit and the $(...) as plain text.
    dir.write("plain.sh", "printf '[%s]\\n' \"$@\" > argv.out\nexit 3\n");
    chmod((dir.path() + "/plain.sh").c_str(), 0755);
    EXPECT_EQ(dos::run_program({"./plain.sh", "one word", "$(touch injected)"}), 3);
    EXPECT_EQ(dir.read("argv.out"), "[one word]\n[$(touch injected)]\n");
    EXPECT_FALSE(dir.exists("injected"));
}

TEST(RunProgram, ExitStatusIsPassedBack) {
    ScriptSession session;
    TempDir dir;
    struct Case { const char* body; int status; };
    const Case cases[] = {
        {"exit 0", 0},
        {"exit 3", 3},
        // the program's own 127 is not mistaken for a failed start
        {"exit 127", 127},
        {"exit 255", 255},
        // a killed program is a failure, distinct from "cannot be started"
        {"kill -KILL $$", 128 + SIGKILL},
    };
    // A program ended by a signal gives 128 plus the signal number, as shells report it: 128 + 9 =
    // 137 for SIGKILL.
    for (const Case& c : cases) {
        write_script(dir, "prog.sh", c.body);
        EXPECT_EQ(dos::run_program({"./prog.sh"}), c.status) << c.body;
    }
}

TEST(RunProgram, ProgramsThatCannotBeStartedGiveMinusOne) {
    ScriptSession session;
    TempDir dir;
    dir.write("plain.txt", "not a program");
    mkdir("adir", 0755);
    // A missing file, one without execute permission, a directory and an empty name all give -1,
    // which no exit status from 0 to 255 can equal.
    const std::vector<std::string> names = {"no-such-program-xyz", "./plain.txt", "./adir", "./missing.sh", ""};
    for (const std::string& name : names) EXPECT_EQ(dos::run_program({name, "arg"}), -1) << name;
    EXPECT_EQ(dos::run_program({}), -1);
}

TEST(RunProgram, TerminalIsHandedBackAroundTheRun) {
    ScriptSession session;
    TempDir dir;
    write_script(dir, "ok.sh", "exit 0");
    EXPECT_EQ(dos::run_program({"./ok.sh"}), 0);
    EXPECT_EQ(session.term().hand_backs(), 1);
    EXPECT_EQ(session.term().pause_lines(), "");

    // The pause text makes the call wait for a key, so one is queued first; pending() at 0 shows
    // that it was taken.
    session.term().queue_key(keys::Space);
    EXPECT_EQ(dos::run_program({"./missing.sh"}, "Hit any key to continue ..."), -1);
    // A failed start hands the terminal back too, so the count goes from 1 to 2.
    EXPECT_EQ(session.term().hand_backs(), 2);
    EXPECT_EQ(session.term().pause_lines(), "Hit any key to continue ...\n");
    EXPECT_EQ(session.term().pending(), 0u);
}

TEST(RunProgram, ProgramNamedDosStyleByItsExactName) {
    ScriptSession session;
    TempDir dir;
    write_recorder(dir, "Rec.sh");
    std::string dos_dir = "c:" + dir.path();
    // Makes a DOS path of the real one: /tmp/x becomes c:\tmp\x.
    for (char& c : dos_dir) {
        if (c == '/') c = '\\';
    }
    EXPECT_EQ(dos::run_program({dos_dir + "\\Rec.sh", "x"}), 0);
    EXPECT_EQ(dir.read("argv.out"), "[x]\n");
    // The file name has to match in case, so REC.SH does not find Rec.sh.
    EXPECT_EQ(dos::run_program({dos_dir + "\\REC.SH", "y"}), -1);
}

TEST(RunProgram, NameWithoutExtensionAlsoTriesComAndExe) {
    ScriptSession session;
    TempDir dir;
    mkdir("bin", 0755);
    write_recorder(dir, "bin/edit.com");
    write_recorder(dir, "bin/arc.exe");
    EnvSetting path("PATH", (dir.path() + "/bin:" + (getenv("PATH") ? getenv("PATH") : "")).c_str());
    EXPECT_EQ(dos::run_program({"edit", "one"}), 0);
    EXPECT_EQ(dir.read("argv.out"), "[one]\n");
    EXPECT_EQ(dos::run_program({"arc", "two"}), 0);
    EXPECT_EQ(dir.read("argv.out"), "[two]\n");
    // A name that already has an extension is not tried with another one, so edit.com does not
    // answer for edit.txt.
    EXPECT_EQ(dos::run_program({"edit.txt"}), -1);
}

TEST(RunProgram, OpenFilesStayWithTheReader) {
    ScriptSession session;
    TempDir dir;
    dos::FilePtr mail = dos::open_file("mail.qvm", "w");
    ASSERT_NE(mail, nullptr);
    std::string fd = std::to_string(fileno(mail->stream()));
    // The word after the sh -c command text becomes $0, here the descriptor number of the open
    // mail file. Status 0 means that the shell has no such descriptor, so the file was not
    // inherited.
    EXPECT_EQ(dos::run_program({"/bin/sh", "-c", "test ! -e /proc/self/fd/$0", fd}), 0);
}

TEST(RunProgram, InterruptAtTheTerminalIsForTheProgram) {
    ScriptSession session;
    TempDir dir;
    struct sigaction before {};
    sigaction(SIGINT, nullptr, &before);
    // The keyboard's SIGINT reaches the whole foreground group; the reader must outlive it.
    write_script(dir, "intr.sh", "kill -INT $PPID; exit 4");
    // The script sends SIGINT to its parent, whose default action would be to die. Getting 4 back
    // shows that the run outlived the signal, and the comparison below that the former handler is
    // in force again.
    EXPECT_EQ(dos::run_program({"./intr.sh"}), 4);
    struct sigaction after {};
    sigaction(SIGINT, nullptr, &after);
    EXPECT_EQ(after.sa_handler, before.sa_handler);
}

TEST(ProgramOnPath, FoundAsNamedOrAlongThePath) {
    TempDir dir;
    mkdir("bin", 0755);
    write_script(dir, "bin/tool", "exit 0");
    dir.write("bin/data", "x");
    EnvSetting path("PATH", (dir.path() + "/bin:/usr/bin:/bin").c_str());
    struct Case { const char* name; bool found; };
    // A plain name is looked for along PATH, one with a slash or backslash from the current
    // directory, so ./tool is not found in bin. The directory part may differ in case (BIN\tool)
    // but the last name may not (bin/TOOL). A file without execute permission (data) or a
    // directory (bin) does not count.
    const Case cases[] = {
        {"tool", true}, {"sh", true}, {"bin/tool", true}, {"BIN\\tool", true}, {"./bin/tool", true}, {"bin/TOOL", false},
        {"data", false}, {"bin", false}, {"no-such-program-xyz", false}, {"", false}, {"./tool", false},
    };
    for (const Case& c : cases) EXPECT_EQ(dos::program_on_path(c.name), c.found) << c.name;
}

TEST(CommandInterpreter, ComspecThenCommandComThenShell) {
    TempDir dir;
    mkdir("dosbin", 0755);
    write_script(dir, "dosbin/command.com", "exit 0");
    const std::string with_command_com = dir.path() + "/dosbin:/usr/bin:/bin";
    struct Case { const char* comspec; bool command_com_on_path; const char* shell; const char* expected; };
    // COMSPEC comes first and is returned as it stands, then command.com if PATH has it, then
    // SHELL, then /bin/sh. An empty variable counts as a missing one.
    const Case cases[] = {
        {"c:\\dos\\command.com", true, "/bin/bash", "c:\\dos\\command.com"},
        {nullptr, true, "/bin/bash", "command.com"},
        {"", true, "/bin/bash", "command.com"},
        {nullptr, false, "/bin/bash", "/bin/bash"},
        {nullptr, false, nullptr, "/bin/sh"},
        {nullptr, false, "", "/bin/sh"},
    };
    for (const Case& c : cases) {
        EnvSetting comspec("COMSPEC", c.comspec);
        // The short PATH must hold no command.com, or the last three cases would stop there and
        // never reach SHELL.
        EnvSetting path("PATH", c.command_com_on_path ? with_command_com.c_str() : "/usr/bin:/bin");
        EnvSetting shell("SHELL", c.shell);
        EXPECT_EQ(dos::command_interpreter(), c.expected) << c.expected;
    }
}
