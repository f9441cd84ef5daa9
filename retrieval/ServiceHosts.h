#pragma once
// The video service's hosts, named here alone.

#include <string_view>

namespace quillane {

/// Where the service's pages are asked for: a video's watch page, a
/// listing's pages and its continuations (unless the run names another).
inline constexpr std::string_view kPageHost = "www.youtube.com";
/// Where the service keeps the pictures of each video's sizes.
inline constexpr std::string_view kThumbnailHost = "i.ytimg.com";
/// Where the service keeps a channel's pictures, its avatar and its banner:
/// the hosts its pages name them on.
inline constexpr std::string_view kChannelPictureHosts[] = {"yt3.googleusercontent.com", "yt3.ggpht.com"};
/// The origin of the service's web client, as its requests name it.
inline constexpr std::string_view kWebOrigin = "https://www.youtube.com";

/// The hosts of the service's pages: youtube.com, www.youtube.com,
/// m.youtube.com and music.youtube.com, in lower case as SplitLink gives
/// them (no final ".").
bool IsServiceHost(std::string_view host);

/// One of kChannelPictureHosts, in lower case.
bool IsChannelPictureHost(std::string_view host);

}  // namespace quillane
