/*
 * Turns a link into a ListingLink and back into page links. ListingOfLink splits the link with
 * SplitLink and accepts only four exact hosts. A "/playlist" path gives a playlist id from its
 * query. A channel path gives a channel path and the tabs to read, all three when the link names
 * none. ListingPageLinks then builds one page link for a playlist, or one per tab for a channel.
 */
#include "ListingLink.h"

#include "VideoLink.h"


#include <algorithm>
#include <array>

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
    // The whole 24 characters, "UC" included, are checked as name characters, so "UC" plus 22 of
    // them passes.
    return id.size() == 24 && id.substr(0, 2) == "UC" && std::all_of(id.begin(), id.end(), IsNameCharacter);
}

bool IsHandle(std::string_view handle)
{
    // The reader's rule for a handle (Listing.h), less "?" "#" "/", which end
    // the path here anyway.
    return !handle.empty() && handle.size() <= 100 && std::none_of(handle.begin(), handle.end(), [](char c) {
        // Bytes are checked one at a time, so every byte of 0x80 and up passes, and multibyte
        // UTF-8 characters in a handle are accepted.
        const auto u = static_cast<unsigned char>(c);
        return u <= 0x20 || u == 0x7F || c == '\\' || c == '%' || c == '&';
    });
}

bool IsLegacyName(std::string_view name)
{
    return !name.empty() && name.size() <= 100 &&
           std::all_of(name.begin(), name.end(), [](char c) { return IsNameCharacter(c) || c == '.'; });
}

std::optional<std::string> ListIdInQuery(std::string_view query)
{
    while (!query.empty()) {
        // When there is no "&", find gives npos and the min clamps it to the end. For
        // "a=1&list=PLx", the first parameter is "a=1", then "list=PLx" yields "PLx". A list=
        // value that fails IsPlaylistId is skipped and later parameters are still tried.
        const std::size_t end = std::min(query.find('&'), query.size());
        const std::string_view parameter = query.substr(0, end);
        if (parameter.substr(0, 5) == "list=" && IsPlaylistId(parameter.substr(5)))
            return std::string(parameter.substr(5));
        // On the last parameter, end + 1 would pass the end, so the clamp empties the query and
        // ends the loop.
        query.remove_prefix(std::min(end + 1, query.size()));
    }
    return std::nullopt;
}

// The channel of a path, "/@x", "/channel/UC...", "/c/x" or "/user/x", and
// what follows it ("" or "/TAB").
std::optional<std::pair<std::string, std::string_view>> ChannelOf(std::string_view path)
{
    const auto split = [](std::string_view rest) {
        // The name runs up to the first slash, and the rest keeps its slash: "abc/videos" gives
        // "abc" and "/videos".
        const std::size_t slash = std::min(rest.find('/'), rest.size());
        return std::pair{rest.substr(0, slash), rest.substr(slash)};
    };
    if (path.substr(0, 2) == "/@") {
        const auto [handle, after] = split(path.substr(2));
        if (!IsHandle(handle)) return std::nullopt;
        return std::pair{"/@" + std::string(handle), after};
    }
    static constexpr std::array<std::string_view, 3> kForms = {"/channel/", "/c/", "/user/"};
    for (std::string_view form : kForms) {
        if (path.substr(0, form.size()) != form) continue;
        const auto [name, after] = split(path.substr(form.size()));
        // Only "/channel/" needs a UC id. "/c/" and "/user/" take legacy names, which may hold
        // dots.
        if (form == "/channel/" ? !IsChannelId(name) : !IsLegacyName(name)) return std::nullopt;
        return std::pair{std::string(form) + std::string(name), after};
    }
    return std::nullopt;
}

}  // namespace

std::optional<ListingLink> ListingOfLink(std::string_view link)
{
    const std::optional<LinkParts> parts = SplitLink(link);
    if (!parts) return std::nullopt;
    // Named apart, not bound: clang 14 takes no structured binding into a lambda.
    const std::string_view host = parts->host, path = parts->path, query = parts->query;
    static constexpr std::array<std::string_view, 4> kHosts = {"youtube.com", "www.youtube.com", "m.youtube.com",
                                                               "music.youtube.com"};
    if (std::find(kHosts.begin(), kHosts.end(), host) == kHosts.end()) return std::nullopt;

    ListingLink listing;
    if (path == "/playlist" || path == "/playlist/") {
        const std::optional<std::string> id = ListIdInQuery(query);
        if (!id) return std::nullopt;
        listing.playlistId = *id;
        return listing;
    }
    const auto channel = ChannelOf(path);
    if (!channel) return std::nullopt;
    listing.channelPath = channel->first;
    std::string_view tab = channel->second;
    // One trailing slash is dropped, so "/@x/" reads as "/@x" (all tabs) and "/@x/videos/" reads
    // as "/@x/videos".
    if (!tab.empty() && tab.back() == '/') tab.remove_suffix(1);
    if (tab.empty()) {
        listing.tabs = {"videos", "shorts", "streams"};
    } else if (tab == "/videos" || tab == "/shorts" || tab == "/streams") {
        // The leading slash is dropped, so the tab is stored as "videos".
        listing.tabs = {std::string(tab.substr(1))};
    } else {
        return std::nullopt;
    }
    return listing;
}

std::vector<std::string> ListingPageLinks(std::string_view pageHost, const ListingLink& listing)
{
    const std::string origin = "https://" + std::string(pageHost);
    // A playlist id wins over any channel path or tabs.
    if (!listing.playlistId.empty()) return {origin + "/playlist?list=" + listing.playlistId};
    std::vector<std::string> pages;
    for (const std::string& tab : listing.tabs) pages.push_back(origin + listing.channelPath + "/" + tab);
    return pages;
}

}  // namespace quillane
