#include "ListingLink.h"

#include "ServiceHosts.h"
#include "VideoLink.h"

#include "platform/Ascii.h"
#include "platform/Text.h"

#include <algorithm>
#include <array>
#include <variant>

namespace quillane {

namespace {

bool IsNameCharacter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
}

bool IsPlaylistId(std::string_view id)
{
    return id.size() >= 2 && id.size() <= 64 && std::all_of(id.begin(), id.end(), IsNameCharacter);
}

bool IsChannelId(std::string_view id)
{
    return id.size() == 24 && id.substr(0, 2) == "UC" && std::all_of(id.begin(), id.end(), IsNameCharacter);
}

// The handle a path segment writes, decoded, when it is one by the reader's
// rule (Listing.h): the page's own handle and the link's are the same text.
std::optional<std::string> HandleOf(std::string_view segment)
{
    std::optional<std::string> handle = PercentDecoded(segment);
    if (!handle || handle->empty()) return std::nullopt;
    // Malformed UTF-8 comes back as U+FFFD, which the rule refuses too.
    const String units = Utf8ToString(*handle);
    if (units.size() > 100) return std::nullopt;
    const bool refused = std::any_of(units.begin(), units.end(), [](char16_t c) {
        return c <= 0x20 || (c >= 0x7F && c <= 0x9F) || c == u'/' || c == u'\\' || c == u'?' || c == u'#' ||
               c == u'%' || c == u'&' || c == 0xFFFD;
    });
    if (refused) return std::nullopt;
    return handle;
}

bool IsLegacyName(std::string_view name)
{
    return !name.empty() && name.size() <= 100 &&
           std::all_of(name.begin(), name.end(), [](char c) { return IsNameCharacter(c) || c == '.'; });
}

// What a link reads as: no listing's path at all, a listing, or the words
// that refuse it.
using Reading = std::variant<std::monostate, ListingLink, std::string>;

// The first "list=" of the query that decodes to an id names the playlist;
// the words quote the first that does not, as written.
Reading PlaylistOf(std::string_view query)
{
    std::optional<std::string_view> firstList;
    while (!query.empty()) {
        const std::size_t end = std::min(query.find('&'), query.size());
        const std::string_view parameter = query.substr(0, end);
        if (parameter.substr(0, 5) == "list=") {
            if (const std::optional<std::string> id = PercentDecoded(parameter.substr(5)); id && IsPlaylistId(*id)) {
                ListingLink listing;
                listing.playlistId = *id;
                return listing;
            }
            if (!firstList) firstList = parameter;
        }
        query.remove_prefix(std::min(end + 1, query.size()));
    }
    if (!firstList) return std::string("no playlist id in the link");
    return "'" + std::string(*firstList) + "' is no playlist id";
}

struct TabWithoutVideos {
    std::string_view name;
    std::string_view lists;
};

// The tabs of a channel that list other things than its videos, with what to
// give instead: what such a tab lists has links of its own.
constexpr std::string_view kListsPlaylists = "lists playlists, not videos: give the link of one playlist";
constexpr std::string_view kListsNoVideos =
    "lists no videos: give the channel's link, or its videos, shorts or streams tab";
constexpr std::array<TabWithoutVideos, 10> kTabsWithoutVideos = {{
    {"playlists", kListsPlaylists},
    {"podcasts", kListsPlaylists},
    {"releases", kListsPlaylists},
    {"courses", kListsPlaylists},
    {"channels", "lists channels, not videos: give the link of one channel"},
    {"community", kListsNoVideos},
    {"posts", kListsNoVideos},
    {"about", kListsNoVideos},
    {"store", kListsNoVideos},
    {"search", kListsNoVideos},
}};

// The tabs `after` names ("" or "/TAB", a "/" at the end allowed) into
// `tabs`, or the words that refuse it; `path` is the link's, for those words.
std::optional<std::string> ReadTabs(std::string_view after, std::string_view path, std::vector<std::string>& tabs)
{
    if (!after.empty() && after.back() == '/') after.remove_suffix(1);
    // The service takes a tab's name in any case.
    const std::string tab = AsciiLowered(after.substr(std::min<std::size_t>(1, after.size())));
    if (after.empty() || tab == "featured") {
        tabs = {"videos", "shorts", "streams"};
        return std::nullopt;
    }
    if (tab == "videos" || tab == "shorts" || tab == "streams") {
        tabs = {tab};
        return std::nullopt;
    }
    for (const TabWithoutVideos& without : kTabsWithoutVideos)
        if (tab == without.name) return "the channel's " + tab + " tab " + std::string(without.lists);
    return "'" + std::string(path) + "' is no tab of a channel's videos (videos, shorts, streams)";
}

// The channel of a path starting with "/@", "/channel/", "/c/" or "/user/",
// the handle decoded, with the tabs the rest of the path names.
Reading ChannelOf(std::string_view path)
{
    static constexpr std::array<std::string_view, 4> kForms = {"/@", "/channel/", "/c/", "/user/"};
    for (std::string_view form : kForms) {
        if (path.substr(0, form.size()) != form) continue;
        const std::string_view rest = path.substr(form.size());
        const std::size_t slash = std::min(rest.find('/'), rest.size());
        const std::string_view written = rest.substr(0, slash);
        std::optional<std::string> name;
        if (form == "/@")
            name = HandleOf(written);
        else if (form == "/channel/" ? IsChannelId(written) : IsLegacyName(written))
            name = std::string(written);
        if (!name) return "'" + std::string(form) + std::string(written) + "' names no channel";
        ListingLink listing;
        if (std::optional<std::string> refusal = ReadTabs(rest.substr(slash), path, listing.tabs)) return *refusal;
        listing.channelPath = std::string(form) + *name;
        return listing;
    }
    return {};
}

Reading ReadLink(std::string_view link)
{
    const std::optional<LinkParts> parts = SplitLink(link);
    if (!parts) return {};
    if (!IsServiceHost(parts->host)) return {};
    if (parts->path == "/playlist" || parts->path == "/playlist/") return PlaylistOf(parts->query);
    return ChannelOf(parts->path);
}

// The characters a path segment carries as they are (RFC 3986's pchar, less
// "%", which here is always a byte of the name's own).
bool IsPathCharacter(char c)
{
    static constexpr std::string_view kOthers = "-._~!$&'()*+,;=:@/";
    return IsNameCharacter(c) || kOthers.find(c) != std::string_view::npos;
}

// `path` with every other byte escaped, its hex digits upper case: the form
// browsers send. libcurl would escape the bytes beyond ASCII itself, but in
// lower case.
std::string EscapedPath(std::string_view path)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string escaped;
    for (char c : path) {
        if (IsPathCharacter(c)) {
            escaped += c;
            continue;
        }
        const auto byte = static_cast<unsigned char>(c);
        escaped += '%';
        escaped += kHex[byte >> 4];
        escaped += kHex[byte & 0xF];
    }
    return escaped;
}

}  // namespace

