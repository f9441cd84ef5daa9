#pragma once
// Text and byte types used throughout the core.
//
// Text is UTF-16, as the program's Windows heritage has it: positions count
// UTF-16 code units from 1 wherever a routine speaks of positions.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quillane {

using String = std::u16string;
using StringView = std::u16string_view;
using Bytes = std::vector<std::uint8_t>;

/// UTF-8 to UTF-16; malformed sequences become U+FFFD.
String Utf8ToString(std::string_view utf8);
/// UTF-16 to UTF-8; a lone surrogate becomes U+FFFD.
std::string StringToUtf8(StringView text);
/// ASCII-only convenience for literals and numbers.
String AsciiToString(std::string_view ascii);

/// Decimal text of a value: "-" for negatives, no leading zeros or spaces.
String IntToStr(std::int64_t value);

}  // namespace quillane
