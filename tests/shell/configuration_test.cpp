/*
 * Checks the configuration block: its shipped values, how the settings become a colour table and
 * output flags, and that the built reader holds the block once. config() is one shared block which
 * apply_screen_settings() reads and whose colours it may overwrite, so a test that changes it puts
 * the shipped values back.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "common/configuration_block.h"
#include "reader/shell/configuration.h"
#include "tests/support/script_session.h"

using namespace tavrin;

namespace {

// Declared first in a test, it resets the shared block however the test ends.
struct Restore {
    ~Restore() { restore_shipped_configuration(); }
};

const uint8_t* table_bytes() { return &config().colours[0][0]; }

}  // namespace

TEST(ConfigurationBlock, ShippedValuesInTheReadersData) {
    const auto& c = config();
    // Ten bytes: nine characters and the terminating zero.
    EXPECT_EQ(std::memcmp(c.signature, "######100", 10), 0);
    EXPECT_STREQ(c.mail_directory, "c:qvmail");
    EXPECT_STREQ(c.editor, "");
    EXPECT_STREQ(c.archive_program, "pkzip");
    EXPECT_STREQ(c.archive_options, "/m");
    EXPECT_STREQ(c.unarchive_program, "pkunzip");
    EXPECT_STREQ(c.unarchive_options, "/x");
    EXPECT_STREQ(c.quote_string, "> ");
    EXPECT_EQ(c.quote_mode, 2);
    EXPECT_EQ(c.video_mode, 1);
    EXPECT_EQ(std::memcmp(&c, &common::shipped_block(), common::kBlockSize), 0);
}

TEST(ConfigurationBlock, VideoModeSettlesTheColourTable) {
    Restore restore;
    // Mode 1 turns monochrome when either flag is true. Mode 2 stays colour with both set, and
    // mode 3 is monochrome with neither.
    struct Case {
        uint8_t video_mode;
        bool letter_m;
        bool mono_display;
        bool expect_mono;  // else the colour set (or the stored table for 4)
    } cases[] = {
        {1, false, false, false}, {1, true, false, true}, {1, false, true, true}, {0, false, true, true},
        {2, true, true, false},   {3, false, false, true}, {9, false, true, false},
    };
    for (const auto& c : cases) {
        // The case before has changed the mode and the colour table.
        restore_shipped_configuration();
        config().video_mode = c.video_mode;
        apply_screen_settings(false, c.letter_m, false, c.mono_display, false);
        const void* want = c.expect_mono ? &common::kMonochromeSet[0][0] : &common::kColourSet[0][0];
        EXPECT_EQ(std::memcmp(table_bytes(), want, 30), 0) << int(c.video_mode) << c.letter_m << c.mono_display;
    }
    restore_shipped_configuration();
    // Mode 4 keeps the stored table: 0x4F survives although both flags ask for monochrome.
    config().video_mode = 4;
    config().colours[common::MenuBar][common::NormalText] = 0x4F;
    apply_screen_settings(false, true, false, true, false);
    EXPECT_EQ(config().colours[common::MenuBar][common::NormalText], 0x4F);
}

TEST(ConfigurationBlock, SnowCheckingOnlyOnACga) {
    Restore restore;
    // The fifth argument has to be true; then either stop_snow or the third argument turns the
    // check on.
    config().stop_snow = 1;
    EXPECT_FALSE(apply_screen_settings(false, false, true, false, false).snow_check);
    EXPECT_TRUE(apply_screen_settings(false, false, false, false, true).snow_check);
    config().stop_snow = 0;
    EXPECT_TRUE(apply_screen_settings(false, false, true, false, true).snow_check);
    EXPECT_TRUE(apply_screen_settings(true, false, false, false, false).bios_output);
    config().use_bios = 1;
    EXPECT_TRUE(apply_screen_settings(false, false, false, false, false).bios_output);
}

TEST(ConfigurationBlock, ReaderFileHoldsTheShippedBlockOnce) {
    std::string bytes = testing_support::read_file(TAVRIN_BINARY_DIR "/tavrin");
    ASSERT_FALSE(bytes.empty()) << "the reader has not been built";
    // The explicit length keeps the zero byte as part of the search text.
    std::string sig("######100\0", 10);
    size_t first = bytes.find(sig);
    ASSERT_NE(first, std::string::npos);
    EXPECT_EQ(bytes.find(sig, first + 1), std::string::npos) << "the signature occurs twice";
    // Keeps the comparison below from reading past the end of the file.
    ASSERT_LE(first + common::kBlockSize, bytes.size());
    EXPECT_EQ(std::memcmp(bytes.data() + first, &common::shipped_block(), common::kBlockSize), 0);
}
