#pragma once

#include "platform/Text.h"

#include <cstddef>
#include <string_view>

namespace quillane {

/// What follows the first occurrence of L in Source, up to the next R after it.
/// Works on UTF-16 code units, exactly (case-sensitive, nothing decoded):
///  1. a := 1-based position of the first L in Source, 0 when absent (also for
///     an empty L or Source);
///  2. drop the first a + len(L) - 1 units (none when that is <= 0);
///  3. b := position of the first R in what remains, 0 when absent;
///  4. the result is the first b - 1 units (empty when b <= 1).
/// So a missing L drops len(L) - 1 units and still looks for R.
String Parse(StringView Source, StringView L, StringView R);

/// The first occurrence of `pattern` in `text`, or npos: what find(pattern)
/// answers, found with vector compares on x86-64 (CodePath.h).
std::size_t FindFirst(StringView text, StringView pattern);
/// The same over bytes.
std::size_t FindFirst(std::string_view text, std::string_view pattern);

}  // namespace quillane
