/*
 * Checks how packed dates and minute counts are written for each country setting, including values
 * that no real calendar or clock gives. The cases set the country explicitly, except the last
 * test, which takes whatever the system reports.
 */
#include <gtest/gtest.h>

#include "reader/mail/dates.h"
#include "tests/support/reader_fixture.h"

using namespace tavrin;

namespace {

class DatesTest : public testing_support::ReaderTest {
protected:
    void country(int order, char separator) {
        dos::CountryInfo info;
        info.date_order = order;
        info.time_separator[0] = separator;
        use_country_info(info);
    }
};

// A date key packs years since 1970, a month in base 13 so that zero fits, and a day in 32 steps.
constexpr uint16_t k15March1990 = 8431;      // ((1990 - 1970) * 13 + 3) * 32 + 15
constexpr uint16_t kMonthZero1990 = 8335;    // ((1990 - 1970) * 13 + 0) * 32 + 15

}  // namespace

TEST_F(DatesTest, DateInEachCountryOrder) {
    struct Case {
        int order;
        uint16_t key;
        const char* expected;
    } cases[] = {
        {1, k15March1990, "15 Mar 1990"},
        {2, k15March1990, "1990 Mar 15"},
        {0, k15March1990, "Mar 15 1990"},
        {7, k15March1990, "Mar 15 1990"},
        {1, kMonthZero1990, "15     1990"},
        {0, 4193, "Jan 1 1980"},
        {1, 0, "0     1970"},
        {2, 0xFFFF, "2127 Jun 31"},
    };
    // An unknown order such as 7 is written like 0. Key 0xFFFF unpacks to 157 years, month 6 and
    // day 31, and month 0 leaves three blanks.
    for (const Case& c : cases) {
        country(c.order, ':');
        EXPECT_STREQ(format_date(c.key), c.expected) << c.order << " " << c.key;
    }
}

TEST_F(DatesTest, TimeWithTheCountrySeparator) {
    struct Case {
        char separator;
        uint16_t minutes;
        const char* expected;
    } cases[] = {
        {':', 870, "14:30"}, {':', 0, "00:00"}, {':', 1439, "23:59"}, {'.', 870, "14.30"},
        // From a damaged header: shown whole, never past the buffer.
        {':', 6000, "100:00"}, {':', 0xFFFF, "1092:15"},
    };
    // Hours are not limited to two digits: 65535 minutes are 1092 hours and 15 minutes.
    for (const Case& c : cases) {
        country(0, c.separator);
        EXPECT_STREQ(format_time(c.minutes), c.expected) << c.minutes;
    }
}

TEST_F(DatesTest, CountryReadFromTheSystemByDefault) {
    dos::CountryInfo info = dos::country_info();
    const char* date = format_date(k15March1990);
    const char* expected[] = {"Mar 15 1990", "15 Mar 1990", "1990 Mar 15"};
    // The expected text is picked by the system's own order, so the test holds in any country with
    // order 0, 1 or 2.
    EXPECT_STREQ(date, expected[info.date_order]);
    EXPECT_EQ(format_time(870)[2], info.time_separator[0]);
}
