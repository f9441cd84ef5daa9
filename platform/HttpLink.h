#pragma once
// A link as the HTTP client opens it, split and checked before any connection
// is attempted (HttpLink.cpp). Not for use outside platform/.

#include "CurlLibrary.h"
#include "Text.h"

#include <memory>
#include <string>

namespace quillane {

struct CurlUrlDeleter {
    void operator()(CURLU* u) const { Curl().url_cleanup(u); }
};
using UrlHandle = std::unique_ptr<CURLU, CurlUrlDeleter>;

/// What the request form needs of a link.
struct ParsedLink {
    /// libcurl's parse of the link, without credentials and fragment, its host
    /// in the ASCII form.
    UrlHandle url;
    /// "Host: <host>", with ":<port>" when the port is not the scheme's default.
    std::string hostHeader;
    std::string scheme;  // in lower case
    std::string host;    // in its ASCII form
};

/// The failure of a link whose scheme is neither http nor https.
inline constexpr const char* kOnlyHttp = "Only http and https links are opened";

/// Fails with an EHTTPError of the text `why` and status 0.
[[noreturn]] void FailLink(const char* why);

/// Splits `link` with libcurl's URL parser and settles everything the request
/// form needs, before a connection is attempted. Fails with an EHTTPError for
/// a link without "://" or without a host ("Link has no host"), one holding a
/// space or a control character of C0 or C1 or DEL ("Link contains spaces or
/// control characters"), one libcurl cannot read ("Invalid link: " and
/// libcurl's reason), one of a scheme other than http and https (kOnlyHttp),
/// and one whose host name has no ASCII form (HostName.h: "Link has an
/// invalid host name").
ParsedLink ParseLink(const String& link);

}  // namespace quillane
