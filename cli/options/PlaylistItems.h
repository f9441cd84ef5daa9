#pragma once
// --playlist-items SPEC: which videos of each listing run.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quillane {

class PlaylistItems {
public:
    /// Reads SPEC: items separated by ",", each an index or a range
    /// START:END (inclusive, either end left out: from the first, to the
    /// last). Indices are 1-based; a negative one counts from the end (-1 the
    /// last). Returns the error for an empty item, 0, a number past 9 digits,
    /// or anything else.
    static std::optional<std::string> Read(std::string_view spec, PlaylistItems& out);

    /// Whether the video at `index` (1-based) of a listing of `count` videos
    /// is one of the items.
    bool Contains(std::size_t index, std::size_t count) const;
    /// Some index counts from the end: the choice needs the listing's size.
    bool CountsFromEnd() const;
    /// The last index any item chooses, when none counts from the end and
    /// every range ends; nothing otherwise.
    std::optional<std::size_t> Last() const;

private:
    struct Range {
        std::optional<long long> start;  // nothing: from the first
        std::optional<long long> end;    // nothing: to the last
    };
    std::vector<Range> m_ranges;
};

}  // namespace quillane
