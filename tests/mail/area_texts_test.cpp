/*
 * Follows message texts from the mail file or a text batch into the index. The first test opens
 * whole mail files and compares what each message ended up with. The second feeds a batch
 * directly, one message at a time, and frees the string pool between two rounds to show that
 * remembered texts are not reused.
 */
#include <gtest/gtest.h>

#include <string>

#include <cstring>

#include "reader/mail/index_builder.h"
#include "reader/mail/message_labels.h"
#include "reader/mail/string_pool.h"
#include "reader/mail/text_batch.h"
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
    // The sizes move the change of area to different places in the run of messages, with 15, 16
    // and 17 on both sides of a power of two.
    for (int first_area_size : {1, 3, 15, 16, 17, 40}) {
        MailBuilder mail;
        for (int i = 0; i < first_area_size; ++i)
            mail.add({"First", i + 1, "Ann " + std::to_string(i), "All", "Tabs " + std::to_string(i), {"x"}});
        for (int i = 0; i < 5; ++i)
            mail.add({"Second", 100 + i, "Bob " + std::to_string(i), "Carl", "Modems " + std::to_string(i), {"y"}});
        // Goes back to an area that already exists, after another one. It must become that area's
        // last message and not open a third area.
        mail.add({"First", 99, "Ann late", "All", "Tabs late", {"z"}});
        write_file(dir().path() + "/19900315.qvm", mail.text());
        // Each round overwrites the same file and opens it again, so the results come from the new
        // contents only.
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

// A batch outlives a freeing of the pool: the texts it remembers from before
// are gone with it, and the same texts are pooled again, not taken from
// freed memory.
TEST_F(AreaTextsTest, TextsRememberedFromAFreedPoolAreNotUsed) {
    MessageIndex& index = reader().mail.index;
    AreaRecord* area = add_area(index, "General");
    ASSERT_NE(area, nullptr);
    TextBatch batch;
    BlockTarget target = reader_target();
    // The steps depend on each other: the block is filled and applied to the target, `add_message`
    // then lengthens the area's list, and only after that is the new message's index the list
    // length less one.
    auto commit = [&](const std::string& from) {
        BlockTexts& texts = batch.next(true);
        texts.started = true;
        texts.seen[BlockTexts::kFrom] = true;
        texts.length[BlockTexts::kFrom] = uint32_t(from.size());
        // No terminating zero is copied; the length set above tells where the text ends.
        std::memcpy(texts.text[BlockTexts::kFrom], from.data(), from.size());
        apply_block(texts, target);
        ASSERT_TRUE(add_message(*area));
        batch.commit(index, 0, area->list_length - 1);
    };
    for (int i = 0; i < 40; ++i) commit(i % 2 ? "Ann" : "Bob");
    // The senders are read back only after this call.
    batch.resolve(index);
    EXPECT_STREQ(area->messages[39].from, "Ann");
    free_string_pool();
    for (int i = 0; i < 40; ++i) commit(i % 2 ? "Ann" : "Bob");
    batch.resolve(index);
    // Only the second forty are compared, since the first forty messages still refer to the freed
    // pool. Their numbers start at 40, an even number, so the Bob and Ann order is unchanged.
    for (int i = 40; i < 80; ++i) EXPECT_STREQ(area->messages[i].from, i % 2 ? "Ann" : "Bob") << i;
    // Forty messages with two different senders must share two pooled texts.
    EXPECT_EQ(pooled_text_count(), 2u);
}
