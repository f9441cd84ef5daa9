/*
 * Converts to local time with localtime_s, which takes the result first.
 */
#include "LocalDate.h"

namespace quillane {

std::tm LocalTime(std::time_t instant)
{
    std::tm local{};
    localtime_s(&local, &instant);
    return local;
}

}  // namespace quillane
