#include "reader/mail/dates.h"
// Placeholder until dates are built.
namespace tavrin {
const char* format_date(uint16_t) { return ""; }
const char* format_time(uint16_t) { return ""; }
void forget_country_info() {}
}  // namespace tavrin
