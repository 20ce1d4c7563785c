#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/dos.h"
#include "platform/keys.h"
#include "platform/memory_budget.h"
#include "platform/window_kit.h"
#include "reader/mail/mail_files.h"
#include "reader/shell/reader.h"
#include "tests/support/box_watch.h"
#include "tests/support/reader_fixture.h"

using namespace tavrin;

namespace {

// The Mail Files window, rows 2 to 12, columns 18 to 33, framed: the
// heading on screen row 3 and the names from row 4, columns 19 to 32.
constexpr int kNameRow = 4;
constexpr int kLeft = 19;


class MailFilesTest : public testing_support::ReaderTest {
protected:
    // Answers each Error box (it throws away the keys queued before it) and keeps its text.
    testing_support::BoxWatch boxes{term(), session().screen()};

    // collect_mail_files leaves its table for choose_mail_file to free.
    ~MailFilesTest() override {
        platform::budget_free(reader().mail.mail_names);
        reader().mail.mail_names = nullptr;
    }

    void files(std::initializer_list<const char*> names) {
        for (const char* n : names) dir().write(n, "x");
    }
    std::vector<std::string> collected() {
        std::vector<std::string> out;
        for (int32_t i = 0; i < reader().mail.mail_name_count; ++i) out.push_back(reader().mail.mail_names[i]);
        return out;
    }
    std::string row(int i) { return session().text(kNameRow + i, kLeft, 14); }
    uint8_t row_attr(int i) { return session().attr(kNameRow + i, kLeft); }
};

}  // namespace

TEST_F(MailFilesTest, CollectedInByteOrder) {
    files({"19900315.QVM", "19900315.QV1", "19900301.QVM", "notes.txt", "fastmail.zip", "a.qv"});
    dos::make_directory("dir.qvm");
    EXPECT_EQ(collect_mail_files(), 4);
    EXPECT_EQ(collected(), (std::vector<std::string>{"19900301.QVM", "19900315.QV1", "19900315.QVM", "a.qv"}));
}

TEST_F(MailFilesTest, ChoosingShowsTheWindowAndRemembersTheName) {
    files({"19900315.QVM", "19900315.QV1", "19900301.QVM"});
    boxes.watch = [&] {
        if (term().keys_read() != 0) return;
        EXPECT_EQ(session().text(3, kLeft, 14), "  Mail Files  ");
        EXPECT_EQ(row(0), " 19900301.QVM ");
        EXPECT_EQ(row_attr(0), 0x6E);
        EXPECT_EQ(row(2), " 19900315.QVM ");
        EXPECT_EQ(row_attr(2), 0x1B);
        EXPECT_EQ(session().ch(2, 18), 0xD5);
    };
    keys({keys::Down, keys::Enter});
    EXPECT_STREQ(choose_mail_file(), "19900315.QV1");
    EXPECT_TRUE(kit::window_hidden(reader().shell.mail_files.handle));
    EXPECT_EQ(reader().mail.mail_names, nullptr);

    // The next time the same file is highlighted; Esc still remembers the move.
    boxes.watch = [&] {
        if (term().keys_read() == 2) {
            EXPECT_EQ(row_attr(1), 0x6E);
        }
    };
    keys({keys::Down, keys::Esc});
    EXPECT_EQ(choose_mail_file(), nullptr);
    EXPECT_STREQ(reader().mail.last_mail_file, "19900315.QVM");

    // A remembered name that is gone: the first file.
    std::remove((dir().path() + "/19900315.QVM").c_str());
    boxes.watch = nullptr;
    keys({keys::Enter});
    EXPECT_STREQ(choose_mail_file(), "19900301.QVM");
}

TEST_F(MailFilesTest, NoMailFiles) {
    files({"fastmail.zip"});
    EXPECT_EQ(choose_mail_file(), nullptr);
    EXPECT_EQ(boxes.errors(), (std::vector<std::string>{"No QV mail files found"}));
    EXPECT_TRUE(reader().shell.mail_files.handle == nullptr || kit::window_hidden(reader().shell.mail_files.handle));
    EXPECT_EQ(reader().mail.last_mail_file[0], 0);
}

TEST_F(MailFilesTest, MoreNamesThanRowsScroll) {
    for (int i = 0; i < 12; ++i) dir().write("1990030" + std::to_string(i % 10) + (i < 10 ? ".qvm" : ".qv1"), "x");
    boxes.watch = [&] {
        if (term().keys_read() != 1) return;
        EXPECT_EQ(row(0), " 19900302.qvm ");
        EXPECT_EQ(row(7), " 19900309.qvm ");
        EXPECT_EQ(row_attr(7), 0x6E);
        EXPECT_EQ(session().ch(kNameRow + 7, 33), 0x1F);  // the scroll mark: more names than rows
    };
    keys({keys::End, keys::Enter});
    EXPECT_STREQ(choose_mail_file(), "19900309.qvm");
}

TEST_F(MailFilesTest, ShortOfMemoryOffersTheNamesStoredSoFar) {
    for (int i = 0; i < 7; ++i) dir().write("1990030" + std::to_string(i) + ".qvm", "x");
    // Room for one step of five names, not for the second.
    platform::set_budget_limit(platform::budget_in_use() + 5 * 14 + 10);
    EXPECT_EQ(collect_mail_files(), 5);
    EXPECT_EQ(boxes.errors(), (std::vector<std::string>{"Too many mail files"}));
}