std::optional<ListingLink> ListingOfLink(std::string_view link)
{
    Reading reading = ReadLink(link);
    if (ListingLink* listing = std::get_if<ListingLink>(&reading)) return std::move(*listing);
    return std::nullopt;
}

std::optional<std::string> ListingRefusal(std::string_view link)
{
    Reading reading = ReadLink(link);
    if (std::string* refusal = std::get_if<std::string>(&reading)) return std::move(*refusal);
    return std::nullopt;
}

std::vector<std::string> ListingPageLinks(std::string_view pageHost, const ListingLink& listing)
{
    const std::string origin = "https://" + std::string(pageHost);
    if (!listing.playlistId.empty()) return {origin + "/playlist?list=" + listing.playlistId};
    const std::string channel = EscapedPath(listing.channelPath);
    std::vector<std::string> pages;
    for (const std::string& tab : listing.tabs) pages.push_back(origin + channel + "/" + tab);
    return pages;
}

ListingSource ListingSourceOf(const ListingLink& listing, const std::string& pageHost)
{
    ListingSource source;
    source.pageHost = pageHost;
    const std::vector<std::string> links = ListingPageLinks(pageHost, listing);
    for (std::size_t i = 0; i < links.size(); ++i)
        source.pages.push_back({links[i], listing.playlistId.empty() ? listing.tabs[i] : std::string()});
    source.name = listing.playlistId.empty() ? listing.channelPath.substr(1) : listing.playlistId;
    source.tabNamed = listing.playlistId.empty() && listing.tabs.size() == 1;
    return source;
}

}  // namespace quillane
