#pragma once
// The links the video service hands out, and the one page each of them means.

#include "retrieval/VideoId.h"

#include <optional>
#include <string>
#include <string_view>

namespace quillane {


/// A link of the forms the service's links take, in parts: "http://",
/// "https://" or no scheme, then the host, whose port, if any, is the
/// scheme's own (443 for https, 80 for http, either without a scheme) and is
/// dropped, as is a final "." of the host; then the path and the query, a
/// "#..." dropped. Nothing for another scheme or another port.
struct LinkParts {
    /// In lower case (by ASCII), so that it compares as it is.
    std::string host;
    std::string_view path;
    std::string_view query;
};
std::optional<LinkParts> SplitLink(std::string_view link);

/// `text` with each escape "%XX" (a hex digit of either case at each X) made
/// the byte it writes; nothing when a "%" starts no such escape. The bytes
/// are as they come: whether they are UTF-8 is the caller's to check.
std::optional<std::string> PercentDecoded(std::string_view text);

/// The video id a link names, or nothing. A bare id is one. Otherwise the
/// link is "http://", "https://" or no scheme, then one of the hosts
/// youtube.com, www.youtube.com, m.youtube.com, music.youtube.com,
/// youtube-nocookie.com, www.youtube-nocookie.com or youtu.be (any case, a
/// final "." allowed, no user; no port but the scheme's own, 443 for https
/// and 80 for http, either without a scheme), then: on youtu.be "/ID";
/// elsewhere "/shorts/ID", "/live/ID", "/embed/ID" or "/v/ID" (a "/" after
/// the id allowed), or "/watch" with a parameter "v=ID" anywhere in its
/// query. The ID of a link may escape its characters ("%2D" for "-"). A
/// query or "#..." may follow each form. Anything else (a playlist, a
/// channel, an id of 10 or 12 characters, another host or port) names none.
std::optional<std::string> VideoIdOfLink(std::string_view link);

/// The link names a video by its "/shorts/ID" form: the video is a Short.
bool IsShortsLink(std::string_view link);

/// "https://" + pageHost + "/watch?v=" + id: the form the page server answers
/// without a redirect.
std::string WatchPageLink(std::string_view pageHost, std::string_view id);

}  // namespace quillane
