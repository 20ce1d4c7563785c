// Read marks that last: the reading state beside a Mail file, kept over a
// restart, ignored when it is not this Mail file's, and reported once when
// it cannot be written.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <unistd.h>
#include <random>
#include <string>

#include "platform/dos.h"
#include "platform/keys.h"
#include "platform/memory_budget.h"
#include "platform/window_kit.h"
#include "reader/mail/index_builder.h"
#include "reader/mail/read_marks.h"
#include "reader/shell/configuration.h"
#include "reader/shell/main_menu.h"
#include "reader/shell/reader.h"
#include "tests/reading/reading_fixture.h"
#include "tests/support/box_watch.h"
#include "tests/support/disk_limit.h"

using namespace tavrin;
using namespace reading_test;

namespace {

const uint16_t kO = key('o'), kX = key('x'), kY = key('y');

// Every subject differs, so each message is a thread of its own and K kills just one. In
// message(i, a) both numbers start at 0: message(4) is Eve's and message(1, 1) is Gus's.
std::vector<Msg> five_and_two() {
    return {
        {"General", 1, "Ann", "All", "Hello", {"One."}},
        {"General", 2, "Bob", "All", "Second", {"Two."}},
        {"General", 3, "Cy", "All", "Third", {"Three."}},
        {"General", 4, "Dee", "All", "Fourth", {"Four."}},
        {"General", 5, "Eve", "All", "Fifth", {"Five."}},
        {"Other", 6, "Fay", "All", "Elsewhere", {"Six."}},
        {"Other", 7, "Gus", "All", "More", {"Seven."}},
    };
}

class ReadMarksTest : public ReadingTest {
protected:
    // The status is handed back instead of being checked here, because a hang-up leaves
    // reader_main() by an exception and never returns one.
    int run_reader() {
        char prog[] = "tavrin";
        char* argv[] = {prog, nullptr};
        return reader_main(1, argv);
    }
    // The reader ends; the next one starts from nothing but the files.
    void restart() {
        // The files on disk stay, while the reader, the windows and the keys still queued are
        // cleared. The terminal's count of keys read is not set back, so later checks add it to
        // theirs.
        reset_reader();
        kit::reset();
        term().clear_keys();
    }
    // The cast matters where char is signed: 0xFE would otherwise be negative and never equal the
    // number it is compared with.
    uint8_t first_mark(int item_row) { return uint8_t(list_row(item_row)[0]); }
    std::string state_file() const { return mail_dir_file("19900315.qsm"); }
};

}  // namespace

TEST(ReadMarksName, BesideTheMailFileAndMatchedByNoneOfTheReadersPatterns) {
    struct Case {
        const char* mail;
        const char* state;
    };
    // The v of the extension becomes s in the same case, and the rest of the name and the
    // directory stay. A last extension of another form gives no name at all, as "a.qvm.bak" shows.
    for (const Case& c : {Case{"19900315.qvm", "19900315.qsm"}, Case{"19900315.QV1", "19900315.QS1"},
                          Case{"sub\\19900315.qV9", "sub\\19900315.qS9"}, Case{"mail.txt", ""},
                          Case{"a.qvm.bak", ""}, Case{"fastmail.zip", ""}}) {
        std::string state = read_marks_name(c.mail);
        EXPECT_EQ(state, c.state) << c.mail;
        if (state.empty()) continue;
        // The patterns are for bare file names, so the directory is cut off. Without a backslash
        // find_last_of() gives npos, and npos + 1 is 0, which keeps the whole name.
        std::string base = state.substr(state.find_last_of('\\') + 1);
        for (const char* pattern : {"*.qv?", "*.qw?", "fastmail.*", "fastrply.*", "*._??", "*.@??"})
            EXPECT_FALSE(dos::wildcard_match(pattern, base)) << base << " matches " << pattern;
    }
}

