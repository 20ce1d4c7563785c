// The date text of an FTI record, in the forms boards write it:
// "01 Jan 27  12:34:56", "Fri 01 Jan 27 12:34", "01/02/27 12:34",
// "2027-01-02 12:34" and the like.
#pragma once
#include <string_view>

namespace tavrin {

struct BwDate {
    int year = 0, month = 0, day = 0;  // four-digit year
    int hour = 0, minute = 0;
};

// False when the text is none of the forms, or no real date.
bool parse_bw_date(std::string_view text, BwDate& date);

}  // namespace tavrin
