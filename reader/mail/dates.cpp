#include "reader/mail/dates.h"

#include <cstdio>

#include "platform/dos.h"

namespace tavrin {

namespace {

constexpr const char* kMonthNames[13] = {"   ", "Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// Asked once per run: changing the country while the reader runs has no effect.
struct Country {
    bool known = false;
    dos::CountryInfo info;
};
Country g_country;

const dos::CountryInfo& country() {
    if (!g_country.known) {
        g_country.info = dos::country_info();
        g_country.info.time_separator[1] = 0;
        g_country.known = true;
    }
    return g_country.info;
}

}  // namespace

const char* format_date(uint16_t key) {
    // Room for any key: the year never passes 2127.
    static char text[16] = "01 Jan 1999";
    unsigned day = key % 32u;
    unsigned q = key / 32u;
    const char* month = kMonthNames[q % 13u];
    unsigned year = q / 13u + 1970u;
    switch (country().date_order) {
    case 1:
        std::snprintf(text, sizeof text, "%u %s %4u", day, month, year);
        break;
    case 2:
        std::snprintf(text, sizeof text, "%4u %s %u", year, month, day);
        break;
    default:
        std::snprintf(text, sizeof text, "%s %u %4u", month, day, year);
        break;
    }
    return text;
}

const char* format_time(uint16_t minutes) {
    // A damaged header can give up to 1092 hours: they are shown whole.
    static char text[12] = "00:00";
    std::snprintf(text, sizeof text, "%02u%s%02u", minutes / 60u, country().time_separator, minutes % 60u);
    return text;
}

void forget_country_info() { g_country = Country{}; }

void use_country_info(const dos::CountryInfo& info) {
    g_country.info = info;
    g_country.info.time_separator[1] = 0;
    g_country.known = true;
}

}  // namespace tavrin
