#pragma once
// The HTTP client of the program, over libcurl (its OpenSSL build; on Windows
// its Schannel build, the system's own TLS).
//
// Every request has one form, whoever sends it: a GET over HTTP/1.1 for the
// link's path and query, with exactly the headers
//   Host: <host>[:<port> when not the scheme's default]
//   Accept: text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8
//   User-Agent: Mozilla/3.0 (compatible; Indy Library)
// in this order and no others (unless its client has header lines of its
// own, below). Interim 1xx answers are skipped; a 2xx body is the result;
// any other status fails with EHTTPError carrying the status line as
// received and the start of the answer's body (EHTTPError::Body). A body is
// held whole in memory, up to a ceiling past which the request fails
// (HttpSettings::maxBodyBytes), an error answer's too. Redirects are not
// followed unless the settings ask for it (HttpSettings::redirects).
//
// A POST (HttpClient::Post) has the same form and answer rules, with the
// headers above followed by
//   Content-Type: <the type given>
//   Content-Length: <the body's length>
// and no others, and the body after them.
//
// A client given header lines of its own (HttpSettings::headers) sends them
// in place of Accept and User-Agent: exactly
//   Host: <host>[:<port>]
//   <name>: <value>      each of them, in their order; "<name>:" for an empty value
// and no others, a POST's Content-Type and Content-Length after them as
// above. An Accept or User-Agent the lines do not name is not sent at all.
// A name may come more than once; each line is sent. The lines are checked
// before every request, which fails before it connects, with an EHTTPError
// naming the header, unless
//   - each name is an HTTP token (letters, digits and !#$%&'*+-.^_`|~):
//     else "Invalid request header name: "<name>"", its control characters
//     shown as escapes ("\x1b");
//   - none is Host, Content-Type, Content-Length, Transfer-Encoding or
//     Expect, without regard to case, which the client writes itself (a
//     POST's type is the one Post is given): else "Request header <name> is
//     one the client sends itself";
//   - no value holds a control character, tab, CR and LF among them: else
//     "Request header <name> has a line break or another control character
//     in its value";
//   - no value begins or ends with a space: else "Request header <name> has
//     a space at the start or end of its value".
//
// IPv4 only. Nothing in the environment (proxy variables, netrc, cookies)
// changes a request, and bodies are never compressed.
//
// Links: a link without "://" fails; only the http and https schemes are ever
// opened, anything else fails before anything is read. A host name beyond
// ASCII is used in its ASCII form (HostName.h) for the connection, the
// certificate and the Host header, and fails with "Link has an invalid host
// name" when it has none. https verifies the
// server's certificate against the trusted roots and the link's host name, and
// offers TLS 1.2 and later only. The trusted roots are the system's: on
// Windows its own store; elsewhere a folder of roots filed under their
// subjects' hashes, of which a handshake reads only those its chain names, so
// that a root taken out of the folder is trusted by no later connection.
//
// The first request loads libcurl (see CurlLibrary.h); when it cannot, that
// request and every later one fail with EHTTPError saying why.
//
// One client serves one request at a time and belongs to whoever made it.

#include "Text.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quillane {

/// The most a response body may hold: far above any page or thumbnail, far
/// below what a machine running the program can spare.
inline constexpr std::int64_t kMaxBodyBytes = std::int64_t{256} << 20;

/// The most of an error answer's body a failure carries (EHTTPError::Body),
/// room for any message a service gives. A body past the client's ceiling
/// fails the request as any other, so what is carried is within it too.
inline constexpr std::size_t kMaxErrorBodyBytes = 64 * 1024;

class ConnectionCache;
struct PostBody;  // what a POST sends, in HttpRequest.h

/// Where a redirect leads, as the client would request it.
struct RedirectTarget {
    /// The whole link, a relative Location resolved against the request's.
    String link;
    /// "http" or "https", in lower case.
    std::string scheme;
    /// The host in its ASCII form (HostName.h), as connected to.
    std::string host;
};

