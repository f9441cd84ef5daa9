#include "VideoId.h"

#include <algorithm>
#include <array>

namespace quillane {

bool IsVideoId(std::string_view text)
{
    return text.size() == 11 && std::all_of(text.begin(), text.end(), [](char c) {
               return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                      c == '_';
           });
}

bool IsServiceHost(std::string_view host)
{
    static constexpr std::array<std::string_view, 4> kHosts = {"youtube.com", "www.youtube.com", "m.youtube.com",
                                                               "music.youtube.com"};
    return std::find(kHosts.begin(), kHosts.end(), host) != kHosts.end();
}

}  // namespace quillane
