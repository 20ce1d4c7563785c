// A program setting that names nothing runnable is said to be so before
// anything is asked, written or started.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/keys.h"
#include "reader/mail/index_builder.h"
#include "reader/mail/unpack_mail.h"
#include "reader/replies/packing.h"
#include "reader/replies/writing.h"
#include "reader/shell/configuration.h"
#include "reader/shell/reader.h"
#include "tests/support/box_watch.h"
#include "tests/support/mail_builder.h"
#include "tests/support/reader_fixture.h"

using namespace tavrin;
using namespace testing_support;

namespace {

using Texts = std::vector<std::string>;

// Runs the reader's commands with programs that cannot be found and checks two things after each:
// the exact list of Error boxes, and the exact list of files in the test directory.
class MissingProgramTest : public ReaderTest {
protected:
    // Its hook queues Enter when an Error box waits with no key pending, so a test that queues no
    // keys still gets past the box.
    BoxWatch boxes{term(), session().screen()};

    // Writes a packet with one message from Second User to First User, opens it and makes its area
    // current. A failing ASSERT here returns from this helper only, not from the test that called
    // it.
    void open_mail() {
        MailBuilder mail;
        mail.add({"General", 17, "Second User", "First User", "Meeting", {"Hello there."}});
        write_file(dir().path() + "/19900315.qvm", mail.text());
        ASSERT_TRUE(open_mail_file("19900315.qvm"));
        reader().reading.current_area = &reader().mail.index.areas[0];
    }
    // Sorted because directory_iterator gives its entries in no fixed order, and the tests compare
    // whole lists.
    std::vector<std::string> files() const {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(dir().path()))
            names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
};

}  // namespace

TEST_F(MissingProgramTest, ReplyNamesTheEditorBeforeTheForm) {
    open_mail();
    // `named` is the program expected in the box. With an empty setting VISUAL decides: "nosuch
    // -w" gives its first word, and quotes keep the blank in "/no where/ed".
    struct Case { const char* setting; const char* visual; const char* named; };
    const Case cases[] = {
        {"nosuchedit", nullptr, "nosuchedit"},
        {"", "nosuch -w", "nosuch"},
        {"", "'/no where/ed' +1", "/no where/ed"},
    };
    AreaRecord& a = reader().mail.index.areas[0];
    for (const Case& c : cases) {
        std::strcpy(config().editor, c.setting);
        EnvSetting visual("VISUAL", c.visual);
        // Drops the box of the case before, so that the comparison below proves exactly one box
        // for this one.
        boxes.clear();
        // No key is queued: the form must not be shown.
        reply_to_message(a, a.messages[0]);
        EXPECT_EQ(boxes.errors(), Texts{std::string("Cannot find ") + c.named + ": check the settings (tavset)"})
            << c.setting << c.visual;
        EXPECT_FALSE(a.messages[0].flags & kReplied);
        EXPECT_EQ(add_new_message(a), 0);
        EXPECT_EQ(files(), Texts{"19900315.qvm"});
    }
}

TEST_F(MissingProgramTest, PackNamesTheArchiverAndKeepsTheReplies) {
    open_mail();
    write_file(dir().path() + "/20ef6600._01", "   Area: General\r\n\r\nYes.\r\n");
    std::strcpy(config().archive_program, "zipp");
    pack_replies();
    EXPECT_EQ(boxes.errors(), Texts{"Cannot find zipp: check the settings (tavset)"});
    // The outer parentheses keep the macro from splitting its arguments at the comma inside the
    // braces.
    EXPECT_EQ(files(), (Texts{"19900315.qvm", "20ef6600._01"}));
}

TEST_F(MissingProgramTest, UnpackNamesTheUnarchiverAndLeavesNoWorkDirectory) {
    std::strcpy(config().unarchive_program, "unzipp");
    for (const char* packet : {"fastmail.zip", "VERT.QWK", "VERT.TH1"}) {
        // files() returns a finished list, so removing entries does not disturb the loop. Each
        // packet then starts in an empty directory.
        for (const std::string& n : files()) std::filesystem::remove_all(dir().path() + "/" + n);
        write_file(dir().path() + "/" + packet, "packet");
        boxes.clear();
        EXPECT_EQ(unpack_mail(), nullptr) << packet;
        EXPECT_EQ(boxes.errors(), Texts{"Cannot find unzipp: check the settings (tavset)"}) << packet;
        EXPECT_EQ(files(), Texts{packet});
    }
}
