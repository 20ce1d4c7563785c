#include <gtest/gtest.h>

#include <string>

#include "reader/mail/index_builder.h"
#include "reader/shell/reader.h"
#include "tests/support/mail_builder.h"
#include "tests/support/reader_fixture.h"

using namespace tavrin;
using namespace testing_support;

namespace {
class AreaTextsTest : public ReaderTest {};
}  // namespace

// Every message keeps its own From, To and Subject, also the first one of
// an area that starts after another area's messages.
TEST_F(AreaTextsTest, EachMessageKeepsItsOwnTexts) {
    for (int first_area_size : {1, 3, 15, 16, 17, 40}) {
        MailBuilder mail;
        for (int i = 0; i < first_area_size; ++i)
            mail.add({"First", i + 1, "Ann " + std::to_string(i), "All", "Tabs " + std::to_string(i), {"x"}});
        for (int i = 0; i < 5; ++i)
            mail.add({"Second", 100 + i, "Bob " + std::to_string(i), "Carl", "Modems " + std::to_string(i), {"y"}});
        mail.add({"First", 99, "Ann late", "All", "Tabs late", {"z"}});
        write_file(dir().path() + "/19900315.qvm", mail.text());
        ASSERT_TRUE(open_mail_file("19900315.qvm"));
        MessageIndex& index = reader().mail.index;
        ASSERT_EQ(index.area_count, 2);
        AreaRecord& first = index.areas[0];
        AreaRecord& second = index.areas[1];
        ASSERT_EQ(first.message_count, first_area_size + 1);
        ASSERT_EQ(second.message_count, 5);
        for (int i = 0; i < first_area_size; ++i) {
            EXPECT_EQ(std::string(first.messages[i].from), "Ann " + std::to_string(i)) << first_area_size;
            EXPECT_EQ(std::string(first.messages[i].subject), "Tabs " + std::to_string(i)) << first_area_size;
        }
        EXPECT_STREQ(first.messages[first_area_size].from, "Ann late") << first_area_size;
        for (int i = 0; i < 5; ++i) {
            EXPECT_EQ(std::string(second.messages[i].from), "Bob " + std::to_string(i)) << first_area_size;
            EXPECT_EQ(std::string(second.messages[i].to), "Carl") << first_area_size;
            EXPECT_EQ(std::string(second.messages[i].subject), "Modems " + std::to_string(i)) << first_area_size;
        }
    }
}
