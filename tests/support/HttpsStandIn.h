#pragma once
// A local stand-in for the video service: an HTTP/1.1 server on 127.0.0.1 at
// a random port, over TLS with a throwaway authority's certificate (or plain
// HTTP), answering canned responses by exact request-target. Every connection
// gets one answer and is then closed, unless the stand-in keeps connections
// alive (Options::keepAlive). A request's body is read by its Content-Length
// (none: no body). Runs in its own threads; all methods may be
// called from the test thread while it serves.
//
// Unknown targets answer "HTTP/1.1 404 Not Found" with a small HTML body.

#include "platform/HttpClient.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace quillane::test {

struct StandInResponse {
    std::string statusLine = "HTTP/1.1 200 OK";
    /// Sent as given, in order, after the status line. A Content-Length or
    /// Transfer-Encoding given here replaces the one the framing would add,
    /// so a response can lie about its length.
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    /// ContentLength adds "Content-Length: <body size>"; Chunked adds
    /// "Transfer-Encoding: chunked" and sends chunkSize bytes per chunk;
    /// ReadToClose declares no length and closes after the body.
    enum class Framing { ContentLength, Chunked, ReadToClose } framing = Framing::ContentLength;
    size_t chunkSize = 16 * 1024;
    /// Raw 1xx status lines sent first, each as a header-less answer, e.g.
    /// "HTTP/1.1 100 Continue".
    std::vector<std::string> interim;
    /// Wait before sending anything at all, and before the body (each cut
    /// short when the stand-in goes).
    std::chrono::milliseconds stallBeforeAnswer{0};
    std::chrono::milliseconds stallAfterHeaders{0};
    /// Wait this long once stallInBodyAt body bytes were sent (see
    /// HttpsStandIn::WaitForStallInBody).
    std::chrono::milliseconds stallInBody{0};
    size_t stallInBodyAt = 0;
    /// Close the connection after this many body bytes.
    std::optional<size_t> cutAfterBodyBytes;
    /// At that cut, reset the connection (SO_LINGER 0: a TCP RST, no TLS
    /// close) instead of closing it in order.
    bool resetAtCut = false;
    /// Send the body one byte at a time, pausing this long before each byte.
    std::chrono::milliseconds trickle{0};
    /// Send the body again and again, without end, until the client hangs up
    /// or the stand-in stops: chunk after chunk when Chunked, else with no
    /// length declared (unless headers give one). An empty body sends nothing.
    bool endless = false;
    /// When set, these bytes are sent instead of everything above.
    std::optional<std::string> raw;
};

class HttpsStandIn {
public:
    /// Good: for localhost and 127.0.0.1; PictureHost: for the channel
    /// picture hosts' names alone, reached through a route
    /// (HttpSettings::routes).
    enum class Certificate { Good, WrongHost, Expired, Untrusted, PictureHost };
    struct Options {
        bool tls = true;
        Certificate certificate = Certificate::Good;
        /// 0: a random free port. A fixed port that cannot be bound throws
        /// std::system_error.
        int port = 0;
        /// Speak TLS 1.0 and no later version.
        bool onlyTls10 = false;
        /// Answer request after request on one connection, as servers do
        /// with HTTP/1.1, instead of closing it after the first answer. An
        /// answer read to its close, cut, or sent raw still ends it.
        bool keepAlive = false;
    };

    HttpsStandIn();
    explicit HttpsStandIn(Options options);
    ~HttpsStandIn();
    HttpsStandIn(const HttpsStandIn&) = delete;
    HttpsStandIn& operator=(const HttpsStandIn&) = delete;

    int Port() const;
    /// "https://localhost:<port>" ("http://..." without TLS).
    std::string Origin() const;
    /// The throwaway authority's certificate, PEM (for trustedRootsPem).
    static std::string CaPem();

    /// Answers requests for exactly this request-target (path and query, as
    /// sent on the request line) with `response`; a later call replaces it.
    void Serve(const std::string& target, StandInResponse response);
    void ServePage(const std::string& target, std::string html, std::string contentType = "text/html; charset=utf-8");
    void ServeBytes(const std::string& target, std::string bytes, std::string contentType = "image/jpeg");
    /// Answers the targets that have no answer of their own: `responder`
    /// gets the target and gives the response, or nothing for a 404. It runs
    /// in the stand-in's threads, several at once.
    void ServeOthers(std::function<std::optional<StandInResponse>(const std::string& target)> responder);
    /// Answers POST requests for exactly this request-target by their body,
    /// before any answer of Serve for it (which other methods still get);
    /// `responder` runs in the stand-in's threads, several at once.
    void ServePost(const std::string& target, std::function<StandInResponse(const std::string& body)> responder);

    /// Raw bytes of each request head received (request line to the blank
    /// line, inclusive), in order of arrival.
    std::vector<std::string> RawRequests() const;
    /// The lines of each request head, in the order of RawRequests: the
    /// request line, then each header line, each as received without its
    /// CR LF; the blank line that ends the head left out. A lone CR or LF
    /// stays inside its line.
    std::vector<std::vector<std::string>> RequestHeadLines() const;
    /// The body of each request, as received, in the order of RawRequests
    /// (empty for a request without one).
    std::vector<std::string> RawBodies() const;
    size_t RequestCount() const;
    /// Returns once an answer to `target` has sent its first stallInBodyAt
    /// body bytes and begun its stallInBody (at once if one did before).
    /// The bytes are written to the connection; the client may not have
    /// read them yet.
    void WaitForStallInBody(const std::string& target) const;
    /// TCP connections accepted so far, whether or not a request followed.
    size_t ConnectionCount() const;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

/// Settings that trust the stand-in's authority, with short limits
/// (connect 2 s, stall 2 s).
quillane::HttpSettings StandInSettings();

/// Listens on 127.0.0.1 but never accepts or answers: connections stand,
/// TLS handshakes never finish, requests are never read.
class SilentServer {
public:
    SilentServer();
    ~SilentServer();
    SilentServer(const SilentServer&) = delete;
    SilentServer& operator=(const SilentServer&) = delete;

    int Port() const { return m_port; }
    /// "https://localhost:<port>", or "http://..." when tls is false.
    std::string Origin(bool tls = true) const;

private:
    std::intptr_t m_fd = -1;  // the socket (a SOCKET on Windows)
    int m_port = 0;
};

/// A port on 127.0.0.1 that refuses connections: it is held bound but not
/// listening while the object lives, so no one else can take it meanwhile.
class ClosedPort {
public:
    ClosedPort();
    ~ClosedPort();
    ClosedPort(const ClosedPort&) = delete;
    ClosedPort& operator=(const ClosedPort&) = delete;

    int Port() const { return m_port; }
    std::string Origin(bool tls = true) const;

private:
    std::intptr_t m_fd = -1;  // the socket (a SOCKET on Windows)
    int m_port = 0;
};

}  // namespace quillane::test
