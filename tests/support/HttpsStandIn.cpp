#include "HttpsStandIn.h"

#include "TestCertificates.h"

#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <map>
#include <mutex>
#include <stdexcept>
#include <system_error>
#include <thread>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace quillane::test {

namespace {

constexpr size_t kMaxRequestHead = 64 * 1024;

[[noreturn]] void ThrowErrno(const char* what)
{
    throw std::system_error(errno, std::generic_category(), what);
}

class Fd {
public:
    explicit Fd(int fd = -1) : m_fd(fd) {}
    ~Fd()
    {
        if (m_fd >= 0) ::close(m_fd);
    }
    Fd(Fd&& other) noexcept : m_fd(std::exchange(other.m_fd, -1)) {}
    Fd& operator=(Fd&& other) noexcept
    {
        std::swap(m_fd, other.m_fd);
        return *this;
    }
    int Get() const { return m_fd; }
    int Release() { return std::exchange(m_fd, -1); }

private:
    int m_fd;
};

// A socket on 127.0.0.1 bound to `port` (0: any free one).
Fd BoundLoopbackSocket(int port, int& boundPort)
{
    Fd fd(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (fd.Get() < 0) ThrowErrno("socket");
    int one = 1;
    ::setsockopt(fd.Get(), SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(static_cast<uint16_t>(port));
    if (::bind(fd.Get(), reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) ThrowErrno("bind");
    socklen_t len = sizeof addr;
    if (::getsockname(fd.Get(), reinterpret_cast<sockaddr*>(&addr), &len) != 0) ThrowErrno("getsockname");
    boundPort = ntohs(addr.sin_port);
    return fd;
}

std::string LocalOrigin(bool tls, int port)
{
    return std::string(tls ? "https" : "http") + "://localhost:" + std::to_string(port);
}

struct SslCtxFree {
    void operator()(SSL_CTX* c) const { SSL_CTX_free(c); }
};
struct SslFree {
    void operator()(SSL* s) const { SSL_free(s); }
};
struct BioFree {
    void operator()(BIO* b) const { BIO_free(b); }
};
struct X509Free {
    void operator()(X509* c) const { X509_free(c); }
};
struct KeyFree {
    void operator()(EVP_PKEY* k) const { EVP_PKEY_free(k); }
};

std::unique_ptr<SSL_CTX, SslCtxFree> ServerContext(const CertificateAndKey& identity, bool onlyTls10)
{
    std::unique_ptr<SSL_CTX, SslCtxFree> ctx(SSL_CTX_new(TLS_server_method()));
    if (!ctx) throw std::runtime_error("SSL_CTX_new");
    if (onlyTls10) {
        // TLS 1.0 needs the lowest security level of OpenSSL 3 to be spoken at all.
        SSL_CTX_set_security_level(ctx.get(), 0);
        SSL_CTX_set_min_proto_version(ctx.get(), TLS1_VERSION);
        SSL_CTX_set_max_proto_version(ctx.get(), TLS1_VERSION);
    } else {
        SSL_CTX_set_min_proto_version(ctx.get(), TLS1_2_VERSION);
    }
    std::unique_ptr<BIO, BioFree> certBio(BIO_new_mem_buf(identity.certificatePem.data(), static_cast<int>(identity.certificatePem.size())));
    std::unique_ptr<X509, X509Free> cert(PEM_read_bio_X509(certBio.get(), nullptr, nullptr, nullptr));
    std::unique_ptr<BIO, BioFree> keyBio(BIO_new_mem_buf(identity.privateKeyPem.data(), static_cast<int>(identity.privateKeyPem.size())));
    std::unique_ptr<EVP_PKEY, KeyFree> key(PEM_read_bio_PrivateKey(keyBio.get(), nullptr, nullptr, nullptr));
    if (!cert || !key || SSL_CTX_use_certificate(ctx.get(), cert.get()) != 1 || SSL_CTX_use_PrivateKey(ctx.get(), key.get()) != 1)
        throw std::runtime_error("stand-in certificate");
    return ctx;
}

const CertificateAndKey& Identity(HttpsStandIn::Certificate which)
{
    const TestCertificates& set = Certificates();
    switch (which) {
    case HttpsStandIn::Certificate::WrongHost: return set.wrongHost;
    case HttpsStandIn::Certificate::Expired: return set.expired;
    case HttpsStandIn::Certificate::Untrusted: return set.untrusted;
    case HttpsStandIn::Certificate::Good: break;
    }
    return set.good;
}

bool HasHeader(const StandInResponse& r, const char* name)
{
    return std::any_of(r.headers.begin(), r.headers.end(),
                       [name](const auto& h) { return strcasecmp(h.first.c_str(), name) == 0; });
}

// One accepted connection, plain or TLS, on a non-blocking socket. Every wait
// also watches the stand-in's stop pipe, so nothing blocks its shutdown.
class Connection {
public:
    Connection(Fd fd, SSL_CTX* ctx, int stopFd) : m_fd(std::move(fd)), m_stopFd(stopFd)
    {
        if (ctx) {
            m_ssl.reset(SSL_new(ctx));
            if (!m_ssl) throw std::runtime_error("SSL_new");
            SSL_set_fd(m_ssl.get(), m_fd.Get());
        }
    }

    ~Connection()
    {
        if (m_ssl && m_handshakeDone && !m_reset) SSL_shutdown(m_ssl.get());
    }

    // The close that follows sends a TCP reset, and no TLS close before it.
    void ResetOnClose()
    {
        linger hard{1, 0};
        ::setsockopt(m_fd.Get(), SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
        m_reset = true;
    }

    bool Handshake()
    {
        if (!m_ssl) return true;
        for (;;) {
            int rc = SSL_accept(m_ssl.get());
            if (rc == 1) {
                m_handshakeDone = true;
                return true;
            }
            if (!WaitFor(SSL_get_error(m_ssl.get(), rc))) return false;
        }
    }

    // Some bytes into `out`; false at the end of the stream or on failure.
    bool Read(std::string& out)
    {
        char buf[4096];
        for (;;) {
            if (m_ssl) {
                int rc = SSL_read(m_ssl.get(), buf, sizeof buf);
                if (rc > 0) {
                    out.append(buf, static_cast<size_t>(rc));
                    return true;
                }
                if (!WaitFor(SSL_get_error(m_ssl.get(), rc))) return false;
            } else {
                ssize_t n = ::recv(m_fd.Get(), buf, sizeof buf, 0);
                if (n > 0) {
                    out.append(buf, static_cast<size_t>(n));
                    return true;
                }
                if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) return false;
                if (!Wait(POLLIN, -1)) return false;
            }
        }
    }

    bool Write(std::string_view data)
    {
        while (!data.empty()) {
            if (m_ssl) {
                int rc = SSL_write(m_ssl.get(), data.data(), static_cast<int>(std::min<size_t>(data.size(), 1 << 20)));
                if (rc > 0) {
                    data.remove_prefix(static_cast<size_t>(rc));
                    continue;
                }
                if (!WaitFor(SSL_get_error(m_ssl.get(), rc))) return false;
            } else {
                ssize_t n = ::send(m_fd.Get(), data.data(), data.size(), MSG_NOSIGNAL);
                if (n > 0) {
                    data.remove_prefix(static_cast<size_t>(n));
                    continue;
                }
                if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) return false;
                if (!Wait(POLLOUT, -1)) return false;
            }
        }
        return true;
    }

    // Sleeps for `duration` unless the stand-in stops first; false then.
    bool Pause(std::chrono::milliseconds duration)
    {
        pollfd p{m_stopFd, POLLIN, 0};
        return ::poll(&p, 1, static_cast<int>(duration.count())) == 0;
    }

private:
    bool WaitFor(int sslError)
    {
        if (sslError == SSL_ERROR_WANT_READ) return Wait(POLLIN, -1);
        if (sslError == SSL_ERROR_WANT_WRITE) return Wait(POLLOUT, -1);
        ERR_clear_error();
        return false;
    }

    bool Wait(short events, int timeoutMs)
    {
        pollfd p[2] = {{m_fd.Get(), events, 0}, {m_stopFd, POLLIN, 0}};
        for (;;) {
            int rc = ::poll(p, 2, timeoutMs);
            if (rc < 0 && errno == EINTR) continue;
            if (rc <= 0 || p[1].revents) return false;
            return true;
        }
    }

    Fd m_fd;
    int m_stopFd;
    std::unique_ptr<SSL, SslFree> m_ssl;
    bool m_handshakeDone = false;
    bool m_reset = false;
};

// Sends body[from, to) while honouring the cut and the in-body stall; false
// when the connection is to close now.
class BodySender {
public:
    BodySender(Connection& c, const StandInResponse& r) : m_c(c), m_r(r) {}

    bool Send(std::string_view bytes)
    {
        while (!bytes.empty()) {
            size_t piece = bytes.size();
            if (m_r.cutAfterBodyBytes) {
                if (m_sent >= *m_r.cutAfterBodyBytes) {
                    if (m_r.resetAtCut) m_c.ResetOnClose();
                    return false;
                }
                piece = std::min(piece, *m_r.cutAfterBodyBytes - m_sent);
            }
            const bool stallAhead = m_r.stallInBody.count() > 0 && !m_stalled && m_sent <= m_r.stallInBodyAt;
            if (stallAhead) piece = std::min(piece, m_r.stallInBodyAt - m_sent);
            if (m_r.trickle.count() > 0) {
                piece = std::min<size_t>(piece, 1);
                if (!m_c.Pause(m_r.trickle)) return false;
            }
            if (piece > 0 && !m_c.Write(bytes.substr(0, piece))) return false;
            m_sent += piece;
            bytes.remove_prefix(piece);
            if (stallAhead && m_sent == m_r.stallInBodyAt) {
                m_stalled = true;
                if (!m_c.Pause(m_r.stallInBody)) return false;
            }
        }
        const bool cut = m_r.cutAfterBodyBytes && m_sent >= *m_r.cutAfterBodyBytes && m_sent < m_r.body.size();
        if (cut && m_r.resetAtCut) m_c.ResetOnClose();
        return !cut;
    }

private:
    Connection& m_c;
    const StandInResponse& m_r;
    size_t m_sent = 0;
    bool m_stalled = false;
};

// Whether the connection may carry another request after this answer.
bool LeavesConnectionOpen(const StandInResponse& r)
{
    return !r.raw && !r.cutAfterBodyBytes && r.framing != StandInResponse::Framing::ReadToClose &&
           !HasHeader(r, "Connection");
}

// Sends the answer; false when the connection broke meanwhile.
bool Respond(Connection& c, const StandInResponse& r, bool keepOpen)
{
    if (r.stallBeforeAnswer.count() > 0 && !c.Pause(r.stallBeforeAnswer)) return false;
    if (r.raw) {
        c.Write(*r.raw);
        return false;
    }
    for (const std::string& line : r.interim) {
        if (!c.Write(line + "\r\n\r\n")) return false;
    }
    std::string head = r.statusLine + "\r\n";
    for (const auto& [name, value] : r.headers) head += name + ": " + value + "\r\n";
    const bool framingGiven = HasHeader(r, "Content-Length") || HasHeader(r, "Transfer-Encoding");
    if (!framingGiven && r.framing == StandInResponse::Framing::ContentLength)
        head += "Content-Length: " + std::to_string(r.body.size()) + "\r\n";
    if (!framingGiven && r.framing == StandInResponse::Framing::Chunked) head += "Transfer-Encoding: chunked\r\n";
    if (!keepOpen && !HasHeader(r, "Connection")) head += "Connection: close\r\n";
    head += "\r\n";
    if (!c.Write(head)) return false;
    if (r.stallAfterHeaders.count() > 0 && !c.Pause(r.stallAfterHeaders)) return false;

    BodySender sender(c, r);
    std::string_view body = r.body;
    if (r.framing != StandInResponse::Framing::Chunked) return sender.Send(body);
    const size_t chunk = std::max<size_t>(1, r.chunkSize);
    for (size_t at = 0; at < body.size(); at += chunk) {
        std::string_view piece = body.substr(at, chunk);
        char size[32];
        std::snprintf(size, sizeof size, "%zx\r\n", piece.size());
        if (!c.Write(size) || !sender.Send(piece) || !c.Write("\r\n")) return false;
    }
    return c.Write("0\r\n\r\n");
}

StandInResponse NotFound()
{
    StandInResponse r;
    r.statusLine = "HTTP/1.1 404 Not Found";
    r.headers = {{"Content-Type", "text/html"}};
    r.body = "<html><body><h1>404 Not Found</h1></body></html>";
    return r;
}

}  // namespace

struct HttpsStandIn::Impl {
    Options options;
    Fd listener;
    int port = 0;
    int stopPipe[2] = {-1, -1};
    std::unique_ptr<SSL_CTX, SslCtxFree> ctx;

    mutable std::mutex mutex;
    std::map<std::string, StandInResponse> routes;
    std::function<std::optional<StandInResponse>(const std::string&)> others;
    std::vector<std::string> requests;
    size_t connections = 0;
    std::vector<std::thread> workers;
    std::vector<std::thread::id> finished;  // workers done, still to be joined
    std::thread acceptor;

    // Joins the workers that are done, so that a long run of requests does
    // not pile up ended threads. Called with the mutex held.
    void ReapFinished()
    {
        for (std::thread::id id : finished) {
            auto it = std::find_if(workers.begin(), workers.end(), [id](const std::thread& t) { return t.get_id() == id; });
            if (it == workers.end()) continue;
            it->join();
            workers.erase(it);
        }
        finished.clear();
    }

    void AcceptLoop()
    {
        for (;;) {
            pollfd p[2] = {{listener.Get(), POLLIN, 0}, {stopPipe[0], POLLIN, 0}};
            int rc = ::poll(p, 2, -1);
            if (rc < 0 && errno == EINTR) continue;
            if (rc < 0 || p[1].revents) return;
            int fd = ::accept4(listener.Get(), nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
            if (fd < 0) continue;
            std::lock_guard lock(mutex);
            ++connections;
            ReapFinished();
            workers.emplace_back([this, fd] {
                Handle(Fd(fd));
                std::lock_guard done(mutex);
                finished.push_back(std::this_thread::get_id());
            });
        }
    }

    void Handle(Fd fd)
    {
        try {
            Connection c(std::move(fd), ctx.get(), stopPipe[0]);
            if (!c.Handshake()) return;
            std::string received;
            for (;;) {
                size_t end;
                while ((end = received.find("\r\n\r\n")) == std::string::npos) {
                    if (received.size() > kMaxRequestHead || !c.Read(received)) return;
                }
                std::string head = received.substr(0, end + 4);
                received.erase(0, end + 4);  // the requests have no bodies
                std::string target;
                size_t sp1 = head.find(' ');
                size_t sp2 = sp1 == std::string::npos ? sp1 : head.find(' ', sp1 + 1);
                if (sp2 != std::string::npos) target = head.substr(sp1 + 1, sp2 - sp1 - 1);
                StandInResponse response;
                std::function<std::optional<StandInResponse>(const std::string&)> responder;
                bool routed = false;
                {
                    std::lock_guard lock(mutex);
                    requests.push_back(head);
                    auto it = routes.find(target);
                    routed = it != routes.end();
                    if (routed) response = it->second;
                    responder = others;
                }
                if (!routed) {
                    std::optional<StandInResponse> made = responder ? responder(target) : std::nullopt;
                    response = made ? std::move(*made) : NotFound();
                }
                const bool keepOpen = options.keepAlive && LeavesConnectionOpen(response);
                if (!Respond(c, response, keepOpen) || !keepOpen) return;
            }
        } catch (const std::exception&) {
            // A broken connection is the client's business; the stand-in goes on.
        }
    }
};

HttpsStandIn::HttpsStandIn() : HttpsStandIn(Options{}) {}

HttpsStandIn::HttpsStandIn(Options options) : m_impl(std::make_unique<Impl>())
{
    // OpenSSL writes with plain write(); a client that hangs up must not kill the test.
    std::signal(SIGPIPE, SIG_IGN);
    Impl& s = *m_impl;
    s.options = options;
    if (options.tls) s.ctx = ServerContext(Identity(options.certificate), options.onlyTls10);
    s.listener = BoundLoopbackSocket(options.port, s.port);
    if (::listen(s.listener.Get(), 64) != 0) ThrowErrno("listen");
    if (::pipe2(s.stopPipe, O_CLOEXEC) != 0) ThrowErrno("pipe");
    s.acceptor = std::thread([&s] { s.AcceptLoop(); });
}

HttpsStandIn::~HttpsStandIn()
{
    Impl& s = *m_impl;
    char stop = 1;
    [[maybe_unused]] ssize_t n = ::write(s.stopPipe[1], &stop, 1);
    if (s.acceptor.joinable()) s.acceptor.join();
    std::vector<std::thread> workers;
    {
        std::lock_guard lock(s.mutex);
        workers.swap(s.workers);
    }
    for (std::thread& t : workers) t.join();
    ::close(s.stopPipe[0]);
    ::close(s.stopPipe[1]);
}

int HttpsStandIn::Port() const { return m_impl->port; }

std::string HttpsStandIn::Origin() const { return LocalOrigin(m_impl->options.tls, m_impl->port); }

std::string HttpsStandIn::CaPem() { return Certificates().authorityPem; }

void HttpsStandIn::Serve(const std::string& target, StandInResponse response)
{
    std::lock_guard lock(m_impl->mutex);
    m_impl->routes[target] = std::move(response);
}

void HttpsStandIn::ServePage(const std::string& target, std::string html, std::string contentType)
{
    StandInResponse r;
    r.headers = {{"Content-Type", std::move(contentType)}};
    r.body = std::move(html);
    Serve(target, std::move(r));
}

void HttpsStandIn::ServeBytes(const std::string& target, std::string bytes, std::string contentType)
{
    ServePage(target, std::move(bytes), std::move(contentType));
}

void HttpsStandIn::ServeOthers(std::function<std::optional<StandInResponse>(const std::string& target)> responder)
{
    std::lock_guard lock(m_impl->mutex);
    m_impl->others = std::move(responder);
}

std::vector<std::string> HttpsStandIn::RawRequests() const
{
    std::lock_guard lock(m_impl->mutex);
    return m_impl->requests;
}

size_t HttpsStandIn::RequestCount() const
{
    std::lock_guard lock(m_impl->mutex);
    return m_impl->requests.size();
}

size_t HttpsStandIn::ConnectionCount() const
{
    std::lock_guard lock(m_impl->mutex);
    return m_impl->connections;
}

quillane::HttpSettings StandInSettings()
{
    quillane::HttpSettings settings;
    settings.trustedRootsPem = HttpsStandIn::CaPem();
    settings.connectTimeout = std::chrono::milliseconds(2000);
    settings.stallTimeout = std::chrono::milliseconds(2000);
    return settings;
}

SilentServer::SilentServer()
{
    Fd fd = BoundLoopbackSocket(0, m_port);
    // The kernel completes TCP handshakes for the backlog without accept(),
    // so clients connect and then hear nothing.
    if (::listen(fd.Get(), 64) != 0) ThrowErrno("listen");
    m_fd = fd.Release();
}

SilentServer::~SilentServer()
{
    if (m_fd >= 0) ::close(m_fd);
}

std::string SilentServer::Origin(bool tls) const { return LocalOrigin(tls, m_port); }

ClosedPort::ClosedPort()
{
    Fd fd = BoundLoopbackSocket(0, m_port);
    m_fd = fd.Release();
}

ClosedPort::~ClosedPort()
{
    if (m_fd >= 0) ::close(m_fd);
}

std::string ClosedPort::Origin(bool tls) const { return LocalOrigin(tls, m_port); }

}  // namespace quillane::test
