#include "platform/country_formats.h"

namespace dos {

namespace {

// The conversion letter after '%', past the E and O modifiers.
const char* conversion_letter(const char* p) {
    while (*p == 'E' || *p == 'O') ++p;
    return p;
}

}  // namespace

CountryInfo country_from_formats(const char* date_format, const char* time_format) {
    CountryInfo info;
    for (const char* p = date_format ? date_format : ""; *p; ++p) {
        if (*p != '%') continue;
        p = conversion_letter(p + 1);
        char c = *p;
        if (c == 'd' || c == 'e') info.date_order = 1;
        else if (c == 'y' || c == 'Y' || c == 'C' || c == 'G' || c == 'g' || c == 'F') info.date_order = 2;
        else if (c == 'm' || c == 'b' || c == 'B' || c == 'h' || c == 'D') info.date_order = 0;
        else if (c == 0) break;
        else continue;
        break;
    }

    for (const char* p = time_format ? time_format : ""; *p; ++p) {
        if (*p == '%') {
            p = conversion_letter(p + 1);
            if (*p == 0) break;
            continue;
        }
        if (*p >= '0' && *p <= '9') continue;
        unsigned char c = static_cast<unsigned char>(*p);
        // A separator is one byte on screen; a multi-byte one has no CP437 form here.
        if (c > ' ' && c < 0x7F) info.time_separator[0] = char(c);
        break;
    }
    return info;
}

}  // namespace dos
