// Date and time texts in the country's order.
#pragma once
#include <cstdint>

namespace tavrin {

const char* format_date(uint16_t key);
const char* format_time(uint16_t minutes);
// Forgets the country information read (tests change the locale).
void forget_country_info();

}  // namespace tavrin
