#include "LocalDate.h"

#include <ctime>

namespace quillane {

int LocalMonthNow()
{
    std::time_t now = std::time(nullptr);
    std::tm local{};
#ifdef _WIN32
    localtime_s(&local, &now);
#else
    localtime_r(&now, &local);
#endif
    return local.tm_mon + 1;
}

}  // namespace quillane
