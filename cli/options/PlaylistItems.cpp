/*
 * Reads --playlist-items into ranges whose ends may be missing or negative, and answers which
 * listing positions they choose. Read splits the spec at commas and checks each number with Index;
 * Contains turns negative ends into positions once the listing's count is known; Last gives the
 * highest index only when no end is missing or negative.
 */
#include "PlaylistItems.h"

#include <algorithm>
#include <charconv>

namespace quillane {

namespace {

// "N" or "-N", N from 1 to 999999999.
std::optional<long long> Index(std::string_view text)
{
    const bool negative = !text.empty() && text[0] == '-';
    if (negative) text.remove_prefix(1);
    // A first digit of 1 to 9 refuses "0", "01" and "+1", and nine digits at most keeps n at or
    // below 999999999.
    if (text.empty() || text.size() > 9 || text[0] < '1' || text[0] > '9') return std::nullopt;
    long long n = 0;
    const auto [at, error] = std::from_chars(text.data(), text.data() + text.size(), n);
    if (error != std::errc() || at != text.data() + text.size()) return std::nullopt;
    return negative ? -n : n;
}

}  // namespace

std::optional<std::string> PlaylistItems::Read(std::string_view spec, PlaylistItems& out)
{
    const std::string error = "--playlist-items takes indices and ranges START:END separated by commas (such as "
                              "1:10,15,-5:), not " + std::string(spec);
    out = PlaylistItems();
    // The "<=" makes a trailing comma, or an empty spec, yield an empty last item, which Index
    // refuses: "1," and "" are errors.
    for (std::size_t at = 0; at <= spec.size();) {
        const std::size_t comma = std::min(spec.find(',', at), spec.size());
        const std::string_view item = spec.substr(at, comma - at);
        at = comma + 1;
        const std::size_t colon = item.find(':');
        Range range;
        if (colon == std::string_view::npos) {
            range.start = range.end = Index(item);
            if (!range.start) return error;
        } else {
            // ":" alone chooses all, and "5:" and ":-2" leave one end open; "1:2:3" fails because
            // the end "2:3" is not a number.
            const std::string_view start = item.substr(0, colon), end = item.substr(colon + 1);
            if (!start.empty() && !(range.start = Index(start))) return error;
            if (!end.empty() && !(range.end = Index(end))) return error;
        }
        out.m_ranges.push_back(range);
    }
    return std::nullopt;
}

bool PlaylistItems::Contains(std::size_t index, std::size_t count) const
{
    // With count 10, -1 becomes 10 and -5 becomes 6, so "-5:" chooses 6 through 10.
    const auto place = [count](long long n) { return n < 0 ? static_cast<long long>(count) + 1 + n : n; };
    const auto i = static_cast<long long>(index);
    for (const Range& range : m_ranges)
        if ((!range.start || place(*range.start) <= i) && (!range.end || i <= place(*range.end))) return true;
    return false;
}

bool PlaylistItems::CountsFromEnd() const
{
    return std::any_of(m_ranges.begin(), m_ranges.end(), [](const Range& range) {
        return (range.start && *range.start < 0) || (range.end && *range.end < 0);
    });
}

std::optional<std::size_t> PlaylistItems::Last() const
{
    if (CountsFromEnd()) return std::nullopt;
    std::size_t last = 0;
    for (const Range& range : m_ranges) {
        // A single index sets its end too, so "1:10,15" gives 15, while "3:" gives nothing.
        if (!range.end) return std::nullopt;
        last = std::max(last, static_cast<std::size_t>(*range.end));
    }
    return last;
}

}  // namespace quillane
