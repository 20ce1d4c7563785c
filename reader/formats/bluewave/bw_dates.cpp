/*
 * Turns the free-form date text of a message into numbers in two passes. The first cuts the text
 * at blanks and punctuation, sets a word with a colon aside as the time and keeps the others as
 * date tokens. The second drops day names, which must leave exactly three tokens, and tells day,
 * month and year apart by where a month name or a four-digit number stands. The result is stored
 * only after the range checks pass, so a refused text leaves the caller's date as it was.
 */
#include "reader/formats/bluewave/bw_dates.h"

#include <cstdint>

#include "platform/ascii_case.h"

namespace tavrin {

namespace {

struct Token {
    std::string_view text;
    bool number;
    int value;
};

// The first three letters, folded: one compare per name, as every message has a date.
uint32_t name_key(std::string_view t) {
    // Reads three characters unchecked, so callers turn shorter words away first. Letters after
    // the third play no part: "January" and "JAN" give the same key.
    return uint32_t(uint8_t(dos::ascii_lower(t[0]))) | uint32_t(uint8_t(dos::ascii_lower(t[1]))) << 8 |
           uint32_t(uint8_t(dos::ascii_lower(t[2]))) << 16;
}

// Names must be given in lower case, as only name_key folds; the array size holds three letters
// and the closing NUL.
constexpr uint32_t key_of(const char (&name)[4]) {
    return uint32_t(uint8_t(name[0])) | uint32_t(uint8_t(name[1])) << 8 | uint32_t(uint8_t(name[2])) << 16;
}

int month_named(std::string_view t) {
    static constexpr uint32_t kMonths[] = {key_of("jan"), key_of("feb"), key_of("mar"), key_of("apr"),
                                           key_of("may"), key_of("jun"), key_of("jul"), key_of("aug"),
                                           key_of("sep"), key_of("oct"), key_of("nov"), key_of("dec")};
    if (t.size() < 3) return 0;
    uint32_t key = name_key(t);
    for (int i = 0; i < 12; ++i)
        if (key == kMonths[i]) return i + 1;
    return 0;
}

bool day_named(std::string_view t) {
    static constexpr uint32_t kDays[] = {key_of("sun"), key_of("mon"), key_of("tue"), key_of("wed"),
                                         key_of("thu"), key_of("fri"), key_of("sat")};
    if (t.size() < 3) return false;
    uint32_t key = name_key(t);
    for (uint32_t d : kDays)
        if (key == d) return true;
    return false;
}

// Two-digit years fall in 1970 to 2069: 69 gives 2069 and 70 gives 1970. The digit count matters
// as well as the value: "0027" stays year 27 and fails the range check later.
int full_year(int y, size_t digits) {
    if (digits > 2) return y;
    return y < 70 ? 2000 + y : 1900 + y;
}

}  // namespace

bool parse_bw_date(std::string_view text, BwDate& date) {
    // Words and numbers; blanks, '/', '-', ',' and '.' only part them.
    // Fixed room: a date text has 20 bytes.
    Token date_part[12];
    size_t date_parts = 0;
    int time_part[4];
    size_t time_parts = 0;
    size_t i = 0;
    while (i < text.size()) {
        char c = text[i];
        if (c == 0) break;
        if (c == ' ' || c == '/' || c == '-' || c == ',' || c == '.' || c == '\t') {
            ++i;
            continue;
        }
        size_t start = i;
        bool digits = c >= '0' && c <= '9';
        while (i < text.size() && text[i] != 0 && text[i] != ' ' && text[i] != '/' && text[i] != '-' &&
               text[i] != ',' && text[i] != '\t' && text[i] != '.')
            ++i;
        std::string_view word = text.substr(start, i - start);
        // Tested before the digit rules, which would refuse "12:34" for its colon.
        if (word.find(':') != std::string_view::npos) {
            // The time: H:MM or H:MM:SS.
            time_parts = 0;
            int v = 0;
            size_t n = 0;
            for (char ch : word) {
                if (ch == ':') {
                    if (n == 0 || time_parts == 3) return false;
                    time_part[time_parts++] = v;
                    v = 0, n = 0;
                } else if (ch >= '0' && ch <= '9' && n < 4) {
                    v = v * 10 + (ch - '0');
                    ++n;
                } else {
                    return false;
                }
            }
            if (n == 0) return false;
            time_part[time_parts++] = v;
            continue;
        }
        Token t{word, digits, 0};
        if (digits) {
            // At most four digits keep the value below 10000. A word such as "1st" is refused in
            // the loop, because its first character made it a number.
            if (word.size() > 4) return false;
            for (char ch : word) {
                if (ch < '0' || ch > '9') return false;
                t.value = t.value * 10 + (ch - '0');
            }
        }
        if (date_parts == 12) return false;
        date_part[date_parts++] = t;
    }
    // A day name ("Fri") says nothing the date does not.
    Token parts[3];
    size_t n_parts = 0;
    for (size_t k = 0; k < date_parts; ++k) {
        const Token& t = date_part[k];
        if (!t.number && day_named(t.text) && !month_named(t.text)) continue;
        // A word that is neither a number nor a day name still takes a place: in "01 Jan 27 12:34
        // PM" the "PM" is a fourth part, and the text is refused.
        if (n_parts == 3) return false;
        parts[n_parts++] = t;
    }
    if (n_parts != 3) return false;

    int year = 0, month = 0, day = 0;
    if (!parts[1].number && (month = month_named(parts[1].text)) > 0) {
        // "01 Jan 27"
        if (!parts[0].number || !parts[2].number) return false;
        day = parts[0].value;
        year = full_year(parts[2].value, parts[2].text.size());
    } else if (!parts[0].number && (month = month_named(parts[0].text)) > 0) {
        // "Jan 01 27"
        if (!parts[1].number || !parts[2].number) return false;
        day = parts[1].value;
        year = full_year(parts[2].value, parts[2].text.size());
    } else if (parts[0].number && parts[1].number && parts[2].number) {
        // The length of the first number decides: "01/02/27" has two digits there and is read as 2
        // January 2027.
        if (parts[0].text.size() == 4) {
            // "2027-01-02"
            year = parts[0].value, month = parts[1].value, day = parts[2].value;
        } else {
            // "01/02/27": month first, as in the QWK and FASTMAIL dates.
            month = parts[0].value, day = parts[1].value;
            year = full_year(parts[2].value, parts[2].text.size());
        }
    } else {
        return false;
    }
    if (month < 1 || month > 12 || day < 1 || day > 31 || year < 1970 || year > 2069) return false;
    int hour = 0, minute = 0;
    if (time_parts > 0) {
        if (time_parts < 2) return false;
        hour = time_part[0], minute = time_part[1];
        if (hour > 23 || minute > 59 || (time_parts == 3 && time_part[2] > 59)) return false;
    }
    // Without a time word the hour and minute are still 0, midnight.
    date = {year, month, day, hour, minute};
    return true;
}

}  // namespace tavrin
