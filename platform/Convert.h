#pragma once
// The run-time library's text-to-integer conversion.

#include "Text.h"

#include <cstdint>

namespace quillane {

/// Leading U+0020 spaces only (a tab is not skipped), an optional "-" or "+",
/// then decimal digits in the signed 32-bit range, or hexadecimal digits of
/// either case after "$", "x", "X", "0x" or "0X" (the 32-bit pattern, so
/// "$FFFFFFFF" is -1). Nothing may follow the digits. Anything else raises
/// EConvertError "'<text>' is not a valid integer value".
std::int32_t StrToInt(StringView text);

}  // namespace quillane
