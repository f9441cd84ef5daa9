#include "Parse.h"

#include <array>

namespace quillane {

namespace {

// The first occurrence of `pattern` in `text`, or npos. A page runs to
// megabytes and the markers start with letters common in its scripts, so the
// search skips ahead Horspool's way instead of stopping at every candidate
// first letter. The skip table is keyed by the low byte of a code unit: units
// that share it share the smallest shift, so no occurrence is ever skipped.
std::size_t FindFirst(StringView text, StringView pattern)
{
    const std::size_t m = pattern.size();
    if (m < 4 || text.size() < m) return text.find(pattern);
    std::array<std::size_t, 256> shift;
    shift.fill(m);
    for (std::size_t i = 0; i + 1 < m; ++i) shift[pattern[i] & 0xFF] = m - 1 - i;
    const char16_t last = pattern[m - 1];
    for (std::size_t at = 0; at + m <= text.size();) {
        const char16_t unit = text[at + m - 1];
        if (unit == last && text.compare(at, m - 1, pattern, 0, m - 1) == 0) return at;
        at += shift[unit & 0xFF];
    }
    return StringView::npos;
}

}  // namespace

String Parse(StringView Source, StringView L, StringView R)
{
    // Step 1: a is 1-based, 0 when L is absent or either text is empty.
    std::size_t a = 0;
    if (!L.empty() && !Source.empty()) {
        std::size_t at = FindFirst(Source, L);
        if (at != StringView::npos) a = at + 1;
    }

    // Step 2: drop a + len(L) - 1 units; a missing L still drops len(L) - 1.
    const std::int64_t drop = static_cast<std::int64_t>(a) + static_cast<std::int64_t>(L.size()) - 1;
    StringView rest = Source;
    if (drop > 0) rest.remove_prefix(std::min<std::size_t>(static_cast<std::size_t>(drop), rest.size()));

    // Steps 3 and 4: everything before the first R of the rest; an empty R is
    // never found, which gives the empty text like any missing R.
    if (R.empty()) return {};
    std::size_t b = rest.find(R);
    if (b == StringView::npos) return {};
    return String(rest.substr(0, b));
}

}  // namespace quillane
