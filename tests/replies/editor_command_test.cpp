// The editor: the Editor setting with its options, else $VISUAL, else
// $EDITOR, which are shell command lines.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/keys.h"
#include "reader/mail/index_builder.h"
#include "reader/replies/editor_command.h"
#include "reader/replies/writing.h"
#include "reader/shell/configuration.h"
#include "reader/shell/reader.h"
#include "tests/support/box_watch.h"
#include "tests/support/mail_builder.h"
#include "tests/support/reader_fixture.h"

using namespace tavrin;
using namespace testing_support;

namespace {

// Sets or unsets an environment variable for one test and puts it back.
class EnvValue {
public:
    // The old value is copied before the change, as setenv may invalidate the pointer from getenv.
    // The name is kept only as a pointer and must outlive the object, as a literal does.
    EnvValue(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old, had_ = true;
        value ? setenv(name, value, 1) : unsetenv(name);
    }
    ~EnvValue() { had_ ? setenv(name_, old_.c_str(), 1) : unsetenv(name_); }

private:
    const char* name_;
    std::string old_;
    // Tells a variable that was unset from one that was empty, so that each is put back as it was.
    bool had_ = false;
};

using Words = std::vector<std::string>;

}  // namespace

TEST_F(ReaderTest, EditorComesFromTheSettingThenVisualThenEditor) {
    struct Case {
        const char* setting;
        const char* options;
        const char* visual;   // nullptr: unset
        const char* editor;
        Words expected;
    };
    // The shell takes the word after its command line as $0, so words appended behind it arrive in
    // "$@": with "emacs -nw" and a file x, it runs emacs -nw x.
    auto sh = [](const std::string& line) { return Words{"/bin/sh", "-c", line + " \"$@\"", line}; };
    // The options go with the setting alone: the second row has "-n", but the command from VISUAL
    // lacks it. A VISUAL of blanks is passed over for EDITOR, and with no editor at all the
    // command is empty.
    const Case cases[] = {
        {"vi", "-n", "emacs", "nano", {"vi", "-n"}},
        {"", "-n", "emacs -nw", "nano", sh("emacs -nw")},
        {"", "", "  code   --wait  ", nullptr, sh("  code   --wait  ")},
        {"", "", "", "nano -w", sh("nano -w")},
        {"", "", "   ", "nano", sh("nano")},
        {"", "", nullptr, "nano", sh("nano")},
        {"", "", nullptr, nullptr, {}},
        {"", "", "", "", {}},
    };
    for (const Case& c : cases) {
        std::strcpy(config().editor, c.setting);
        std::strcpy(config().editor_options, c.options);
        // Both last for one round of the loop, so each case starts from the variables as the test
        // found them.
        EnvValue visual("VISUAL", c.visual), editor("EDITOR", c.editor);
        EXPECT_EQ(editor_command(), c.expected) << c.setting << "|" << (c.visual ? c.visual : "-") << "|"
                                                << (c.editor ? c.editor : "-");
    }
}

TEST_F(ReaderTest, ReplyRunsTheEditorOfTheEnvironmentAndRefusesWithoutAny) {
    MailBuilder mail;
    mail.add({"General", 17, "Second User", "First User", "Meeting", {"Hello there."}});
    write_file(dir().path() + "/19900315.qvm", mail.text());
    ASSERT_TRUE(open_mail_file("19900315.qvm"));
    AreaRecord& area = reader().mail.index.areas[0];
    reader().reading.current_area = &area;
    std::string log = dir().path() + "/argv.log";
    // The blank in the program's name makes the quotes in EDITOR necessary. The script appends to
    // its last argument, which is where the reply file's name is expected.
    std::string program = make_recording_program(dir().path(), "my editor", log,
                                                 "for f; do last=$f; done; echo typed >> \"$last\"");
    config().editor[0] = 0;
    {
        // Quoted as a shell takes it: a path with a blank, an option with one.
        EnvValue visual("VISUAL", nullptr), editor("EDITOR", ("'" + program + "' -q  \"+1 x\"").c_str());
        keys({keys::Enter, keys::Enter});
        reply_to_message(area, area.messages[0]);
        // The shell has removed the quotes: the path is one word, "+1 x" is another, and the reply
        // file comes last.
        EXPECT_EQ(read_lines(log), (Words{program, "-q", "+1 x", "20ef6600._01"}));
        EXPECT_TRUE(area.messages[0].flags & kReplied);
    }
    BoxWatch boxes{term(), session().screen()};
    EnvValue visual("VISUAL", nullptr), editor("EDITOR", nullptr);
    reply_to_message(area, area.messages[0]);
    EXPECT_EQ(boxes.errors(), Words{"No editor selected. Run TAVSET"});
}
