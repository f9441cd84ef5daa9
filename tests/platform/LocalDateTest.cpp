#include "platform/LocalDate.h"

#include "support/Environment.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

namespace quillane {
namespace {

#ifdef _WIN32
void ReadZone() { _tzset(); }
void ToLocal(const std::time_t& t, std::tm& local) { localtime_s(&local, &t); }
#else
void ReadZone() { tzset(); }
void ToLocal(const std::time_t& t, std::tm& local) { localtime_r(&t, &local); }
#endif

int CalendarMonth(const char* zone)
{
    test::SetEnv("TZ", zone);
    ReadZone();
    std::time_t now = std::time(nullptr);
    std::tm local{};
    ToLocal(now, local);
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
    if (saved) test::SetEnv("TZ", savedZone);
    else test::UnsetEnv("TZ");
    ReadZone();
}

}  // namespace
}  // namespace quillane