/// Which redirects a request follows. With maxRedirects above 0, an answer
/// of status 301, 302, 303, 307 or 308 with a Location is a redirect: its
/// body is read but not kept and gives no transfer events. The next request
/// goes to the target with the same headers: after 307 or 308 with the same
/// method and body; after 301, 302 or 303 a POST becomes a GET, as browsers
/// do. Before the target is requested, the redirect fails the request with
/// an EHTTPError, checked in this order:
///   - one past `maxRedirects`: "more than <maxRedirects> redirects";
///   - a target of a scheme other than http and https: "Only http and https
///     links are opened", as for any link, with status 0;
///   - a Location that is no link the client opens (one holding a control
///     character of C0 or C1 or DEL, or a space, one without a host, or
///     with a host name that has no ASCII form): "redirected to an invalid
///     link: <the Location as received>", each control character and each
///     mark of bidirectional text in it shown as an escape ("\x1b",
///     "\u009b");
///   - a target of plain http under `httpsOnly`: "redirected to a link that
///     is not HTTPS: <the target's link>", shown as the Location is;
///   - a target `allow` refuses: "redirected to a host that is not the
///     service's: <host>".
/// All but the scheme's with the redirect's status. The request's time limit
/// covers all its redirects together.
struct RedirectPolicy {
    /// 0: none followed; a redirect fails as any other answer outside 2xx.
    int maxRedirects = 0;
    /// Only https targets are followed; `allow` is not asked about another.
    bool httpsOnly = false;
    /// Asked for every target before it is requested; empty: none allowed.
    /// Its refusal is told as a host's: a caller that wants https only says
    /// so with `httpsOnly`, whose refusal is told as the scheme's.
    std::function<bool(const RedirectTarget& target)> allow;
};

struct HttpSettings {
    /// PEM text of the trusted root certificates; empty: the system's store.
    std::string trustedRootsPem;
    /// The system's store outside Windows: a folder holding each root under
    /// its subject's hash ("<8 hex digits>.<n>", as c_rehash files them), such
    /// as /etc/ssl/certs. Empty: the folder libcurl was built to use; if it has
    /// none, libcurl's own bundle, read whole for every connection. Not used
    /// with trustedRootsPem, nor on Windows.
    std::string systemRootsFolder;
    /// Time to establish the connection, TLS handshake included.
    std::chrono::milliseconds connectTimeout{15000};
    /// A transfer that receives nothing for this long fails.
    std::chrono::milliseconds stallTimeout{30000};
    /// The whole request, connection and redirects followed included, fails
    /// once it has run this long: a server that sends a byte now and then
    /// never stalls.
    std::chrono::milliseconds requestTimeout{120000};
    /// Called again and again while a request waits for the network, on the
    /// thread that runs it, outside any transfer event; empty: nothing. The
    /// window gives its clients one that keeps it painting while input waits.
    /// An exception it throws fails the request and is rethrown by it.
    std::function<void()> waitHook;
    /// A body longer than this fails the request with EHTTPError
    /// `tooLargeText` (and the answer's status): at once, before any transfer
    /// event, when the answer declares such a length, else as soon as the
    /// bytes received pass it. Meanwhile the body's buffer never grows past
    /// this size.
    std::int64_t maxBodyBytes = kMaxBodyBytes;
    String tooLargeText = u"Response body too large to hold in memory";

    /// Redirects followed; by default none.
    RedirectPolicy redirects;

    /// Header lines of the client's own, as name and value, sent after Host
    /// in place of Accept and User-Agent (the header comment tells the
    /// form and the rules); empty: the fixed form.
    std::vector<std::pair<std::string, std::string>> headers;

    /// Connections kept between requests (ConnectionCache.h); none: each
    /// request connects anew, and its connection closes when it ends.
    std::shared_ptr<ConnectionCache> connections;

    /// Hosts reached at another address than their own, as a stand-in plays
    /// a host under that host's name: a request to `host` (any port, any
    /// case), a redirect's included, connects to `address` and `port`, while
    /// its Host header, its TLS server name and the certificate's check keep
    /// the link's host. Each name is ASCII letters, digits, "." and "-" (an
    /// IPv4 address among them), each port 1 to 65535: else the request fails
    /// before it connects, with "Invalid host route: <host>". Empty: every
    /// host at its own address.
    struct HostRoute {
        std::string host;
        std::string address;
        int port = 0;
    };
    std::vector<HostRoute> routes;
};

class HttpClient {
public:
    explicit HttpClient(HttpSettings settings = {});
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    /// Transfer-begin event: once per response body (also of an error answer,
    /// but not of a redirect when redirects are followed),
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
    /// POST of `body` as `contentType` (which holds no control characters,
    /// or the request fails before connecting); `response` as `body` of Get.
    void Post(const String& url, std::string_view contentType, std::string_view body, Bytes& response);

    /// The raw result of the last successful request's Content-Type header.
    const std::string& ContentType() const noexcept { return m_contentType; }
    /// The 2xx status of the last successful request; 0 before one.
    int Status() const noexcept { return m_status; }

private:
    Bytes Perform(const String& url, const PostBody* post);

    HttpSettings m_settings;
    std::string m_contentType;
    int m_status = 0;
};

}  // namespace quillane
