#pragma once
// Listings as the service sends them, small: a playlist's page, a channel
// tab's page, the answers to continuation requests, and the stand-in
// answering those requests by the token their body names.

#include "support/HttpsStandIn.h"

#include <map>
#include <string>
#include <vector>

namespace quillane::test {

/// A video of a fixture listing.
struct FixtureVideo {
    std::string id;
    std::string title;  ///< JSON string text: escapes as JSON writes them
    bool playable = true;
    bool isShort = false;  ///< listed as a Shorts tab lists it
};

inline std::string ListingHtml(const std::string& data)
{
    return "<html><head><script>ytcfg.set({\"INNERTUBE_CONTEXT\":{\"client\":{\"hl\":\"en\",\"clientName\":\"WEB\","
           "\"clientVersion\":\"2.20250226.01.00\"}}});</script></head><body><script>var ytInitialData = " +
           data + ";</script></body></html>";
}

inline std::string ContinuationItem(const std::string& token)
{
    if (token.empty()) return "";
    return R"(,{"continuationItemRenderer":{"continuationEndpoint":{"continuationCommand":{"token":")" + token +
           R"(","request":"CONTINUATION_REQUEST_TYPE_BROWSE"}}}})";
}

inline std::string PlaylistVideoItems(const std::vector<FixtureVideo>& videos)
{
    std::string items;
    for (const FixtureVideo& v : videos)
        items += std::string(items.empty() ? "" : ",") + R"({"playlistVideoRenderer":{"videoId":")" + v.id +
                 R"(","thumbnail":{"thumbnails":[{"url":"https://i.ytimg.com/vi/x/hqdefault.jpg"}]},"title":{"runs":[{"text":")" +
                 v.title + R"("}]},"isPlayable":)" + (v.playable ? "true" : "false") + "}}";
    return items;
}

inline std::string GridItems(const std::vector<FixtureVideo>& videos)
{
    std::string items;
    for (const FixtureVideo& v : videos) {
        if (!items.empty()) items += ",";
        if (v.isShort)
            items += R"({"richItemRenderer":{"content":{"shortsLockupViewModel":{"thumbnailViewModel":{"thumbnailViewModel":{"image":{"sources":[{"url":"https://i.ytimg.com/vi/x/oardefault.jpg"}]}}},"onTap":{"innertubeCommand":{"reelWatchEndpoint":{"videoId":")" +
                     v.id + R"("}}},"overlayMetadata":{"primaryText":{"content":")" + v.title + R"("}}}}}})";
        else
            items += R"({"richItemRenderer":{"content":{"lockupViewModel":{"contentImage":{"thumbnailViewModel":{"image":{"sources":[{"url":"https://i.ytimg.com/vi/x/hqdefault.jpg"}]}}},"metadata":{"lockupMetadataViewModel":{"title":{"content":")" +
                     v.title + R"("}}},"contentId":")" + v.id + R"(","contentType":"LOCKUP_CONTENT_TYPE_VIDEO"}}}})";
    }
    return items;
}

/// A playlist's page: its title and id, its first videos and the token that
/// continues it (none: empty).
inline std::string PlaylistPage(const std::string& title, const std::string& id,
                                const std::vector<FixtureVideo>& videos, const std::string& token)
{
    return ListingHtml(
        R"({"contents":{"twoColumnBrowseResultsRenderer":{"tabs":[{"tabRenderer":{"content":{"sectionListRenderer":{"contents":[{"itemSectionRenderer":{"contents":[{"playlistVideoListRenderer":{"contents":[)" +
        PlaylistVideoItems(videos) + ContinuationItem(token) +
        R"(]}}]}}]}}}}]}},"microformat":{"microformatDataRenderer":{"urlCanonical":"http://www.youtube.com/playlist?list=)" + id +
        R"("}},"metadata":{"playlistMetadataRenderer":{"title":")" + title + R"("}}})");
}

/// A channel tab's page: the channel's name and id, the tab's first videos
/// and its token.
inline std::string ChannelPage(const std::string& name, const std::string& channelId,
                               const std::vector<FixtureVideo>& videos, const std::string& token)
{
    return ListingHtml(
        R"({"contents":{"twoColumnBrowseResultsRenderer":{"tabs":[{"tabRenderer":{"selected":true,"content":{"richGridRenderer":{"contents":[)" +
        GridItems(videos) + ContinuationItem(token) + R"(]}}}}]}},"metadata":{"channelMetadataRenderer":{"title":")" +
        name + R"(","externalId":")" + channelId + R"("}}})");
}

/// A page the service shows instead of a listing it will not show.
inline std::string AlertPage(const std::string& text)
{
    return ListingHtml(R"({"alerts":[{"alertRenderer":{"type":"ERROR","text":{"runs":[{"text":")" + text +
                       R"("}]}}}]})");
}

