/*
 * Answers whether a host belongs to the service's pages or to its channel pictures, by exact,
 * case-sensitive comparison with fixed lists, so callers must pass hosts already in lower case.
 */
#include "ServiceHosts.h"

#include <algorithm>
#include <array>
#include <iterator>

namespace quillane {

bool IsServiceHost(std::string_view host)
{
    static constexpr std::array<std::string_view, 4> kHosts = {"youtube.com", "www.youtube.com", "m.youtube.com",
                                                               "music.youtube.com"};
    return std::find(kHosts.begin(), kHosts.end(), host) != kHosts.end();
}

bool IsChannelPictureHost(std::string_view host)
{
    return std::find(std::begin(kChannelPictureHosts), std::end(kChannelPictureHosts), host) !=
           std::end(kChannelPictureHosts);
}

}  // namespace quillane
