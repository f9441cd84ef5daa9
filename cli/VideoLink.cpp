/*
 * Decides whether a text is a video id and finds the id in the service's link forms. VideoIdOfLink
 * takes a bare id at once. Otherwise it drops an http or https scheme, splits the rest into host,
 * path and query, and picks its rule by host. It then hands the end of the path to IdAtPathEnd or
 * the query to IdInQuery, and both keep only what IsVideoId accepts. WatchPageLink goes the other
 * way, from an id to a page link.
 */
#include "VideoLink.h"

#include "platform/Ascii.h"

#include <algorithm>
#include <array>

namespace quillane {

namespace {

bool IsIdCharacter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
}

// "ID" or "ID/" of a path form.
std::optional<std::string> IdAtPathEnd(std::string_view rest)
{
    // One trailing slash is allowed, so "ID/" becomes "ID", while "ID//" still fails.
    if (!rest.empty() && rest.back() == '/') rest.remove_suffix(1);
    if (!IsVideoId(rest)) return std::nullopt;
    return std::string(rest);
}

std::optional<std::string> IdInQuery(std::string_view query)
{
    while (!query.empty()) {
        // The last parameter has no '&' after it; find then gives npos, and the minimum turns it
        // into the query's size.
        const std::size_t end = std::min(query.find('&'), query.size());
        const std::string_view parameter = query.substr(0, end);
        // A "v=" whose value is no id does not stop the search: "x=1&v=bad&v=ABCDEFGHIJK" yields
        // the second v.
        if (parameter.substr(0, 2) == "v=" && IsVideoId(parameter.substr(2))) return std::string(parameter.substr(2));
        query.remove_prefix(std::min(end + 1, query.size()));
    }
    return std::nullopt;
}

}  // namespace

bool IsVideoId(std::string_view text)
{
    return text.size() == 11 && std::all_of(text.begin(), text.end(), IsIdCharacter);
}

std::optional<std::string> VideoIdOfLink(std::string_view link)
{
    if (IsVideoId(link)) return std::string(link);

    // The scheme is matched without regard to case, and any other scheme fails. A link with no
    // scheme at all is read as starting with its host, as in "youtu.be/ID".
    if (StartsWithNoCase(link, "https://"))
        link.remove_prefix(8);
    else if (StartsWithNoCase(link, "http://"))
        link.remove_prefix(7);
    else if (link.find("://") != std::string_view::npos)
        return std::nullopt;

    const std::size_t hostEnd = std::min(link.find_first_of("/?#"), link.size());
    const std::string_view host = link.substr(0, hostEnd);
    std::string_view rest = link.substr(hostEnd);
    // The fragment is cut off before the query is split out, so "?v=ID#t=5" leaves the query
    // "v=ID".
    rest = rest.substr(0, std::min(rest.find('#'), rest.size()));
    const std::size_t queryAt = std::min(rest.find('?'), rest.size());
    const std::string_view path = rest.substr(0, queryAt);
    const std::string_view query = rest.substr(std::min(queryAt + 1, rest.size()));

    // Here the id is the whole path after its slash; "youtu.be" and "youtu.be/" give nothing, and
    // the query is not read.
    if (EqualsNoCase(host, "youtu.be")) return path.size() > 1 ? IdAtPathEnd(path.substr(1)) : std::nullopt;

    static constexpr std::array<std::string_view, 5> kHosts = {"youtube.com", "www.youtube.com", "m.youtube.com",
                                                              "music.youtube.com", "www.youtube-nocookie.com"};
    if (std::none_of(kHosts.begin(), kHosts.end(), [&](std::string_view h) { return EqualsNoCase(host, h); }))
        return std::nullopt;
    if (path == "/watch" || path == "/watch/") return IdInQuery(query);
    static constexpr std::array<std::string_view, 4> kPathForms = {"/shorts/", "/live/", "/embed/", "/v/"};
    // Each form is matched as a prefix, and the remainder must be an id with at most one slash
    // after it: "/shorts/ID/" passes, "/shorts/ID/x" fails.
    for (std::string_view form : kPathForms)
        if (path.substr(0, form.size()) == form) return IdAtPathEnd(path.substr(form.size()));
    return std::nullopt;
}

std::string WatchPageLink(std::string_view pageHost, std::string_view id)
{
    return "https://" + std::string(pageHost) + "/watch?v=" + std::string(id);
}

}  // namespace quillane
