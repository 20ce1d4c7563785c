// The system's country, date and environment.
#include <langinfo.h>
#include <locale.h>
#include <time.h>

#include <cstdlib>
#include <cstring>

#include "platform/country_formats.h"
#include "platform/dos.h"

namespace dos {

namespace {

CountryInfo country_of_locale() {
    const char* current = setlocale(LC_TIME, nullptr);
    bool plain = !current || std::strcmp(current, "C") == 0 || std::strcmp(current, "POSIX") == 0;
    if (!plain) return country_from_formats(nl_langinfo(D_FMT), nl_langinfo(T_FMT));
    // A program that never chose its locale still has the user's country, as
    // DOS has its COUNTRY setting; read it without changing the process's locale.
    locale_t user = newlocale(LC_TIME_MASK, "", locale_t(0));
    if (!user) return country_from_formats(nl_langinfo(D_FMT), nl_langinfo(T_FMT));
    CountryInfo info = country_from_formats(nl_langinfo_l(D_FMT, user), nl_langinfo_l(T_FMT, user));
    freelocale(user);
    return info;
}

}  // namespace

CountryInfo country_info() {
    static const CountryInfo info = country_of_locale();
    return info;
}

Date today() {
    time_t now = time(nullptr);
    struct tm tm;
    if (!localtime_r(&now, &tm)) return Date{1980, 1, 1};
    return Date{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday};
}

const char* get_env(const char* name) { return std::getenv(name); }

}  // namespace dos
