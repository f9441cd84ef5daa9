// The month of fixed instants in several zones. The test program is linked
// with time() wrapped (-Wl,--wrap=time), so that LocalMonthNow() reads the
// instant a row sets; with none set the real clock answers.
#include "platform/LocalDate.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <ostream>
#include <string>

namespace {

std::optional<std::time_t> g_instant;

}  // namespace

extern "C" std::time_t __real_time(std::time_t* out);

extern "C" std::time_t __wrap_time(std::time_t* out)
{
    if (!g_instant) return __real_time(out);
    if (out) *out = *g_instant;
    return *g_instant;
}

namespace quillane {
namespace {

struct MonthRow {
    const char* name;
    const char* zone;     // a POSIX TZ value: read without any zone database
    std::time_t instant;  // seconds since 1970-01-01 00:00 UTC
    int month;
};

// Rows print as their names in test listings.
void PrintTo(const MonthRow& row, std::ostream* os) { *os << row.name; }

class LocalMonthNowTest : public ::testing::TestWithParam<MonthRow> {
protected:
    void SetUp() override
    {
        if (const char* zone = std::getenv("TZ")) m_savedZone = zone;
    }
    void TearDown() override
    {
        g_instant.reset();
        if (m_savedZone) setenv("TZ", m_savedZone->c_str(), 1);
        else unsetenv("TZ");
        tzset();
    }

private:
    std::optional<std::string> m_savedZone;
};

TEST_P(LocalMonthNowTest, IsTheMonthOfTheLocalDate)
{
    const MonthRow& row = GetParam();
    setenv("TZ", row.zone, 1);
    tzset();
    g_instant = row.instant;
    EXPECT_EQ(LocalMonthNow(), row.month);
}

INSTANTIATE_TEST_SUITE_P(
    Zones, LocalMonthNowTest,
    ::testing::Values(
        MonthRow{"utc_midyear", "UTC0", 1718452800, 6},                  // 2024-06-15 12:00 UTC
        MonthRow{"utc_last_second_of_a_year", "UTC0", 1704067199, 12},   // 2023-12-31 23:59:59 UTC
        MonthRow{"utc_first_second_of_a_year", "UTC0", 1704067200, 1},   // 2024-01-01 00:00 UTC
        // 2024-01-31 12:00 UTC is 1 February 02:00 at UTC+14.
        MonthRow{"far_east_is_a_month_ahead", "XST-14", 1706702400, 2},
        // 2024-03-01 06:00 UTC is 29 February 18:00 at UTC-12, in a leap year.
        MonthRow{"far_west_is_a_month_behind", "YST12", 1709272800, 2},
        // 2024-03-31 22:30 UTC: summer time began that morning, so 1 April
        // 00:30 (at +1 it would still be 31 March 23:30).
        MonthRow{"summer_time_moves_into_the_next_month", "CET-1CEST,M3.5.0,M10.5.0/3", 1711924200, 4},
        // 2024-12-31 13:30 UTC: southern summer time, so 1 January 00:30
        // (at +10 it would still be 31 December 23:30).
        MonthRow{"southern_summer_time", "AEST-10AEDT,M10.1.0,M4.1.0/3", 1735651800, 1}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quillane
