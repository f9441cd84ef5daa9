#include "VideoId.h"

#include <algorithm>

namespace quillane {

bool IsVideoId(std::string_view text)
{
    return text.size() == 11 && std::all_of(text.begin(), text.end(), [](char c) {
               return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                      c == '_';
           });
}

namespace {

// The value of a character of an id in the service's base 64 alphabet.
int Digit(char c)
{
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    return c == '-' ? 62 : 63;
}

}  // namespace

bool VideoIdSet::Insert(std::string_view id)
{
    // Ten characters carry 60 bits, the last one 4 more: its two low bits
    // are zero in every id the service makes.
    std::uint64_t packed = 0;
    for (std::size_t i = 0; i < 10; ++i) packed = packed << 6 | static_cast<std::uint64_t>(Digit(id[i]));
    const int last = Digit(id[10]);
    if ((last & 3) != 0) return m_other.insert(std::string(id)).second;
    return m_packed.insert(packed << 4 | static_cast<std::uint64_t>(last >> 2)).second;
}

}  // namespace quillane
