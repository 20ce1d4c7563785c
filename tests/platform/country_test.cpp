/*
 * Checks that strftime-style locale formats yield a date order and a one-character time separator,
 * and that today's date lies within calendar ranges.
 */
#include <string>

#include <gtest/gtest.h>

#include "platform/country_formats.h"
#include "platform/dos.h"

TEST(Country, FromLocaleFormats) {
    // Order 0 is month first, 1 day first, 2 year first. A format that settles nothing falls back
    // to 0 and ':'.
    struct Case { const char* date; const char* time; int order; char separator; };
    const Case cases[] = {
        {"%m/%d/%y", "%H:%M:%S", 0, ':'},          // C
        {"%d.%m.%Y", "%T", 1, ':'},                // de_DE
        {"%d/%m/%y", "%H.%M.%S", 1, '.'},          // a dotted time
        {"%Y-%m-%d", "%H:%M:%S", 2, ':'},          // ISO
        {"%F", "%R", 2, ':'},
        {"%D", "%r", 0, ':'},
        {"%Ey/%Om/%Od", "%OH:%OM", 2, ':'},
        {"%a %d %b %Y", "%I:%M:%S %p", 1, ':'},
        {"%Y\xe5\xb9\xb4%m\xe6\x9c\x88%d\xe6\x97\xa5", "%H\xe6\x99\x82%M\xe5\x88\x86", 2, ':'},  // ja_JP: no one-byte separator
        {"%Hh", "%Hh%M", 0, 'h'},
        {"", "", 0, ':'},
    };
    for (const Case& c : cases) {
        dos::CountryInfo info = dos::country_from_formats(c.date, c.time);
        EXPECT_EQ(info.date_order, c.order) << c.date;
        EXPECT_EQ(info.time_separator[0], c.separator) << c.time;
        // The separator is a terminated string, so a multibyte one cannot fit.
        EXPECT_EQ(info.time_separator[1], 0) << c.time;
    }
}

TEST(Country, TodayIsACalendarDate) {
    dos::Date d = dos::today();
    // Reads the real clock: a machine set before 2020 fails here.
    EXPECT_GE(d.year, 2020);
    EXPECT_GE(d.month, 1);
    EXPECT_LE(d.month, 12);
    EXPECT_GE(d.day, 1);
    EXPECT_LE(d.day, 31);
}