TEST_F(ReadMarksTest, ReadKilledMarkedAndTheHighlightLastOverARestart) {
    dir().write(std::string("qvmail/") + kMailName, mail_text(five_and_two()));
    // Open, enter General, view message 1 and leave the viewer, kill message
    // 3 (its thread is itself), mark message 4, leave with 4 highlighted.
    keys({kO, keys::Enter, keys::Enter, keys::Enter, keys::Esc, keys::Down, keys::Down, key('k'), keys::Down, key('m'),
          keys::Esc, kX, kY});
    ASSERT_EQ(run_reader(), 0);
    ASSERT_FALSE(state_file().empty());

    restart();
    const int run = int(term().keys_read());
    // Counts the checks that ran. One that was never reached would fail nothing by itself, so the
    // total of 2 is compared after the run.
    int looked = 0;
    // The area list counts follow the restored flags: 5 messages, 3 unread.
    at(run + 2, [&] {
        // Message 1 was read and message 3 killed, and both leave the unread count: 5 - 2 = 3. The
        // mark on message 4 does not change it.
        EXPECT_EQ(session().text(8, 45, 10), "   5     3") << session().screen().dump();
        ++looked;
    });
    at(run + 3, [&] {
        ++looked;
        EXPECT_EQ(first_mark(1), 0xFE);
        EXPECT_EQ(first_mark(2), ' ');
        EXPECT_EQ(first_mark(3), 0xFE);
        EXPECT_EQ(first_mark(4), 0x10);
        EXPECT_EQ(first_mark(5), ' ');
        EXPECT_EQ(list_row_attr(4), colour(common::SelectWindows, common::SelectionBar)) << session().screen().dump();
    });
    keys({kO, keys::Enter, keys::Enter, keys::Esc, kX, kY});
    ASSERT_EQ(run_reader(), 0);
    EXPECT_EQ(looked, 2);
    EXPECT_EQ(area(0).unread_count, 3);
    EXPECT_EQ(area(1).unread_count, 2);
    EXPECT_TRUE(message(2).flags & kKilled);
    EXPECT_FALSE(message(1).flags & (kRead | kKilled | kMarked));
}

TEST_F(ReadMarksTest, AHangUpInTheViewerKeepsWhatWasReadAndLeavesThroughTheExit) {
    dir().write(std::string("qvmail/") + kMailName, mail_text(five_and_two()));
    // Open, enter General, view message 1, then 2; the terminal closes there.
    keys({kO, keys::Enter, keys::Enter, keys::Enter, key('n'), keys::HangUp});
    // Taken after the fifth key, N, when the viewer waits on message 2. The file must be there
    // already, since a reader cut off at this point gets no later chance.
    std::string waiting;
    // The state is on disk while the viewer waits, before anything ends.
    at(5, [&] { waiting = state_file(); });
    // Stays -1 if the reader returns in the ordinary way, so the comparison below also proves that
    // it left through the exit.
    int status = -1;
    try {
        run_reader();
    } catch (const platform::ScriptTerminated& t) {
        status = t.status;
    }
    EXPECT_EQ(status, kit::kHangUpStatus);
    EXPECT_FALSE(waiting.empty());
    // Leaving must not change the state again: what was on disk during the wait is the final
    // state.
    EXPECT_EQ(state_file(), waiting);
    EXPECT_EQ(dos::current_directory(), reader().shell.start_directory);

    restart();
    keys({kO, keys::Enter, kX, kY});
    ASSERT_EQ(run_reader(), 0);
    EXPECT_EQ(message(0).flags & kRead, kRead);
    EXPECT_EQ(message(1).flags & kRead, kRead);
    EXPECT_EQ(area(0).unread_count, 3);
}

TEST_F(ReadMarksTest, AHangUpAtTheErrorOfAFullDiskStillEndsTheReader) {
    open_mail(five_and_two());
    message(0).flags |= kRead;
    ASSERT_TRUE(save_read_marks());
    const std::string before = state_file();
    testing_support::BoxWatch boxes{term(), session().screen()};
    testing_support::DiskLimit full(16);
    // A change since the last save gives the next save something to write. It meets the full disk,
    // so this flag must not reach the file, which is compared with the earlier state at the end.
    message(1).flags |= kRead;
    // The save before the wait fails; its box gets the hang-up.
    keys({keys::HangUp});
    int status = -1;
    try {
        // One call does it all: it saves before waiting, the save fails and puts up an error box,
        // and the only key queued, the hang-up, ends that box's wait. The exit must still be
        // reached, with the box shown once and not again for a second failed save.
        kit::read_key();
    } catch (const platform::ScriptTerminated& t) {
        status = t.status;
    }
    EXPECT_EQ(status, kit::kHangUpStatus);
    EXPECT_EQ(boxes.errors(), std::vector<std::string>{"Error writing to file"});
    EXPECT_EQ(state_file(), before);
}

