/*
 * Puts the reader's global state back to a known start before and after each test; the session and
 * its temporary directory exist before the constructor body runs and outlast the destructor body.
 */
#include "tests/support/reader_fixture.h"

#include "platform/memory_budget.h"
#include "reader/mail/dates.h"
#include "reader/shell/configuration.h"
#include "reader/shell/reader.h"

namespace testing_support {

ReaderTest::ReaderTest(int rows, int cols) : session_(rows, cols) {
    tavrin::reset_reader();
    tavrin::restore_shipped_configuration();
    // Month-day-year with a colon, whatever the machine's locale says.
    tavrin::use_country_info(dos::CountryInfo{});
    // 64 << 20 is 67,108,864 bytes (64 MiB).
    platform::set_budget_limit(64ull << 20);
}

ReaderTest::~ReaderTest() {
    tavrin::reset_reader();
    tavrin::restore_shipped_configuration();
}

}  // namespace testing_support
