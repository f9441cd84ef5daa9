#include "HttpLink.h"

#include "Ascii.h"
#include "Errors.h"
#include "HostName.h"

#include <new>
#include <optional>

namespace quillane {

namespace {

struct CurlFreeDeleter {
    void operator()(char* p) const { Curl().free(p); }
};
using CurlText = std::unique_ptr<char, CurlFreeDeleter>;

CurlText UrlPart(CURLU* url, CURLUPart part, unsigned flags)
{
    char* text = nullptr;
    const CURLUcode rc = Curl().url_get(url, part, &text, flags);
    // libcurl 7.88 can hand out its copy of the part and still fail (a host
    // its IDN conversion refuses): the copy is ours to free either way.
    CurlText owned(text);
    if (rc != CURLUE_OK) return nullptr;
    return owned;
}

}  // namespace

void FailLink(const char* why)
{
    throw EHTTPError(Utf8ToString(why));
}

ParsedLink ParseLink(const String& link)
{
    if (link.find(u"://") == String::npos) FailLink("Link has no host");
    // Spaces and control characters are refused outright: curl would either
    // reject them later or, worse, percent-encode them into a different link.
    for (char16_t c : link) {
        if (c <= 0x20 || (c >= 0x7F && c <= 0x9F)) FailLink("Link contains spaces or control characters");
    }
    const std::string utf8 = StringToUtf8(link);

    ParsedLink parsed{UrlHandle(Curl().url()), {}, {}, {}};
    if (!parsed.url) throw std::bad_alloc();
    CURLUcode rc = Curl().url_set(parsed.url.get(), CURLUPART_URL, utf8.c_str(),
                                  CURLU_NON_SUPPORT_SCHEME | CURLU_PATH_AS_IS | CURLU_URLENCODE);
    if (rc != CURLUE_OK) throw EHTTPError(u"Invalid link: " + Utf8ToString(Curl().url_strerror(rc)));

    CurlText scheme = UrlPart(parsed.url.get(), CURLUPART_SCHEME, 0);
    if (!scheme || !(EqualsNoCase(scheme.get(), "http") || EqualsNoCase(scheme.get(), "https")))
        FailLink(kOnlyHttp);
    parsed.scheme = EqualsNoCase(scheme.get(), "http") ? "http" : "https";

    // Credentials in a link would make curl add an Authorization header, and
    // the fragment is never part of a request.
    Curl().url_set(parsed.url.get(), CURLUPART_USER, nullptr, 0);
    Curl().url_set(parsed.url.get(), CURLUPART_PASSWORD, nullptr, 0);
    Curl().url_set(parsed.url.get(), CURLUPART_OPTIONS, nullptr, 0);
    Curl().url_set(parsed.url.get(), CURLUPART_FRAGMENT, nullptr, 0);

    CurlText host = UrlPart(parsed.url.get(), CURLUPART_HOST, 0);
    if (!host || !*host.get()) FailLink("Link has no host");
    // An international name is connected to, verified and sent in its ASCII
    // form, converted here: libcurl's own conversion (libidn2's) reads the
    // name in the process's locale, and so refuses every name beyond ASCII
    // in a program that never sets one, as quillane-get.
    const std::optional<std::string> asciiHost = AsciiHostName(host.get());
    if (!asciiHost) FailLink("Link has an invalid host name");
    if (*asciiHost != host.get()) {
        rc = Curl().url_set(parsed.url.get(), CURLUPART_HOST, asciiHost->c_str(), 0);
        if (rc != CURLUE_OK) throw EHTTPError(u"Invalid link: " + Utf8ToString(Curl().url_strerror(rc)));
    }
    parsed.host = *asciiHost;
    parsed.hostHeader = "Host: " + *asciiHost;
    if (CurlText port = UrlPart(parsed.url.get(), CURLUPART_PORT, CURLU_NO_DEFAULT_PORT))
        parsed.hostHeader += std::string(":") + port.get();
    return parsed;
}

}  // namespace quillane