TEST_F(ReadMarksTest, StateOfAnotherMailFileOrDamagedIsIgnoredAndReplaced) {
    std::string mail = mail_text(five_and_two());
    dir().write(std::string("qvmail/") + kMailName, mail);
    char prog[] = "tavrin";
    char* argv[] = {prog, nullptr};
    start_up(1, argv);
    ASSERT_TRUE(open_mail_file(kMailName));
    message(0).flags |= kRead | kMarked;
    message(1, 1).flags |= kKilled;
    ASSERT_TRUE(save_read_marks());
    const std::string good = state_file();
    ASSERT_FALSE(good.empty());
    // Another packet of the same size: only the Packet id differs.
    std::string other_packet = mail;
    // The new time is as long as the old one, so the file keeps its size and a comparison of sizes
    // could not tell the two packets apart.
    other_packet.replace(other_packet.find("14:30:24"), 8, "14:30:26");

    // The fixed seed gives the same noise on every run, and it is as long as the good state, so
    // its length alone does not give it away.
    std::mt19937 random(7);
    std::string noise(good.size(), 0);
    for (char& c : noise) c = char(random());
    std::string flipped = good;
    // Turns over one bit in the last byte. Length and header stay right, so only the checksum over
    // what follows the header can show the change.
    flipped.back() ^= 0x02;
    struct Case {
        const char* what;
        std::string mail;
        std::string state;
    };
    // The first two cases pair the good state with a different Mail file; the others keep the Mail
    // file and spoil the state.
    const Case cases[] = {
        {"the Mail file grew", mail + "\r\n", good},
        {"another packet's Mail file", other_packet, good},
        {"cut short", mail, good.substr(0, good.size() - 1)},
        {"one byte more", mail, good + "x"},
        {"random bytes", mail, noise},
        {"a flag changed on disk", mail, flipped},
        {"empty", mail, ""},
    };
    for (const Case& c : cases) {
        // A new run: nothing of the last case is saved over the files.
        reset_reader();
        testing_support::BoxWatch boxes{term(), session().screen()};
        dir().write(std::string("qvmail/") + kMailName, c.mail);
        dir().write("qvmail/19900315.qsm", c.state);
        ASSERT_TRUE(open_mail_file(kMailName)) << c.what;
        // A state that does not fit must be dropped whole: no flag taken over, all 5 and 2
        // messages unread, and no error box, since a reader can simply start afresh.
        EXPECT_EQ(message(0).flags & (kRead | kMarked), 0) << c.what;
        EXPECT_EQ(message(1, 1).flags & kKilled, 0) << c.what;
        EXPECT_EQ(area(0).unread_count, 5) << c.what;
        EXPECT_EQ(area(1).unread_count, 2) << c.what;
        EXPECT_TRUE(boxes.errors().empty()) << c.what;
        // The next leave puts this Mail file's own state in its place.
        message(0).flags |= kRead;
        ASSERT_TRUE(save_read_marks()) << c.what;
        // The flag was set by hand without touching the count. Opening the file again works the
        // count out from the saved flags, which gives 4.
        ASSERT_TRUE(open_mail_file(kMailName)) << c.what;
        EXPECT_TRUE(message(0).flags & kRead) << c.what;
        EXPECT_EQ(area(0).unread_count, 4) << c.what;
    }
    // The good state still reads back.
    reset_reader();
    dir().write(std::string("qvmail/") + kMailName, mail);
    dir().write("qvmail/19900315.qsm", good);
    ASSERT_TRUE(open_mail_file(kMailName));
    // This shows that the states above were refused for what was wrong with them, and not because
    // no state can be read. Read and marked come back in General, and the kill leaves 1 unread of
    // Other's 2.
    EXPECT_EQ(message(0).flags & (kRead | kMarked), kRead | kMarked);
    EXPECT_TRUE(message(1, 1).flags & kKilled);
    EXPECT_EQ(area(1).unread_count, 1);
}

TEST_F(ReadMarksTest, OpeningAnotherFileKeepsTheFirstOnesStateAndNothingIsWrittenForAnUnreadFile) {
    open_mail(five_and_two());
    dir().write("qvmail/19900316.qvm", mail_text({{"New", 1, "Hal", "All", "Fresh", {"x"}}}));
    message(4).flags |= kRead;
    // No save is asked for here: opening another file must itself write the state of the one being
    // left.
    ASSERT_TRUE(open_mail_file("19900316.qvm"));
    EXPECT_FALSE(state_file().empty());
    // Back to the first: read again; the second, never read, left no file.
    ASSERT_TRUE(open_mail_file(kMailName));
    EXPECT_TRUE(message(4).flags & kRead);
    EXPECT_FALSE(dir().exists("qvmail/19900316.qsm"));
}

