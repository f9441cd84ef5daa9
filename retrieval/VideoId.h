#pragma once
// What the video service's ids look like.

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_set>

namespace quillane {

/// Exactly 11 characters, each of A-Z a-z 0-9 "-" "_".
bool IsVideoId(std::string_view text);

/// The ids seen of a listing, to skip repeats: an id the service hands out
/// (eleven characters that spell a 64-bit number, the last of them one of 16)
/// is held in 8 bytes, any other video id as text.
class VideoIdSet {
public:
    /// Adds `id` (IsVideoId); false when it was there already.
    bool Insert(std::string_view id);
    std::size_t Size() const { return m_packed.size() + m_other.size(); }

private:
    std::unordered_set<std::uint64_t> m_packed;
    std::unordered_set<std::string> m_other;
};

}  // namespace quillane
