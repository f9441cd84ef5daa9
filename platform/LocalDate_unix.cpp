/*
 * Converts an instant to local calendar time with the POSIX localtime_r.
 */
#include "LocalDate.h"

namespace quillane {

std::tm LocalTime(std::time_t instant)
{
    std::tm local{};
    localtime_r(&instant, &local);
    return local;
}

}  // namespace quillane
