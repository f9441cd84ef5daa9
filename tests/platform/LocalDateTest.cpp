#include "platform/LocalDate.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

namespace quillane {
namespace {

int CalendarMonth(const char* zone)
{
    setenv("TZ", zone, 1);
    tzset();
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return local.tm_mon + 1;
}

// Months count from 1, in the local zone: far east and far west of UTC the
// month differs around its turn, so both are checked.
TEST(LocalMonthNow, IsTheMonthOfTheLocalZone)
{
    const char* saved = std::getenv("TZ");
    std::string savedZone = saved ? saved : "";
    for (const char* zone : {"UTC0", "XST-14", "YST12"}) {
        SCOPED_TRACE(zone);
        int before = CalendarMonth(zone);
        int month = LocalMonthNow();
        int after = CalendarMonth(zone);
        // Either reading, should the month turn in between.
        EXPECT_TRUE(month == before || month == after) << month << " vs " << before;
    }
    if (saved) setenv("TZ", savedZone.c_str(), 1);
    else unsetenv("TZ");
    tzset();
}

}  // namespace
}  // namespace quillane