TEST_F(ReadMarksTest, AStateThatCannotBeWrittenIsReportedOnceAndTheOldOneStays) {
    open_mail(five_and_two());
    message(0).flags |= kRead;
    ASSERT_TRUE(save_read_marks());
    const std::string before = state_file();
    // The temporary file cannot be made (a directory has its name), or every
    // write fails as on a full disk.
    for (bool full : {false, true}) {
        const char* what = full ? "a full disk" : "no room for the temporary file";
        reset_reader();
        ASSERT_TRUE(open_mail_file(kMailName)) << what;
        testing_support::BoxWatch boxes{term(), session().screen()};
        // Optional, so that the limit starts in only one of the passes and can be lifted with
        // reset() before the files are opened again.
        std::optional<testing_support::DiskLimit> disk;
        if (full)
            disk.emplace(16);
        else
            dos::make_directory("tavstate.tmp");
        message(1).flags |= kRead;
        EXPECT_FALSE(save_read_marks()) << what;
        // Another change before the second save. It fails as well, but the list of errors must
        // still hold a single entry.
        message(2).flags |= kRead;
        EXPECT_FALSE(save_read_marks()) << what;
        EXPECT_EQ(boxes.errors(), std::vector<std::string>{"Error writing to file"}) << what;
        EXPECT_EQ(state_file(), before) << what;
        disk.reset();
        // The reader goes on: the Mail file opens again with the state as it was.
        reset_reader();
        ASSERT_TRUE(open_mail_file(kMailName)) << what;
        EXPECT_TRUE(message(0).flags & kRead) << what;
        EXPECT_FALSE(message(1).flags & kRead) << what;
        std::filesystem::remove_all("tavstate.tmp");
    }
}

TEST_F(ReadMarksTest, LowMemoryCountsFollowTheStateAndAReloadTakesItsAreasFlagsBack) {
    std::vector<Msg> messages;
    for (int i = 1; i <= 60; ++i) messages.push_back({i <= 30 ? "A" : "B", i, "Sender", "All", "Same", {"x"}});
    open_mail(messages);
    message(0).flags |= kRead;
    message(4, 1).flags |= kKilled | kMarked;
    uint64_t full = platform::budget_in_use();
    ASSERT_TRUE(save_read_marks());

    reset_reader();
    // Room for a little more than one area's list.
    platform::set_budget_limit(platform::budget_in_use() + full * 3 / 4);
    ASSERT_TRUE(open_mail_file(kMailName));
    ASSERT_TRUE(reader().mail.low_memory);
    // Both counts must be right although the two lists do not fit in memory together: A has one
    // message read and B one killed, so each has 29 of 30.
    EXPECT_EQ(area(0).unread_count, 29);
    EXPECT_EQ(area(1).unread_count, 29);
    ASSERT_NE(load_area_messages(reader().mail.index, area(1)), nullptr);
    EXPECT_EQ(message(4, 1).flags & (kKilled | kMarked), kKilled | kMarked);
    EXPECT_EQ(area(1).unread_count, 29);
    // What is read while the list is loaded comes back after another area was loaded in its place.
    message(7, 1).flags |= kRead;
    // The test sets the flag by hand, so it takes the message off the count as well. After A has
    // been loaded in B's place and B again, both the flag and the count of 28 must be back.
    --area(1).unread_count;
    ASSERT_NE(load_area_messages(reader().mail.index, area(0)), nullptr);
    EXPECT_TRUE(message(0).flags & kRead);
    ASSERT_NE(load_area_messages(reader().mail.index, area(1)), nullptr);
    EXPECT_TRUE(message(7, 1).flags & kRead);
    EXPECT_EQ(area(1).unread_count, 28);
}

