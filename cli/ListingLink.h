#pragma once
// The links of the video service that name a listing: a playlist, or the tabs
// of a channel.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quillane {

/// What a listing link names.
struct ListingLink {
    /// The playlist's id (2 to 64 of A-Z a-z 0-9 "_" "-"); empty for a channel.
    std::string playlistId;
    /// The channel's path as the link writes it: "/@HANDLE",
    /// "/channel/UC...", "/c/NAME" or "/user/NAME"; empty for a playlist.
    std::string channelPath;
    /// The channel's tabs in the order they are listed: "videos", "shorts",
    /// "streams"; the three when the link names none.
    std::vector<std::string> tabs;
};

/// The listing a link names, or nothing. The link is "http://", "https://" or
/// no scheme, then youtube.com, www.youtube.com, m.youtube.com or
/// music.youtube.com (any case, a final "." allowed, no port but the
/// scheme's own), then "/playlist" with a parameter "list=ID" in its query,
/// or a channel's path: "/@HANDLE" (1 to 100 characters, none of them a
/// space, control, "\" "%" "&"), "/channel/UC" and 22 of A-Z a-z 0-9 "_"
/// "-", "/c/NAME" or "/user/NAME" (1 to 100 of A-Z a-z 0-9 "_" "-" "."),
/// each with "/videos", "/shorts" or "/streams" after it or not, and a "/"
/// at the end allowed. A query or "#..." may follow. A watch link with a
/// "list=" names its video, never a listing (VideoLink.h).
std::optional<ListingLink> ListingOfLink(std::string_view link);

/// The pages of the listing on `pageHost`, one a tab:
/// "https://PAGEHOST/playlist?list=ID", "https://PAGEHOST/@HANDLE/videos", ...
std::vector<std::string> ListingPageLinks(std::string_view pageHost, const ListingLink& listing);

}  // namespace quillane
