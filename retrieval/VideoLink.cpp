#include "VideoLink.h"

#include "ServiceHosts.h"

#include "platform/Ascii.h"

#include <algorithm>
#include <array>

namespace quillane {

namespace {

bool IsIdCharacter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
}

int HexValue(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// The id a part of a link spells, its escapes of id characters decoded
// ("%2D" is "-"); an escape of any other character stays as it is, and so
// makes no id.
std::optional<std::string> IdOf(std::string_view text)
{
    std::string id;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size() && HexValue(text[i + 1]) >= 0 && HexValue(text[i + 2]) >= 0) {
            const char decoded = static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]));
            if (IsIdCharacter(decoded)) {
                id += decoded;
                i += 2;
                continue;
            }
        }
        id += text[i];
    }
    if (!IsVideoId(id)) return std::nullopt;
    return id;
}

// "ID" or "ID/" of a path form.
std::optional<std::string> IdAtPathEnd(std::string_view rest)
{
    if (!rest.empty() && rest.back() == '/') rest.remove_suffix(1);
    return IdOf(rest);
}

std::optional<std::string> IdInQuery(std::string_view query)
{
    while (!query.empty()) {
        const std::size_t end = std::min(query.find('&'), query.size());
        const std::string_view parameter = query.substr(0, end);
        if (parameter.substr(0, 2) == "v=")
            if (auto id = IdOf(parameter.substr(2))) return id;
        query.remove_prefix(std::min(end + 1, query.size()));
    }
    return std::nullopt;
}

// The host of an authority whose port, if any, is the scheme's own: 443 for
// https, 80 for http, either without a scheme. Nothing for another port.
std::optional<std::string_view> HostAtDefaultPort(std::string_view authority, std::string_view scheme)
{
    const std::size_t colon = authority.rfind(':');
    if (colon == std::string_view::npos) return authority;
    const std::string_view port = authority.substr(colon + 1);
    const bool https = port == "443" && scheme != "http";
    const bool http = port == "80" && scheme != "https";
    if (!port.empty() && !https && !http) return std::nullopt;
    return authority.substr(0, colon);
}

// VideoIdOfLink's; `formOut` (when given) is set to the path form that named the
// id ("/shorts/"), left alone for the others.
std::optional<std::string> IdOfLink(std::string_view link, std::string_view* formOut)
{
    if (IsVideoId(link)) return std::string(link);
    const std::optional<LinkParts> parts = SplitLink(link);
    if (!parts) return std::nullopt;
    // Named apart, not bound: clang 14 takes no structured binding into a lambda.
    const std::string_view host = parts->host, path = parts->path, query = parts->query;

    if (host == "youtu.be") return path.size() > 1 ? IdAtPathEnd(path.substr(1)) : std::nullopt;

    // The embedding hosts show the service's own videos too.
    if (!IsServiceHost(host) && host != "youtube-nocookie.com" && host != "www.youtube-nocookie.com")
        return std::nullopt;
    if (path == "/watch" || path == "/watch/") return IdInQuery(query);
    static constexpr std::array<std::string_view, 4> kPathForms = {"/shorts/", "/live/", "/embed/", "/v/"};
    for (std::string_view form : kPathForms)
        if (path.substr(0, form.size()) == form) {
            std::optional<std::string> id = IdAtPathEnd(path.substr(form.size()));
            if (id && formOut) *formOut = form;
            return id;
        }
    return std::nullopt;
}

}  // namespace

std::optional<LinkParts> SplitLink(std::string_view link)
{
    const std::size_t schemeEnd = link.find("://");
    const std::size_t authorityAt = schemeEnd == std::string_view::npos ? 0 : schemeEnd + 3;
    const std::size_t hostEnd = std::min(link.find_first_of("/?#", authorityAt), link.size());
    // The scheme and the host are names of no case: lowered once here, they
    // compare as they are from then on.
    const std::string lowered = AsciiLowered(link.substr(0, hostEnd));
    const std::string_view scheme = std::string_view(lowered).substr(0, schemeEnd == std::string_view::npos ? 0 : schemeEnd);
    if (schemeEnd != std::string_view::npos && scheme != "https" && scheme != "http") return std::nullopt;
    const std::optional<std::string_view> hostAtPort =
        HostAtDefaultPort(std::string_view(lowered).substr(authorityAt), scheme);
    if (!hostAtPort) return std::nullopt;
    LinkParts parts;
    parts.host = *hostAtPort;
    // The name written as absolute ("www.youtube.com.") is the same host.
    if (!parts.host.empty() && parts.host.back() == '.') parts.host.pop_back();
    std::string_view rest = link.substr(hostEnd);
    rest = rest.substr(0, std::min(rest.find('#'), rest.size()));
    const std::size_t queryAt = std::min(rest.find('?'), rest.size());
    parts.path = rest.substr(0, queryAt);
    parts.query = rest.substr(std::min(queryAt + 1, rest.size()));
    return parts;
}

std::optional<std::string> PercentDecoded(std::string_view text)
{
    std::string decoded;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            decoded += text[i];
            continue;
        }
        if (i + 2 >= text.size() || HexValue(text[i + 1]) < 0 || HexValue(text[i + 2]) < 0) return std::nullopt;
        decoded += static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]));
        i += 2;
    }
    return decoded;
}

std::optional<std::string> VideoIdOfLink(std::string_view link)
{
    return IdOfLink(link, nullptr);
}

bool IsShortsLink(std::string_view link)
{
    std::string_view form;
    return IdOfLink(link, &form) && form == "/shorts/";
}

std::string WatchPageLink(std::string_view pageHost, std::string_view id)
{
    return "https://" + std::string(pageHost) + "/watch?v=" + std::string(id);
}

}  // namespace quillane
