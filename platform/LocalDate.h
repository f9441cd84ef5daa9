#pragma once

namespace quillane {

/// The month of today's date in local time, 1 to 12.
int LocalMonthNow();

}  // namespace quillane
