// The board's conferences without a message in the packet: empty areas the
// area list shows with C, where Add writes, and + and - mark to be joined
// or dropped at the next Pack.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "platform/keys.h"
#include "reader/mail/area_list.h"
#include "reader/mail/index_builder.h"
#include "reader/reading/message_list.h"
#include "reader/shell/configuration.h"
#include "reader/shell/reader.h"
#include "tests/reading/reading_fixture.h"
#include "tests/support/box_watch.h"
#include "tests/support/mail_builder.h"

using namespace tavrin;
using namespace reading_test;

namespace {

// Board VERT: messages in General only; its door takes joins, not drops.
std::map<std::string, std::string> qwk_files() {
    std::string mail = mail_text({{"General", 1, "Ann", "All", "Hello", {"One."}}});
    std::string companion =
        "Tavrin QWK companion 1\r\nId VERT\r\nConferences 3\r\n1 General\r\n2 Other\r\n5 Empty Talk\r\nNumbers 1\r\n1\r\n"
        "Door 1 0 QMAIL\r\n";
    return {{kMailName, "FASTMAIL QWK VERT" + mail.substr(8)}, {"19900315.qcm", companion}};
}

class OfferedConferencesTest : public ReadingTest {
protected:
    testing_support::BoxWatch boxes{term(), session().screen()};
    SelectionList& areas() { return *show_area_list(); }
    std::string area_row(int r) { return session().text(8 + r - 1, 2, 71); }
};

}  // namespace

TEST_F(OfferedConferencesTest, ShownWithCMarkedWithPlusAndWrittenInWithAdd) {
    open_mail({}, qwk_files());
    ASSERT_EQ(reader().mail.index.area_count, 3);
    EXPECT_EQ(area(1).offered, 1);
    EXPECT_EQ(area(2).message_count, 0);
    SelectionList& list = areas();
    EXPECT_EQ(list.count, 1);
    toggle_all_conferences(list);
    EXPECT_EQ(list.count, 3);
    EXPECT_EQ(area_row(1).substr(0, 9), " \x04General");
    EXPECT_EQ(area_row(3).substr(0, 12), "  Empty Talk");

    // The door takes no drop: nothing marked, nothing written.
    select_item(list, 2);
    mark_conference(list, -1);
    EXPECT_EQ(boxes.errors(), std::vector<std::string>{"This board takes no message to join or drop a conference"});
    EXPECT_FALSE(dos::exists("19900315.qjm"));
    mark_conference(list, 1);
    EXPECT_EQ(area_row(3).substr(0, 12), "+ Empty Talk");
    EXPECT_EQ(mail_dir_file("19900315.qjm"), "+ 5\r\n");
    // Again: the mark goes, and with the last one the file.
    mark_conference(list, 1);
    EXPECT_EQ(area(2).join_mark, 0);
    EXPECT_FALSE(dos::exists("19900315.qjm"));
    mark_conference(list, 1);

    // A new message in the conference without messages.
    std::string editor = testing_support::make_recording_program(
        dir().path(), "editor", dir().path() + "/argv.log", "for f; do last=$f; done; printf 'Hi.\\r\\n' >> \"$last\";");
    std::strcpy(config().editor, editor.c_str());
    keys({key('a'), keys::Enter});
    type("First post\r\r");
    run_list({keys::Esc}, 2);
    ASSERT_EQ(area(2).list_length, 1);
    EXPECT_NE(mail_dir_file("20ef6600.@01").find("   Area: Empty Talk\r\n"), std::string::npos);

    // Opened again, the marks and the empty areas come back.
    reset_reader();
    ASSERT_TRUE(open_mail_file(kMailName));
    EXPECT_EQ(area(2).join_mark, 1);
    EXPECT_EQ(area(2).list_length, 1);
}

TEST_F(OfferedConferencesTest, PersonalMailIsNoConferenceToMark) {
    std::map<std::string, std::string> files = qwk_files();
    std::string mail = mail_text({{"General", 1, "Ann", "First User", "Hello", {"One."}}});
    files[kMailName] = "FASTMAIL QWK VERT" + mail.substr(8);
    open_mail({}, files);
    SelectionList& list = areas();
    ASSERT_EQ(area_at_row(0), kPersonalRow);
    select_item(list, 0);
    mark_conference(list, 1);
    EXPECT_EQ(boxes.errors(),
              std::vector<std::string>{"Personal mail is not a conference: + and - mark a conference of the board"});
    EXPECT_EQ(area(0).join_mark, 0);
    EXPECT_FALSE(dos::exists("19900315.qjm"));
}

TEST_F(OfferedConferencesTest, APacketOfTheReadersOwnTakesNoMarks) {
    open_mail({{"General", 1, "Ann", "All", "Hello", {"One."}}});
    SelectionList& list = areas();
    mark_conference(list, 1);
    EXPECT_EQ(boxes.errors(), std::vector<std::string>{"This board takes no message to join or drop a conference"});
    EXPECT_EQ(area(0).join_mark, 0);
}
