#include <gtest/gtest.h>

#include "platform/dos.h"
#include "platform/keys.h"
#include "reader/shell/main_menu.h"
#include "reader/shell/reader.h"
#include "tests/support/reader_fixture.h"

using namespace tavrin;

namespace {

class HelpInReader : public testing_support::ReaderTest {
protected:
    std::vector<std::vector<std::string>> shots;   // the screen's rows before each key

    int run_reader_with(std::initializer_list<uint16_t> k) {
        keys(k);
        term().set_before_key([this] {
            std::vector<std::string> rows;
            for (int r = 0; r < 25; ++r) rows.push_back(session().row(r));
            shots.push_back(rows);
        });
        char prog[] = "tavrin";
        char* argv[] = {prog, nullptr};
        return reader_main(1, argv);
    }
};

}  // namespace

// The help file lies where the reader is started; the reader then moves to
// its mail directory, and F1 on the main menu still finds it.
TEST_F(HelpInReader, F1OnTheMainMenuShowsItsHelpAndGivesTheScreenBack) {
    dos::make_directory("qvmail");
    dir().write("tavrin.hlp", testing_support::read_file(std::string(TAVRIN_BINARY_DIR) + "/tavrin.hlp"));
    int status = run_reader_with({keys::F1, keys::PgDn, keys::Esc, keys::key_of_char('x'), keys::Enter});
    EXPECT_EQ(status, 0);
    ASSERT_EQ(shots.size(), 5u);
    EXPECT_NE(shots[1][4].find("MAIN MENU"), std::string::npos) << shots[1][4];
    EXPECT_NE(shots[2][4].find("BOARD  (B)"), std::string::npos) << shots[2][4];
    EXPECT_EQ(shots[2][21].substr(60, 9), "PgUp/PgDn");
    EXPECT_EQ(shots[3], shots[0]);   // Esc: the main menu and start-up text as they were
    EXPECT_EQ(reader().help.path, reader().shell.start_directory + "\\tavrin.hlp");
}

// Help is set up before the host list is loaded but no bar has been drawn:
// F1 in the host list's Error box tells there is no category yet, and the
// box still waits for its own key afterwards.
TEST_F(HelpInReader, F1InAnErrorBoxAtStartUpBeforeAnyBar) {
    dos::make_directory("qvmail");
    dir().write("qvmail/hostlist.txt", "garbage\n");
    dir().write("tavrin.hlp", testing_support::read_file(std::string(TAVRIN_BINARY_DIR) + "/tavrin.hlp"));
    // keys::None marks where each flush of typed-ahead keys stops.
    int status = run_reader_with({keys::None, keys::F1, keys::None, keys::key_of_char('a'), keys::key_of_char('b'),
                                  keys::key_of_char('x'), keys::Enter});
    EXPECT_EQ(status, 0);
    ASSERT_EQ(shots.size(), 7u);
    auto shows = [&](size_t shot, const char* text) {
        for (const auto& row : shots[shot])
            if (row.find(text) != std::string::npos) return true;
        return false;
    };
    EXPECT_TRUE(shows(0, "Syntax error in HOSTLIST file"));
    EXPECT_NE(shots[3][4].find("No help category defined."), std::string::npos) << shots[3][4];
    EXPECT_TRUE(shows(4, "Syntax error in HOSTLIST file"));   // help closed, the box waits on
    EXPECT_FALSE(shows(4, "[ Help ]"));
    EXPECT_FALSE(shows(5, "Syntax error in HOSTLIST file"));  // b closed it
}

// Before help is set up F1 is a key like any other: it closes the Error box
// of a failed change to the Mail directory.
TEST_F(HelpInReader, F1BeforeHelpIsSetUpClosesTheErrorBox) {
    dir().write("tavrin.hlp", testing_support::read_file(std::string(TAVRIN_BINARY_DIR) + "/tavrin.hlp"));
    int status = run_reader_with({keys::None, keys::F1, keys::key_of_char('x'), keys::Enter});
    EXPECT_EQ(status, 0);
    ASSERT_EQ(shots.size(), 4u);
    auto shows = [&](size_t shot, const char* text) {
        for (const auto& row : shots[shot])
            if (row.find(text) != std::string::npos) return true;
        return false;
    };
    EXPECT_TRUE(shows(0, "Cannot change to mail directory"));
    EXPECT_FALSE(shows(2, "Cannot change to mail directory"));
    EXPECT_FALSE(shows(2, "[ Help ]"));
}
