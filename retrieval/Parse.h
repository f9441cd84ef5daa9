#pragma once

#include "platform/Text.h"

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

/// The first occurrence of `pattern` in `text`, or npos: what
/// std::u16string_view::find answers, found with vector compares over a long
/// text. `widest` false keeps to the compares every x86-64 processor has, even
/// where wider ones exist.
std::size_t FindFirst(StringView text, StringView pattern, bool widest = true);

}  // namespace quillane
