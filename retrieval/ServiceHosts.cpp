#include "ServiceHosts.h"

#include <algorithm>
#include <array>

namespace quillane {

bool IsServiceHost(std::string_view host)
{
    static constexpr std::array<std::string_view, 4> kHosts = {"youtube.com", "www.youtube.com", "m.youtube.com",
                                                               "music.youtube.com"};
    return std::find(kHosts.begin(), kHosts.end(), host) != kHosts.end();
}

}  // namespace quillane