/// The answer to a continuation request: more videos, in a playlist's or a
/// grid's items, and the token after them.
inline std::string ContinuationAnswer(const std::vector<FixtureVideo>& videos, const std::string& token,
                                      bool grid = false)
{
    return R"({"onResponseReceivedActions":[{"appendContinuationItemsAction":{"continuationItems":[)" +
           (grid ? GridItems(videos) : PlaylistVideoItems(videos)) + ContinuationItem(token) + "]}}]}";
}

/// The items of a playlist as the service has sent them since June 2026:
/// lockups, and a continuationItemViewModel after them (none: no token).
inline std::string LockupItems(const std::vector<FixtureVideo>& videos, const std::string& token)
{
    std::string items;
    for (const FixtureVideo& v : videos)
        items += std::string(items.empty() ? "" : ",") +
                 R"({"lockupViewModel":{"contentImage":{"thumbnailViewModel":{"image":{"sources":[)" +
                 (v.playable ? R"({"url":"https://i.ytimg.com/vi/x/hqdefault.jpg"})" : "") +
                 R"(]}}},"metadata":{"lockupMetadataViewModel":{"title":{"content":")" + v.title +
                 R"("}}},"contentId":")" + v.id + R"(","contentType":"LOCKUP_CONTENT_TYPE_VIDEO"}})";
    if (!token.empty())
        items += std::string(items.empty() ? "" : ",") +
                 R"({"continuationItemViewModel":{"continuationCommand":{"innertubeCommand":{"continuationCommand":{"token":")" +
                 token + R"(","request":"CONTINUATION_REQUEST_TYPE_BROWSE"}}}}})";
    return items;
}

/// A playlist's page in the form of June 2026: its videos in the item
/// section's contents; `shown`, when not empty, the count its header shows
/// ("150 videos").
inline std::string LockupPlaylistPage(const std::string& title, const std::string& id,
                                      const std::vector<FixtureVideo>& videos, const std::string& token,
                                      const std::string& shown = "")
{
    const std::string header =
        shown.empty() ? std::string()
                      : R"(,"header":{"pageHeaderRenderer":{"pageTitle":")" + title +
                            R"(","content":{"pageHeaderViewModel":{"metadata":{"contentMetadataViewModel":{"metadataRows":[{"metadataParts":[{"text":{"content":"Playlist"}},{"text":{"content":")" +
                            shown + R"("}}]}]}}}}}})";
    return ListingHtml(
        R"({"contents":{"twoColumnBrowseResultsRenderer":{"tabs":[{"tabRenderer":{"selected":true,"content":{"sectionListRenderer":{"contents":[{"itemSectionRenderer":{"contents":[)" +
        LockupItems(videos, token) +
        R"(]}}]}}}}]}},"microformat":{"microformatDataRenderer":{"urlCanonical":"http://www.youtube.com/playlist?list=)" + id +
        R"("}},"metadata":{"playlistMetadataRenderer":{"title":")" + title + R"("}})" + header + "}");
}

/// The answer to a continuation request in the form of June 2026.
inline std::string LockupContinuationAnswer(const std::vector<FixtureVideo>& videos, const std::string& token)
{
    return R"({"onResponseReceivedActions":[{"appendContinuationItemsAction":{"continuationItems":[)" +
           LockupItems(videos, token) + "]}}]}";
}

inline constexpr const char* kBrowseTarget = "/youtubei/v1/browse?prettyPrint=false";

/// Answers the browse endpoint's POSTs by the token their body names; an
/// unknown token gets a 404. Answers given as responses (status, headers and
/// body) are sent as they are.
inline void ServeContinuationResponses(HttpsStandIn& server, std::map<std::string, StandInResponse> answers)
{
    server.ServePost(kBrowseTarget, [answers = std::move(answers)](const std::string& body) {
        for (const auto& [token, answer] : answers)
            if (body.find("\"continuation\":\"" + token + "\"") != std::string::npos) return answer;
        StandInResponse missing;
        missing.statusLine = "HTTP/1.1 404 Not Found";
        return missing;
    });
}

inline void ServeContinuations(HttpsStandIn& server, std::map<std::string, std::string> answers)
{
    server.ServePost(kBrowseTarget, [answers = std::move(answers)](const std::string& body) {
        for (const auto& [token, answer] : answers)
            if (body.find("\"continuation\":\"" + token + "\"") != std::string::npos) {
                StandInResponse r;
                r.headers = {{"Content-Type", "application/json; charset=UTF-8"}};
                r.body = answer;
                return r;
            }
        StandInResponse missing;
        missing.statusLine = "HTTP/1.1 404 Not Found";
        return missing;
    });
}

}  // namespace quillane::test
