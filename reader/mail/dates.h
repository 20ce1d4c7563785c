// Date and time texts in the country's order.
#pragma once
#include <cstdint>

#include "platform/dos.h"

namespace tavrin {

const char* format_date(uint16_t key);
const char* format_time(uint16_t minutes);
// Forgets the country information read (tests change the locale).
void forget_country_info();
// Takes this as the country information read (tests give each date order).
void use_country_info(const dos::CountryInfo& info);

}  // namespace tavrin
