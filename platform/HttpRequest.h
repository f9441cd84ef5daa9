#pragma once
// The request form of the HTTP client (HttpClient.h tells it): its header
// lines and the checks they pass, and the options of a transfer that send it
// and trust the server (HttpRequest.cpp). Not for use outside platform/.

#include "CurlLibrary.h"
#include "HttpClient.h"
#include "HttpLink.h"
#include "Text.h"

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quillane {

// What a POST sends beyond the request form.
struct PostBody {
    std::string_view contentType;
    std::string_view body;
};

using HeaderLines = std::vector<std::pair<std::string, std::string>>;

struct CurlSlistDeleter {
    void operator()(curl_slist* l) const { Curl().slist_free_all(l); }
};
using HeaderList = std::unique_ptr<curl_slist, CurlSlistDeleter>;

/// The header lines of a request to the host of `hostHeader` ("Host: ..."),
/// in the order sent: the fixed form, or the client's `own` lines in place of
/// Accept and User-Agent, then a POST's type and length; after them, empty
/// lines that keep libcurl from adding headers of its own.
HeaderList RequestHeaders(const std::string& hostHeader, const HeaderLines& own, const PostBody* post);

/// The routes of `settings` as libcurl's CURLOPT_CONNECT_TO lines
/// ("HOST::ADDRESS:PORT"), null for none; fails as HttpClient.h says for a
/// route that breaks its rules.
HeaderList ConnectLines(const std::vector<HttpSettings::HostRoute>& routes);

/// Fails with EHTTPError "Invalid content type: <type>" for an empty type or
/// one holding a control character.
void CheckContentType(std::string_view type);

/// Fails with the EHTTPError HttpClient.h gives for the first of the client's
/// own header lines that breaks a rule; returns when every line keeps them.
void CheckHeaderLines(const HeaderLines& lines);

/// Text from outside as a message shows it: each control character of C0
/// and C1 and DEL, and each mark of bidirectional text, as an escape ("\x1b",
/// "\u009b"); malformed UTF-8 as U+FFFD.
String Shown(std::string_view utf8);

/// Sets the request form on `easy`: the link, the method and body, the header
/// lines, and everything in the environment that could change them switched
/// off. `link`, `post`, `headers` and `errorText` (CURL_ERROR_SIZE bytes)
/// must outlive the transfer.
void SetRequestOptions(CURL* easy, const ParsedLink& link, const PostBody* post, curl_slist* headers, char* errorText);

/// TLS 1.2 and later, the server's certificate checked against the trusted
/// roots of `settings` and the link's host name. `roots` must outlive the
/// transfer.
void SetTrustOptions(CURL* easy, const HttpSettings& settings, curl_blob& roots);

}  // namespace quillane
