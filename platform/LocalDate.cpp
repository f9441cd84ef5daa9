/*
 * Gives the current month in local time, 1 to 12, since tm_mon counts from 0.
 */
#include "LocalDate.h"

namespace quillane {

int LocalMonthNow()
{
    return LocalTime(std::time(nullptr)).tm_mon + 1;
}

}  // namespace quillane
