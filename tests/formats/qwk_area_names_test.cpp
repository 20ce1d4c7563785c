// The areas of a packet's conferences: one name each, so that two
// conferences of one name stay apart and a reply finds its own again.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "reader/formats/qwk/qwk_area_names.h"

using tavrin::QwkConference;
using tavrin::qwk_area_names;

// Gives qwk_area_names() lists of conferences and compares the names it makes, one for each
// conference in the same order. A name is kept if it is new, letter case and trailing blanks
// aside; otherwise the conference's number is added in brackets. A last round checks that the
// names stay different even when numbers repeat.
TEST(QwkAreaNamesTest, ANameUsedBeforeGetsTheConferencesNumber) {
    // A name of 100 characters is cut to make room: " (65535)" takes 8, so 92 of the letters
    // remain.
    const std::string long_name(100, 'x');
    struct Case {
        const char* what;
        std::vector<QwkConference> conferences;
        std::vector<std::string> names;
    } cases[] = {
        {"names of their own", {{0, "Personal"}, {1, "General"}}, {"Personal", "General"}},
        {"the same name", {{1, "General"}, {2, "General"}}, {"General", "General (2)"}},
        {"in another letter case", {{1, "General"}, {7, "GENERAL"}}, {"General", "GENERAL (7)"}},
        {"three times", {{1, "General"}, {2, "General"}, {3, "general"}}, {"General", "General (2)", "general (3)"}},
        {"the board's own name with a number",
         {{1, "General"}, {2, "General (2)"}, {3, "General"}, {4, "General (2)"}},
         {"General", "General (2)", "General (3)", "General (2) (4)"}},
        {"a number already made", {{1, "General"}, {2, "General"}, {9, "General (2)"}},
         {"General", "General (2)", "General (2) (9)"}},
        {"trailing blanks do not count", {{1, "General   "}, {2, "General"}}, {"General", "General (2)"}},
        {"a long name is cut for its number", {{1, long_name}, {65535, long_name}},
         {long_name, std::string(92, 'x') + " (65535)"}},
    };
    for (const Case& c : cases) EXPECT_EQ(qwk_area_names(c.conferences), c.names) << c.what;

    // Whatever the board sends, no two are the same.
    std::vector<QwkConference> many;
    // Numbers 0 to 2 and two names give only six different pairs for 50 conferences, so one added
    // number is not enough. Conference 1 named "a" would become "a (1)", which differs from "A
    // (1)" by letter case alone.
    for (int i = 0; i < 50; ++i) many.push_back({uint16_t(i % 3), i % 2 ? "A (1)" : "a"});
    std::vector<std::string> names = qwk_area_names(many);
    // j stays below i, so each pair is compared once and no name with itself.
    for (size_t i = 0; i < names.size(); ++i)
        for (size_t j = 0; j < i; ++j) EXPECT_NE(names[i], names[j]) << i << " and " << j;
}
