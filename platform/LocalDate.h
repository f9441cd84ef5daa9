#pragma once

#include <ctime>

namespace quillane {

/// The month of today's date in local time, 1 to 12.
int LocalMonthNow();

/// The local time at `instant`, from the system's reentrant conversion
/// (LocalDate_<system>.cpp).
std::tm LocalTime(std::time_t instant);

}  // namespace quillane
