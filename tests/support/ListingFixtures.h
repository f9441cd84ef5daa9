#pragma once
// Listings as the service sends them, small: a playlist's page, a channel
// tab's page (with the channel's pictures in either form of its header), the
// answers to continuation requests, and the stand-in answering those
// requests by the token their body names.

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

/// A picture a fixture channel's page names: its link as the page writes it
/// (JSON string text), and its size, none given where 0.
struct FixturePicture {
    std::string link;
    int width = 0;
    int height = 0;
};

/// The header a channel's page names its pictures in: the page header's view
/// models, as pages have them since 2024; or the older
/// c4TabbedHeaderRenderer, which names the channel itself too.
enum class ChannelHeaderForm { PageHeader, C4Tabbed };

/// A channel as its page tells it.
struct FixtureChannel {
    std::string name;  ///< JSON string text
    std::string channelId;
    ChannelHeaderForm form = ChannelHeaderForm::PageHeader;
    /// Whether the page has a channelMetadataRenderer (the name, the id and
    /// metadataAvatar); without it only the older header names the channel.
    bool metadata = true;
    std::vector<FixturePicture> metadataAvatar;
    /// The header's; an empty list leaves that part of the header out.
    std::vector<FixturePicture> avatar;
    std::vector<FixturePicture> banner;
};

/// `pictures` as "thumbnails" and "sources" list them.
inline std::string PictureList(const std::vector<FixturePicture>& pictures)
{
    std::string list;
    for (const FixturePicture& p : pictures) {
        list += std::string(list.empty() ? "" : ",") + R"({"url":")" + p.link + "\"";
        if (p.width > 0) list += ",\"width\":" + std::to_string(p.width);
        if (p.height > 0) list += ",\"height\":" + std::to_string(p.height);
        list += "}";
    }
    return "[" + list + "]";
}

/// A channel tab's page with the channel's pictures in the header `channel`
/// names, the header before the metadata as the service sends them; the
/// tab's first videos and its token as ChannelPage has them.
inline std::string ChannelPageWithPictures(const FixtureChannel& channel, const std::vector<FixtureVideo>& videos = {},
                                           const std::string& token = "")
{
    std::vector<std::string> members;
    if (channel.form == ChannelHeaderForm::C4Tabbed) {
        members.push_back(R"("channelId":")" + channel.channelId + R"(","title":")" + channel.name + "\"");
        if (!channel.avatar.empty()) members.push_back(R"("avatar":{"thumbnails":)" + PictureList(channel.avatar) + "}");
        if (!channel.banner.empty()) members.push_back(R"("banner":{"thumbnails":)" + PictureList(channel.banner) + "}");
    } else {
        if (!channel.avatar.empty())
            members.push_back(R"("image":{"decoratedAvatarViewModel":{"avatar":{"avatarViewModel":{"image":{"sources":)" +
                              PictureList(channel.avatar) + "}}}}}");
        if (!channel.banner.empty())
            members.push_back(R"("banner":{"imageBannerViewModel":{"image":{"sources":)" + PictureList(channel.banner) +
                              R"(},"style":"IMAGE_BANNER_STYLE_INSET"}})");
    }
    std::string header;
    for (const std::string& member : members) header += (header.empty() ? "" : ",") + member;
    header = channel.form == ChannelHeaderForm::C4Tabbed
                 ? R"({"c4TabbedHeaderRenderer":{)" + header + "}}"
                 : R"({"pageHeaderRenderer":{"pageTitle":")" + channel.name +
                       R"(","content":{"pageHeaderViewModel":{)" + header + "}}}}";
    std::string data =
        R"({"contents":{"twoColumnBrowseResultsRenderer":{"tabs":[{"tabRenderer":{"selected":true,"content":{"richGridRenderer":{"contents":[)" +
        GridItems(videos) + ContinuationItem(token) + R"(]}}}}]}},"header":)" + header;
    if (channel.metadata) {
        data += R"(,"metadata":{"channelMetadataRenderer":{"title":")" + channel.name + R"(","externalId":")" +
                channel.channelId + "\"";
        if (!channel.metadataAvatar.empty()) data += R"(,"avatar":{"thumbnails":)" + PictureList(channel.metadataAvatar) + "}";
        data += "}}";
    }
    return ListingHtml(data + "}");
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
