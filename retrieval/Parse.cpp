#include "Parse.h"

namespace quillane {

String Parse(StringView Source, StringView L, StringView R)
{
    // Step 1: a is 1-based, 0 when L is absent or either text is empty.
    std::size_t a = 0;
    if (!L.empty() && !Source.empty()) {
        std::size_t at = Source.find(L);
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
