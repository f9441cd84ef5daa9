#pragma once
// The HTTP client of the program, over libcurl and OpenSSL.
//
// Every request has one form, whoever sends it: a GET over HTTP/1.1 for the
// link's path and query, with exactly the headers
//   Host: <host>[:<port> when not the scheme's default]
//   Accept: text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8
//   User-Agent: Mozilla/3.0 (compatible; Indy Library)
// in this order and no others. Interim 1xx answers are skipped; a 2xx body is
// the result; any other status fails with EHTTPError carrying the status line
// as received. Redirects are never followed. IPv4 only. Nothing in the
// environment (proxy variables, netrc, cookies) changes a request, and bodies
// are never compressed.
//
// Links: a link without "://" fails; only the http and https schemes are ever
// opened, anything else fails before anything is read. https verifies the
// server's certificate against the trusted roots and the link's host name, and
// offers TLS 1.2 and later only.
//
// The first request loads libcurl (see CurlLibrary.h); when it cannot, that
// request and every later one fail with EHTTPError saying why.
//
// One client serves one request at a time and belongs to whoever made it.

#include "Text.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace quillane {

class ConnectionCache;

struct HttpSettings {
    /// PEM text of the trusted root certificates; empty: the system's store.
    std::string trustedRootsPem;
    /// Time to establish the connection, TLS handshake included.
    std::chrono::milliseconds connectTimeout{15000};
    /// A transfer that receives nothing for this long fails.
    std::chrono::milliseconds stallTimeout{30000};
    /// The whole request, connection included, fails once it has run this
    /// long: a server that sends a byte now and then never stalls.
    std::chrono::milliseconds requestTimeout{120000};
    /// Connections kept between requests (ConnectionCache.h); none: each
    /// request connects anew, and its connection closes when it ends.
    std::shared_ptr<ConnectionCache> connections;
};

/// Called again and again while a request waits for the network, on the thread
/// that runs the request, outside any transfer event. The window layer uses it
/// to keep painting while input waits; the default does nothing.
using WaitHook = std::function<void()>;
void SetRequestWaitHook(WaitHook hook);

class HttpClient {
public:
    explicit HttpClient(HttpSettings settings = {});
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    /// Transfer-begin event: once per response body (also of an error answer),
    /// with its Content-Length, or 0 when none is declared (chunked, read to
    /// close). Fires on the calling thread, from inside the request. An
    /// exception thrown by the handler fails the request and is rethrown by it.
    std::function<void(std::int64_t workCountMax)> OnWorkBegin;
    /// Transfer-progress event: after each block of at most 32 KiB of the body,
    /// with the running total so far. Exceptions as for OnWorkBegin.
    std::function<void(std::int64_t workCount)> OnWork;

    /// GET as text: the body decoded by the page-text rules (DecodePageText).
    String GetText(const String& url);
    /// GET into memory: on success `body` holds the response body unchanged;
    /// on failure it is left untouched.
    void Get(const String& url, Bytes& body);

    /// The raw result of the last successful request's Content-Type header.
    const std::string& ContentType() const noexcept { return m_contentType; }

private:
    Bytes Perform(const String& url);

    HttpSettings m_settings;
    std::string m_contentType;
};

}  // namespace quillane
