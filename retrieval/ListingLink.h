#pragma once
// The links of the video service that name a listing: a playlist, or the tabs
// of a channel; and the words for the links of a listing's path that name none.

#include "ListingStream.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quillane {

/// What a listing link names.
struct ListingLink {
    /// The playlist's id (2 to 64 of A-Z a-z 0-9 "_" "-"), its escapes
    /// decoded; empty for a channel.
    std::string playlistId;
    /// The channel's path: "/@HANDLE" (the handle decoded, UTF-8),
    /// "/channel/UC...", "/c/NAME" or "/user/NAME"; empty for a playlist.
    std::string channelPath;
    /// The channel's tabs in the order they are listed: "videos", "shorts",
    /// "streams"; the three when the link names none.
    std::vector<std::string> tabs;
};

/// The listing a link names, or nothing. The link is "http://", "https://" or
/// no scheme, then youtube.com, www.youtube.com, m.youtube.com or
/// music.youtube.com (any case, a final "." allowed, no port but the
/// scheme's own), then:
/// - "/playlist" with a parameter "list=ID" anywhere in its query, the ID
///   read with its escapes decoded ("PL%5Fx" is "PL_x");
/// - or a channel's path: "/@HANDLE", "/channel/UC" and 22 of A-Z a-z 0-9
///   "_" "-", "/c/NAME" or "/user/NAME" (1 to 100 of A-Z a-z 0-9 "_" "-"
///   "."), each alone or with a tab after it: "/videos", "/shorts" or
///   "/streams" in any case for that tab alone, "/featured" (the Home tab)
///   for all three.
/// A "/" may end the path, a query or "#..." follow it. HANDLE is UTF-8 as
/// typed, or escaped as browsers copy it ("%E3%83%86"); decoded, it is well
/// formed UTF-8 of 1 to 100 UTF-16 units, none of them a space, control, "/"
/// "\" "?" "#" "%" "&" (the reader's rule, Listing.h); a malformed escape
/// makes no handle. A watch link with a "list=" names its video, never a
/// listing (VideoLink.h).
std::optional<ListingLink> ListingOfLink(std::string_view link);

/// Why a link of a listing's path names no listing, in words that say what
/// to give instead; nothing for a link that names one (ListingOfLink) and
/// for every link of no listing's path. A listing's path is, on the hosts
/// and ports ListingOfLink takes, "/playlist" or a path starting with "/@",
/// "/channel/", "/c/" or "/user/": such a link is never a video's page.
/// - "no playlist id in the link": "/playlist" without a "list=";
/// - "'list=PL/x' is no playlist id": with none that decodes to an id;
/// - "'/c/' names no channel", "'/@a%20b' names no channel": no valid name;
/// - "the channel's playlists tab lists playlists, not videos: give the
///   link of one playlist" (so podcasts, releases, courses; channels the
///   same for channels), "the channel's community tab lists no videos: give
///   the channel's link, or its videos, shorts or streams tab" (so posts,
///   about, store, search);
/// - "'/@NAME/xyz' is no tab of a channel's videos (videos, shorts,
///   streams)": any other tab, and a deeper path.
std::optional<std::string> ListingRefusal(std::string_view link);

/// The pages of the listing on `pageHost`, one a tab:
/// "https://PAGEHOST/playlist?list=ID", "https://PAGEHOST/@HANDLE/videos", ...
/// A handle's bytes beyond ASCII, and any other byte a path does not carry
/// as it is, are escaped with upper-case hex digits ("/@%E3%83%86..."), as
/// browsers send them.
std::vector<std::string> ListingPageLinks(std::string_view pageHost, const ListingLink& listing);

/// What reading `listing` reads: its pages on `pageHost`, named in messages
/// by the playlist's id or the channel's path ("@NAME", "channel/UC...").
ListingSource ListingSourceOf(const ListingLink& listing, const std::string& pageHost);

}  // namespace quillane
