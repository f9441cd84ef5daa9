#include "HttpRequest.h"

#include "Ascii.h"
#include "Errors.h"
#include "HttpClientParts.h"

#include <algorithm>
#include <new>

namespace quillane {

namespace {

constexpr const char* kAccept = "Accept: text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8";
constexpr const char* kUserAgent = "User-Agent: Mozilla/3.0 (compatible; Indy Library)";

bool Names(const HeaderLines& lines, std::string_view name)
{
    return std::any_of(lines.begin(), lines.end(), [name](const auto& line) { return EqualsNoCase(line.first, name); });
}

bool IsTokenCharacter(char c)
{
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
    return std::string_view("!#$%&'*+-.^_`|~").find(c) != std::string_view::npos;
}

}  // namespace

// The header lines, in the order sent. A POST names its length itself, so
// that it follows the type whatever libcurl's own order. A header given with
// no value is one libcurl leaves out: so are switched off the "Accept: */*"
// it would send where no Accept is given, and the "Expect: 100-continue" it
// would add to a large body. An empty value of the client's own is sent as
// "Name;", which libcurl sends as "Name:".
HeaderList RequestHeaders(const std::string& hostHeader, const HeaderLines& own, const PostBody* post)
{
    std::vector<std::string> lines = {hostHeader};
    if (own.empty()) {
        lines.insert(lines.end(), {kAccept, kUserAgent});
    } else {
        for (const auto& [name, value] : own) lines.push_back(value.empty() ? name + ";" : name + ": " + value);
    }
    if (post) {
        lines.push_back("Content-Type: " + std::string(post->contentType));
        lines.push_back("Content-Length: " + std::to_string(post->body.size()));
    }
    if (!own.empty() && !Names(own, "Accept")) lines.push_back("Accept:");
    if (post) lines.push_back("Expect:");
    HeaderList headers;
    for (const std::string& line : lines) {
        curl_slist* grown = Curl().slist_append(headers.get(), line.c_str());
        if (!grown) throw std::bad_alloc();
        headers.release();
        headers.reset(grown);
    }
    return headers;
}

HeaderList ConnectLines(const std::vector<HttpSettings::HostRoute>& routes)
{
    const auto isName = [](const std::string& name) {
        return !name.empty() && name.size() <= 253 && std::all_of(name.begin(), name.end(), [](char c) {
            return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-';
        });
    };
    HeaderList lines;
    for (const HttpSettings::HostRoute& route : routes) {
        if (!isName(route.host) || !isName(route.address) || route.port < 1 || route.port > 65535)
            throw EHTTPError(u"Invalid host route: " + Shown(route.host));
        const std::string line = route.host + "::" + route.address + ":" + std::to_string(route.port);
        curl_slist* grown = Curl().slist_append(lines.get(), line.c_str());
        if (!grown) throw std::bad_alloc();
        lines.release();
        lines.reset(grown);
    }
    return lines;
}

// A type is one header value: a line break in it would add headers of its own.
void CheckContentType(std::string_view type)
{
    const bool control = std::any_of(type.begin(), type.end(), [](char c) {
        return static_cast<unsigned char>(c) < 0x20 || c == 0x7F;
    });
    if (type.empty() || control) throw EHTTPError(u"Invalid content type: " + Utf8ToString(std::string(type)));
}

// Escaped as the console shows such text: a mark of bidirectional text would
// reorder the line around it.
String Shown(std::string_view utf8)
{
    static constexpr char kHex[] = "0123456789abcdef";
    String shown;
    for (char16_t c : Utf8ToString(utf8)) {
        const bool c0 = c < 0x20 || c == 0x7F;
        const bool other = (c >= 0x80 && c <= 0x9F) || c == 0x061C || c == 0x200E || c == 0x200F ||
                           (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
        if (!c0 && !other) {
            shown += c;
            continue;
        }
        shown += c0 ? u"\\x" : u"\\u";
        for (int shift = c0 ? 4 : 12; shift >= 0; shift -= 4) shown += static_cast<char16_t>(kHex[(c >> shift) & 0xF]);
    }
    return shown;
}

// The client's own lines go into the request as they are: a name that is no
// token, or a line break in a value, would make headers nobody asked for.
void CheckHeaderLines(const HeaderLines& lines)
{
    static constexpr std::string_view kClientsOwn[] = {"Host", "Content-Type", "Content-Length", "Transfer-Encoding",
                                                       "Expect"};
    for (const auto& [name, value] : lines) {
        if (name.empty() || !std::all_of(name.begin(), name.end(), IsTokenCharacter))
            throw EHTTPError(u"Invalid request header name: \"" + Shown(name) + u"\"");
        const String named = u"Request header " + Utf8ToString(name);
        for (std::string_view own : kClientsOwn) {
            if (EqualsNoCase(name, own)) throw EHTTPError(named + u" is one the client sends itself");
        }
        const bool control = std::any_of(value.begin(), value.end(), [](char c) {
            return static_cast<unsigned char>(c) < 0x20 || c == 0x7F;
        });
        if (control) throw EHTTPError(named + u" has a line break or another control character in its value");
        if (!value.empty() && (value.front() == ' ' || value.back() == ' '))
            throw EHTTPError(named + u" has a space at the start or end of its value");
    }
}

void SetRequestOptions(CURL* easy, const ParsedLink& link, const PostBody* post, curl_slist* headers, char* errorText)
{
    SetOpt(easy, CURLOPT_CURLU, link.url.get());
    SetOpt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    SetOpt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    SetOpt(easy, CURLOPT_FOLLOWLOCATION, 0L);
    SetOpt(easy, CURLOPT_HTTPGET, 1L);
    if (post) {
        SetOpt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(post->body.size()));
        // The body is the caller's, left in place for the transfer. No
        // pointer at all would make the request no POST.
        SetOpt(easy, CURLOPT_POSTFIELDS, post->body.empty() ? "" : post->body.data());
    }
    SetOpt(easy, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1));
    SetOpt(easy, CURLOPT_HTTPHEADER, headers);
    SetOpt(easy, CURLOPT_IPRESOLVE, static_cast<long>(CURL_IPRESOLVE_V4));
    SetOpt(easy, CURLOPT_PROXY, "");
    SetOpt(easy, CURLOPT_NOPROXY, "*");
    SetOpt(easy, CURLOPT_NETRC, static_cast<long>(CURL_NETRC_IGNORED));
    SetOpt(easy, CURLOPT_HTTP_CONTENT_DECODING, 0L);
    SetOpt(easy, CURLOPT_HTTP_TRANSFER_DECODING, 1L);
    SetOpt(easy, CURLOPT_NOSIGNAL, 1L);
    SetOpt(easy, CURLOPT_ERRORBUFFER, errorText);
}

void SetTrustOptions(CURL* easy, const HttpSettings& settings, curl_blob& roots)
{
    SetOpt(easy, CURLOPT_SSLVERSION, static_cast<long>(CURL_SSLVERSION_TLSv1_2));
    SetOpt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    SetOpt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!settings.trustedRootsPem.empty()) {
        roots.data = const_cast<char*>(settings.trustedRootsPem.data());
        roots.len = settings.trustedRootsPem.size();
        roots.flags = CURL_BLOB_NOCOPY;
        SetOpt(easy, CURLOPT_CAINFO_BLOB, &roots);
        DropBuiltInRoots(easy);
        return;
    }
    SetSystemRoots(easy, settings);
}

}  // namespace quillane