TEST_F(ReadMarksTest, AReloadCutByMemoryKeepsEveryAreasFlagsAndTheStatesLayout) {
    // A small area, then one too large to reload whole under the budget below.
    std::vector<Msg> messages;
    for (int i = 1; i <= 5; ++i) messages.push_back({"A", i, "Sender", "All", "Same", {"x"}});
    for (int i = 6; i <= 205; ++i) messages.push_back({"B", i, "Sender", "All", "Same", {"x"}});
    open_mail(messages);
    message(0).flags |= kRead;
    message(1, 1).flags |= kKilled;
    // Index 190 is near the end of B's 200 messages, where a cut list is likeliest to stop short
    // of it. Its mark must last even when its record is not in memory.
    message(190, 1).flags |= kMarked;
    ASSERT_TRUE(save_read_marks());
    const std::string before = state_file();
    const uint64_t limit = platform::budget_limit();

    // The least budget that still reloads A, with B cut short.
    auto index = [] () -> MessageIndex& { return reader().mail.index; };
    bool cut = false;
    // The right budget depends on the sizes of the records, so it is searched for in steps of 256
    // bytes. Budgets are passed over when the file does not open in low memory mode with both
    // areas, or when A does not load; the search ends at the first that leaves B with fewer than
    // 200 messages.
    for (uint64_t extra = 0; extra < 64 * 1024 && !cut; extra += 256) {
        reset_reader();
        platform::set_budget_limit(platform::budget_in_use() + extra);
        testing_support::BoxWatch boxes{term(), session().screen()};
        if (!open_mail_file(kMailName) || !reader().mail.low_memory || index().area_count != 2) continue;
        if (!load_area_messages(index(), area(0))) continue;
        load_area_messages(index(), area(1));
        cut = area(1).message_count < 200;
        if (cut) {
            EXPECT_EQ(boxes.errors(), std::vector<std::string>{"Too many messages for available memory"});
        }
    }
    ASSERT_TRUE(cut) << "no budget cuts B and reloads A";
    ASSERT_GT(area(1).message_count, 2);
    EXPECT_TRUE(message(1, 1).flags & kKilled);
    // Saving with B cut short must leave the file byte for byte as it was. Writing only the
    // messages in memory would lose the later flags and shift the layout.
    save_read_marks();
    EXPECT_EQ(state_file(), before);

    // What is read after the cut is kept beside what the cut left out.
    message(0, 1).flags |= kRead;
    ASSERT_NE(load_area_messages(index(), area(0)), nullptr);
    EXPECT_TRUE(message(0).flags & kRead);
    message(3).flags |= kRead;
    ASSERT_NE(load_area_messages(index(), area(1)), nullptr);
    EXPECT_EQ(message(0, 1).flags & (kRead | kKilled), kRead);

    // Nothing has called a save since these flags were set, yet they must be found on disk. The
    // old limit is put back so that B loads whole and its far end can be checked too.
    reset_reader();
    platform::set_budget_limit(limit);
    ASSERT_TRUE(open_mail_file(kMailName));
    EXPECT_EQ(area(1).message_count, 200);
    EXPECT_TRUE(message(0).flags & kRead);
    EXPECT_TRUE(message(3).flags & kRead);
    EXPECT_TRUE(message(0, 1).flags & kRead);
    EXPECT_TRUE(message(1, 1).flags & kKilled);
    EXPECT_TRUE(message(190, 1).flags & kMarked);
    // A has messages 0 and 3 read, 5 - 2 = 3. B has one read and one killed, 200 - 2 = 198; the
    // marked one still counts as unread.
    EXPECT_EQ(area(0).unread_count, 3);
    EXPECT_EQ(area(1).unread_count, 198);
}

TEST_F(ReadMarksTest, AnIndexCutShortByMemoryLeavesTheStateAsItWas) {
    std::vector<Msg> messages;
    // Six areas: the sixth needs a larger area table.
    for (int i = 1; i <= 6; ++i) messages.push_back({std::string(1, char('A' + i - 1)), i, "S", "All", "x", {"x"}});
    open_mail(messages);
    message(0).flags |= kRead;
    message(0, 5).flags |= kMarked;
    ASSERT_TRUE(save_read_marks());
    const std::string before = state_file();
    const uint64_t limit = platform::budget_limit();

    reset_reader();
    const uint64_t base = platform::budget_in_use();
    bool cut = false;
    // The steps are only 8 bytes because the budgets that leave out some areas, but not all, may
    // lie close together. The search ends when the file opens with one to five of its six areas.
    for (uint64_t extra = 0; extra < 4096 && !cut; extra += 8) {
        reset_reader();
        platform::set_budget_limit(base + extra);
        testing_support::BoxWatch boxes{term(), session().screen()};
        cut = open_mail_file(kMailName) && reader().mail.index.area_count > 0 && reader().mail.index.area_count < 6;
        if (cut) {
            EXPECT_EQ(boxes.errors(), std::vector<std::string>{"Too many message areas for available memory"});
        }
    }
    ASSERT_TRUE(cut) << "no budget leaves some areas out";
    // The first area's list may itself have found no room, so it is tested for null. Where it is
    // there, the kill gives the save a change that it must not write, because a state made from
    // the cut index would lack the missing areas.
    if (reader().mail.index.areas[0].messages) reader().mail.index.areas[0].messages[0].flags |= kKilled;
    save_read_marks();
    EXPECT_EQ(state_file(), before);

    reset_reader();
    platform::set_budget_limit(limit);
    ASSERT_TRUE(open_mail_file(kMailName));
    // The kill made on the cut index is gone, while the read flag and the sixth area's mark from
    // the whole index are still there.
    EXPECT_EQ(message(0).flags & (kRead | kKilled), kRead);
    EXPECT_TRUE(message(0, 5).flags & kMarked);
}
