// Country information worked out from a locale's date and time formats.
#pragma once

#include "platform/dos.h"

namespace dos {

// Date order from the first field of `date_format` (day first 1, year first 2,
// else 0); time separator the first character of `time_format` outside its
// conversions, ':' when there is none or it is not plain ASCII.
CountryInfo country_from_formats(const char* date_format, const char* time_format);

}  // namespace dos
