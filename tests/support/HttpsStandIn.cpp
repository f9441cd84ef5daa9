#include "HttpsStandIn.h"

#include "TestCertificates.h"

#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <csignal>
#include <cstring>
#include <map>
#include <mutex>
#include <set>
#include <stdexcept>
#include <system_error>
#include <thread>

#ifdef _WIN32
#include <winsock2.h>
#include <ws2tcpip.h>
#include <windows.h>
#else
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

namespace quillane::test {

namespace {

// A request that reaches more than this many bytes (64 KiB) without its blank line ends the
// connection.
constexpr size_t kMaxRequestHead = 64 * 1024;

#ifdef _WIN32

using NativeSocket = SOCKET;
constexpr NativeSocket kNoSocket = INVALID_SOCKET;
// Windows takes no send flag here. Elsewhere MSG_NOSIGNAL keeps a send to a closed peer from
// raising SIGPIPE.
constexpr int kNoSignal = 0;

int LastSocketError() { return WSAGetLastError(); }
// WSAEINTR is treated like a would-block: wait, then try again.
bool WouldBlock(int error) { return error == WSAEWOULDBLOCK || error == WSAEINTR; }
void CloseSocket(NativeSocket s) { ::closesocket(s); }
int PollSockets(pollfd* p, ULONG count, int timeoutMs) { return ::WSAPoll(p, count, timeoutMs); }

[[noreturn]] void ThrowErrno(const char* what)
{
    const int error = WSAGetLastError();
    // The tests tell a taken port by its portable condition.
    if (error == WSAEADDRINUSE) throw std::system_error(std::make_error_code(std::errc::address_in_use), what);
    throw std::system_error(error, std::system_category(), what);
}

// Winsock is started once for the process and left running to its end.
void StartSockets()
{
    // A function-local static runs WSAStartup once, even across threads. Its result is kept, so
    // every later call throws again if the start failed.
    static const int started = [] {
        WSADATA data;
        return WSAStartup(MAKEWORD(2, 2), &data);
    }();
    if (started != 0) throw std::system_error(started, std::system_category(), "WSAStartup");
}

NativeSocket NewSocket()
{
    StartSockets();
    // Not inherited by the programs the tests start, as SOCK_CLOEXEC elsewhere.
    return ::WSASocketW(AF_INET, SOCK_STREAM, IPPROTO_TCP, nullptr, 0, WSA_FLAG_NO_HANDLE_INHERIT);
}

NativeSocket AcceptNonBlocking(NativeSocket listener)
{
    NativeSocket s = ::accept(listener, nullptr, nullptr);
    if (s == kNoSocket) return s;
    // The accepted socket is made non-inheritable, non-blocking and free of Nagle delay, matching
    // what accept4 and setsockopt do on the other systems.
    SetHandleInformation(reinterpret_cast<HANDLE>(s), HANDLE_FLAG_INHERIT, 0);
    u_long on = 1;
    ::ioctlsocket(s, FIONBIO, &on);
    const BOOL noDelay = TRUE;
    ::setsockopt(s, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&noDelay), sizeof noDelay);
    return s;
}

#else

using NativeSocket = int;
constexpr NativeSocket kNoSocket = -1;
constexpr int kNoSignal = MSG_NOSIGNAL;

int LastSocketError() { return errno; }
bool WouldBlock(int error) { return error == EAGAIN || error == EWOULDBLOCK || error == EINTR; }
void CloseSocket(NativeSocket s) { ::close(s); }
int PollSockets(pollfd* p, nfds_t count, int timeoutMs) { return ::poll(p, count, timeoutMs); }

[[noreturn]] void ThrowErrno(const char* what)
{
    throw std::system_error(errno, std::generic_category(), what);
}

NativeSocket NewSocket()
{
    return ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
}

NativeSocket AcceptNonBlocking(NativeSocket listener)
{
    // The socket must be non-blocking because Connection drives every read and write through poll,
    // taking EAGAIN as its cue to wait.
    const NativeSocket s = ::accept4(listener, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (s == kNoSocket) return s;
    const int noDelay = 1;
    ::setsockopt(s, IPPROTO_TCP, TCP_NODELAY, &noDelay, sizeof noDelay);
    return s;
}

#endif

// An interrupted wait is no answer; the Windows wait is never interrupted.
bool Interrupted(int rc)
{
    return rc < 0 && LastSocketError() == EINTR;
}

// Owns one socket or pipe end and closes it on destruction. It is move-only, and move-assignment
// swaps, so the descriptor it held before is closed when the moved-from Fd goes.
class Fd {
public:
    explicit Fd(NativeSocket fd = kNoSocket) : m_fd(fd) {}
    ~Fd()
    {
        if (m_fd != kNoSocket) CloseSocket(m_fd);
    }
    Fd(Fd&& other) noexcept : m_fd(std::exchange(other.m_fd, kNoSocket)) {}
    Fd& operator=(Fd&& other) noexcept
    {
        std::swap(m_fd, other.m_fd);
        return *this;
    }
    NativeSocket Get() const { return m_fd; }
    // Hands ownership out, for places that keep the descriptor as a plain integer.
    NativeSocket Release() { return std::exchange(m_fd, kNoSocket); }

private:
    NativeSocket m_fd;
};

// A socket on 127.0.0.1 bound to `port` (0: any free one).
Fd BoundLoopbackSocket(int port, int& boundPort)
{
    Fd fd(NewSocket());
    if (fd.Get() == kNoSocket) ThrowErrno("socket");
#ifndef _WIN32
    // Windows lets a second socket with this option take a port in use; it
    // needs none to bind a port whose connections are still closing.
    int one = 1;
    ::setsockopt(fd.Get(), SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
#endif
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 asks the system for any free port, and getsockname reads back the one chosen. For
    // example, 0 goes in and boundPort might come back as 49731.
    addr.sin_port = htons(static_cast<uint16_t>(port));
    if (::bind(fd.Get(), reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) ThrowErrno("bind");
    socklen_t len = sizeof addr;
    if (::getsockname(fd.Get(), reinterpret_cast<sockaddr*>(&addr), &len) != 0) ThrowErrno("getsockname");
    boundPort = ntohs(addr.sin_port);
    return fd;
}

// Raised once when the stand-in goes; every wait watches WaitOn() for
// readability. A pipe, or on Windows (where WSAPoll takes sockets only) a
// connected pair of loopback sockets.
class StopSignal {
public:
    StopSignal()
    {
#ifdef _WIN32
        int port = 0;
        Fd listener = BoundLoopbackSocket(0, port);
        if (::listen(listener.Get(), 1) != 0) ThrowErrno("listen");
        // One end connects to a throwaway listener, and the accepted end becomes the read side.
        // The listener closes when the constructor returns.
        m_write = Fd(NewSocket());
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        addr.sin_port = htons(static_cast<uint16_t>(port));
        if (m_write.Get() == kNoSocket ||
            ::connect(m_write.Get(), reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0)
            ThrowErrno("connect");
        m_read = Fd(::accept(listener.Get(), nullptr, nullptr));
        if (m_read.Get() == kNoSocket) ThrowErrno("accept");
#else
        int fds[2];
        // O_CLOEXEC keeps both pipe ends out of the programs the tests spawn.
        if (::pipe2(fds, O_CLOEXEC) != 0) ThrowErrno("pipe");
        m_read = Fd(fds[0]);
        m_write = Fd(fds[1]);
#endif
    }

    NativeSocket WaitOn() const { return m_read.Get(); }

    void Raise()
    {
        // One byte is written and never read, so the read end stays readable for good. A single
        // Raise therefore stops every present and future wait.
        char stop = 1;
#ifdef _WIN32
        ::send(m_write.Get(), &stop, 1, 0);
#else
        [[maybe_unused]] ssize_t n = ::write(m_write.Get(), &stop, 1);
#endif
    }

private:
    Fd m_read;
    Fd m_write;
};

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

// Builds the server TLS context from in-memory PEM. Without onlyTls10 it accepts TLS 1.2 and
// later.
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

// Good has no case of its own and falls through to the good certificate.
const CertificateAndKey& Identity(HttpsStandIn::Certificate which)
{
    const TestCertificates& set = Certificates();
    switch (which) {
    case HttpsStandIn::Certificate::WrongHost: return set.wrongHost;
    case HttpsStandIn::Certificate::Expired: return set.expired;
    case HttpsStandIn::Certificate::Untrusted: return set.untrusted;
    case HttpsStandIn::Certificate::PictureHost: return set.pictureHost;
    case HttpsStandIn::Certificate::Good: break;
    }
    return set.good;
}

// Header names are compared without regard to case, as HTTP treats them.
bool HasHeader(const StandInResponse& r, const char* name)
{
    return std::any_of(r.headers.begin(), r.headers.end(),
                       [name](const auto& h) {
#ifdef _WIN32
                           return _stricmp(h.first.c_str(), name) == 0;
#else
                           return strcasecmp(h.first.c_str(), name) == 0;
#endif
                       });
}

// One accepted connection, plain or TLS, on a non-blocking socket. Every wait
// also watches the stand-in's stop signal, so nothing blocks its shutdown.
class Connection {
public:
    // With no context the connection stays plain, and Handshake succeeds at once.
    Connection(Fd fd, SSL_CTX* ctx, NativeSocket stopFd) : m_fd(std::move(fd)), m_stopFd(stopFd)
    {
        if (ctx) {
            m_ssl.reset(SSL_new(ctx));
            if (!m_ssl) throw std::runtime_error("SSL_new");
            // OpenSSL takes a Windows socket as an int too.
            SSL_set_fd(m_ssl.get(), static_cast<int>(m_fd.Get()));
        }
    }

    ~Connection()
    {
        // A TLS close notice is sent only after a finished handshake, and only when no hard reset
        // was asked for. The members then free the SSL object and close the socket.
        if (m_ssl && m_handshakeDone && !m_reset) SSL_shutdown(m_ssl.get());
    }

    // The close that follows sends a TCP reset, and no TLS close before it.
    void ResetOnClose()
    {
        // SO_LINGER switched on with a zero timeout makes the close abort with RST instead of FIN.
        linger hard{1, 0};
        ::setsockopt(m_fd.Get(), SOL_SOCKET, SO_LINGER, reinterpret_cast<const char*>(&hard), sizeof hard);
        m_reset = true;
    }

    bool Handshake()
    {
        if (!m_ssl) return true;
        for (;;) {
            // On a non-blocking socket SSL_accept returns early with WANT_READ or WANT_WRITE; the
            // loop waits for that condition and tries again.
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
                auto n = ::recv(m_fd.Get(), buf, sizeof buf, 0);
                if (n > 0) {
                    out.append(buf, static_cast<size_t>(n));
                    return true;
                }
                // recv returning 0 is the peer's orderly close. Any error other than would-block
                // or interrupt also ends the read.
                if (n == 0 || !WouldBlock(LastSocketError())) return false;
                if (!Wait(POLLIN, -1)) return false;
            }
        }
    }

    bool Write(std::string_view data)
    {
        while (!data.empty()) {
            if (m_ssl) {
                // Each call writes at most 1 MiB, so the length fits the int these APIs take.
                int rc = SSL_write(m_ssl.get(), data.data(), static_cast<int>(std::min<size_t>(data.size(), 1 << 20)));
                if (rc > 0) {
                    data.remove_prefix(static_cast<size_t>(rc));
                    continue;
                }
                if (!WaitFor(SSL_get_error(m_ssl.get(), rc))) return false;
            } else {
                auto n = ::send(m_fd.Get(), data.data(), static_cast<int>(std::min<size_t>(data.size(), 1 << 20)), kNoSignal);
                if (n > 0) {
                    data.remove_prefix(static_cast<size_t>(n));
                    continue;
                }
                // A send of 0 bytes, or a would-block, waits for writability and retries; any
                // other error gives up.
                if (n < 0 && !WouldBlock(LastSocketError())) return false;
                if (!Wait(POLLOUT, -1)) return false;
            }
        }
        return true;
    }

    // Sleeps for `duration` unless the stand-in stops first; false then.
    bool Pause(std::chrono::milliseconds duration)
    {
        pollfd p{m_stopFd, POLLIN, 0};
        // Only the stop signal is polled, with the pause as the timeout. A result of 0 means the
        // time ran out without a stop, which gives true.
        return PollSockets(&p, 1, static_cast<int>(duration.count())) == 0;
    }

private:
    bool WaitFor(int sslError)
    {
        if (sslError == SSL_ERROR_WANT_READ) return Wait(POLLIN, -1);
        if (sslError == SSL_ERROR_WANT_WRITE) return Wait(POLLOUT, -1);
        // Any other TLS error, a closed connection among them, clears this thread's OpenSSL error
        // queue so it does not reach the next call.
        ERR_clear_error();
        return false;
    }

    bool Wait(short events, int timeoutMs)
    {
        // When the stop signal turns readable every wait fails. That unwinds the caller and lets
        // its worker thread end.
        pollfd p[2] = {{m_fd.Get(), events, 0}, {m_stopFd, POLLIN, 0}};
        for (;;) {
            int rc = PollSockets(p, 2, timeoutMs);
            if (Interrupted(rc)) continue;
            // A timeout or a poll error also counts as failure. Callers pass -1, so in practice
            // only a stop or an error ends a wait early.
            if (rc <= 0 || p[1].revents) return false;
            return true;
        }
    }

    Fd m_fd;
    NativeSocket m_stopFd;
    std::unique_ptr<SSL, SslFree> m_ssl;
    bool m_handshakeDone = false;
    bool m_reset = false;
};

// Sends the body, in as many pieces as it is given, while honouring the cut,
// the in-body stall and the trickle; Send is false when the connection is to
// close now.
class BodySender {
public:
    // Holds references to the connection, the answer and the callback, so it must not outlive the
    // Respond call that creates it.
    BodySender(Connection& c, const StandInResponse& r, const std::function<void()>& onStall)
        : m_c(c), m_r(r), m_onStall(onStall)
    {
    }

    // m_sent counts body bytes across every call, so the cut and the stall apply to the body as a
    // whole even when chunked framing feeds it in pieces.
    bool Send(std::string_view bytes)
    {
        while (!bytes.empty()) {
            size_t piece = bytes.size();
            // Once cutAfterBodyBytes have gone out, nothing more is sent and the connection
            // closes, with a reset if resetAtCut is set. For example, a 10-byte body with a cut at
            // 4 sends 4 bytes, and the next turn returns false.
            if (m_r.cutAfterBodyBytes) {
                if (m_sent >= *m_r.cutAfterBodyBytes) {
                    if (m_r.resetAtCut) m_c.ResetOnClose();
                    return false;
                }
                piece = std::min(piece, *m_r.cutAfterBodyBytes - m_sent);
            }
            // The stall fires once. The piece is shortened to end exactly at stallInBodyAt, and
            // the pause follows it. For example, a stall at 3 in a 10-byte body sends 3 bytes,
            // calls onStall, pauses, then sends the other 7. A stall at 0 pauses before any byte.
            const bool stallAhead = m_r.stallInBody.count() > 0 && !m_stalled && m_sent <= m_r.stallInBodyAt;
            if (stallAhead) piece = std::min(piece, m_r.stallInBodyAt - m_sent);
            if (m_r.trickle.count() > 0) {
                // Trickle sends one byte per turn, each after its pause.
                piece = std::min<size_t>(piece, 1);
                if (!m_c.Pause(m_r.trickle)) return false;
            }
            if (piece > 0 && !m_c.Write(bytes.substr(0, piece))) return false;
            m_sent += piece;
            bytes.remove_prefix(piece);
            if (stallAhead && m_sent == m_r.stallInBodyAt) {
                m_stalled = true;
                m_onStall();
                if (!m_c.Pause(m_r.stallInBody)) return false;
            }
        }
        // Also catches a cut reached exactly as this call's bytes ran out. For example, chunk size
        // 4 with a cut at 4 in a 10-byte body sends the first chunk and then returns false. A cut
        // at or past the body's size lets the answer finish.
        const bool cut = m_r.cutAfterBodyBytes && m_sent >= *m_r.cutAfterBodyBytes && m_sent < m_r.body.size();
        if (cut && m_r.resetAtCut) m_c.ResetOnClose();
        return !cut;
    }

private:
    Connection& m_c;
    const StandInResponse& m_r;
    const std::function<void()>& m_onStall;
    size_t m_sent = 0;
    bool m_stalled = false;
};

// Whether the connection may carry another request after this answer.
bool LeavesConnectionOpen(const StandInResponse& r)
{
    // Raw, endless, cut and read-to-close answers, and any answer that sets its own Connection
    // header, all end with the connection closed.
    return !r.raw && !r.endless && !r.cutAfterBodyBytes && r.framing != StandInResponse::Framing::ReadToClose &&
           !HasHeader(r, "Connection");
}

// Sends the answer; false when the connection broke meanwhile. `onStall` is
// called as the in-body stall begins.
bool Respond(Connection& c, const StandInResponse& r, bool keepOpen, const std::function<void()>& onStall)
{
    if (r.stallBeforeAnswer.count() > 0 && !c.Pause(r.stallBeforeAnswer)) return false;
    if (r.raw) {
        // A raw answer is written as it is, and the connection always closes after it, whether or
        // not the write succeeded.
        c.Write(*r.raw);
        return false;
    }
    for (const std::string& line : r.interim) {
        // Each interim line goes out as a whole head of its own, e.g. "HTTP/1.1 100 Continue"
        // followed by the blank line.
        if (!c.Write(line + "\r\n\r\n")) return false;
    }
    std::string head = r.statusLine + "\r\n";
    for (const auto& [name, value] : r.headers) head += name + ": " + value + "\r\n";
    // Framing headers are added only when the answer sets none of its own, so a test can send a
    // wrong Content-Length. An endless answer gets no length at all.
    const bool framingGiven = HasHeader(r, "Content-Length") || HasHeader(r, "Transfer-Encoding");
    if (!framingGiven && r.framing == StandInResponse::Framing::ContentLength && !r.endless)
        head += "Content-Length: " + std::to_string(r.body.size()) + "\r\n";
    if (!framingGiven && r.framing == StandInResponse::Framing::Chunked) head += "Transfer-Encoding: chunked\r\n";
    // Connection: close is announced whenever the connection will close, unless the answer brings
    // its own Connection header.
    if (!keepOpen && !HasHeader(r, "Connection")) head += "Connection: close\r\n";
    head += "\r\n";
    if (!c.Write(head)) return false;
    if (r.stallAfterHeaders.count() > 0 && !c.Pause(r.stallAfterHeaders)) return false;

    BodySender sender(c, r, onStall);
    std::string_view body = r.body;
    const bool again = r.endless && !body.empty();
    if (r.framing != StandInResponse::Framing::Chunked) {
        bool sent;
        while ((sent = sender.Send(body)) && again) {
        }
        return sent;
    }
    // A chunk size of 0 is taken as 1. For example, a 10-byte body with chunkSize 4 goes out as
    // chunks of 4, 4 and 2, each as a hex size line, the data and CR LF, followed by the zero
    // chunk.
    const size_t chunk = std::max<size_t>(1, r.chunkSize);
    do {
        for (size_t at = 0; at < body.size(); at += chunk) {
            std::string_view piece = body.substr(at, chunk);
            char size[32];
            std::snprintf(size, sizeof size, "%zx\r\n", piece.size());
            if (!c.Write(size) || !sender.Send(piece) || !c.Write("\r\n")) return false;
        }
    } while (again);
    return c.Write("0\r\n\r\n");
}

std::string Lower(std::string text)
{
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return text;
}

// The Content-Length of a request head, 0 when it has none; nullopt when
// it is no number the stand-in would read a body by.
std::optional<size_t> RequestBodyLength(const std::string& head)
{
    // The head is lowercased for a search that ignores case. The match needs the CR LF before the
    // name, so the request line is never taken as a header; 17 is the length of that CR LF plus
    // "content-length:".
    const std::string lower = Lower(head);
    const size_t at = lower.find("\r\ncontent-length:");
    if (at == std::string::npos) return 0;
    size_t digits = at + 17;
    while (digits < lower.size() && lower[digits] == ' ') ++digits;
    size_t length = 0;
    size_t end = digits;
    // Digits are read up to the first non-digit. A value above 2^30, or no digit at all, gives
    // nullopt. For example, "Content-Length:  12" gives 12.
    for (; end < lower.size() && lower[end] >= '0' && lower[end] <= '9'; ++end) {
        length = length * 10 + static_cast<size_t>(lower[end] - '0');
        if (length > (size_t{1} << 30)) return std::nullopt;
    }
    if (end == digits) return std::nullopt;
    return length;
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

// Shared by the test thread, the acceptor and the workers. The routes, responders, logs, stall
// set, counter, worker list and finished list are touched only while mutex is held.
struct HttpsStandIn::Impl {
    Options options;
    Fd listener;
    int port = 0;
    StopSignal stop;
    std::unique_ptr<SSL_CTX, SslCtxFree> ctx;

    mutable std::mutex mutex;
    std::map<std::string, StandInResponse> routes;
    std::function<std::optional<StandInResponse>(const std::string&)> others;
    std::map<std::string, std::function<StandInResponse(const std::string&)>> posts;
    std::vector<std::string> requests;
    std::vector<std::string> bodies;
    std::multiset<std::string> stalled;  // the targets of answers that reached their in-body stall
    std::condition_variable stalledChanged;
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
            // A worker is listed as finished just before its function returns, so join waits at
            // most for that return.
            it->join();
            workers.erase(it);
        }
        finished.clear();
    }

    void AcceptLoop()
    {
        for (;;) {
            pollfd p[2] = {{listener.Get(), POLLIN, 0}, {stop.WaitOn(), POLLIN, 0}};
            int rc = PollSockets(p, 2, -1);
            if (Interrupted(rc)) continue;
            // A readable stop signal or a poll error ends the loop. A failed accept is skipped,
            // and the loop polls again.
            if (rc < 0 || p[1].revents) return;
            NativeSocket fd = AcceptNonBlocking(listener.Get());
            if (fd == kNoSocket) continue;
            std::lock_guard lock(mutex);
            ++connections;
            ReapFinished();
            // As its last act, the worker records its own id, so a later accept can join it.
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
            // Everything below may throw. An exception escaping a thread function would end the
            // process, so it is caught at the bottom.
            Connection c(std::move(fd), ctx.get(), stop.WaitOn());
            if (!c.Handshake()) return;
            std::string received;
            for (;;) {
                size_t end;
                // `received` carries bytes over between turns: one read may bring the end of this
                // request and the start of the next.
                while ((end = received.find("\r\n\r\n")) == std::string::npos) {
                    if (received.size() > kMaxRequestHead || !c.Read(received)) return;
                }
                std::string head = received.substr(0, end + 4);
                received.erase(0, end + 4);
                const std::optional<size_t> bodyLength = RequestBodyLength(head);
                if (!bodyLength) return;
                while (received.size() < *bodyLength) {
                    if (!c.Read(received)) return;
                }
                std::string body = received.substr(0, *bodyLength);
                received.erase(0, *bodyLength);
                std::string method;
                std::string target;
                size_t sp1 = head.find(' ');
                // A request line without two spaces leaves method and target empty. That matches
                // no route, so the answer comes from the fallback responder or is a 404.
                size_t sp2 = sp1 == std::string::npos ? sp1 : head.find(' ', sp1 + 1);
                if (sp2 != std::string::npos) {
                    method = head.substr(0, sp1);
                    target = head.substr(sp1 + 1, sp2 - sp1 - 1);
                }
                StandInResponse response;
                std::function<std::optional<StandInResponse>(const std::string&)> responder;
                std::function<StandInResponse(const std::string&)> postResponder;
                bool routed = false;
                {
                    std::lock_guard lock(mutex);
                    requests.push_back(head);
                    bodies.push_back(body);
                    // POST handlers win, but only for POST. Otherwise a fixed route is looked up
                    // by the exact target, query string included. Responders are copied out, so
                    // they run without the lock held.
                    if (auto post = posts.find(target); method == "POST" && post != posts.end()) {
                        postResponder = post->second;
                    } else if (auto it = routes.find(target); it != routes.end()) {
                        routed = true;
                        response = it->second;
                    }
                    responder = others;
                }
                if (postResponder) {
                    response = postResponder(body);
                } else if (!routed) {
                    std::optional<StandInResponse> made = responder ? responder(target) : std::nullopt;
                    response = made ? std::move(*made) : NotFound();
                }
                // Keep-alive needs both the option and an answer that LeavesConnectionOpen allows.
                const bool keepOpen = options.keepAlive && LeavesConnectionOpen(response);
                // Takes target by reference, which holds because it is called only inside the
                // Respond call below.
                const auto onStall = [this, &target] {
                    std::lock_guard lock(mutex);
                    stalled.insert(target);
                    stalledChanged.notify_all();
                };
                if (!Respond(c, response, keepOpen, onStall) || !keepOpen) return;
            }
        } catch (const std::exception&) {
            // A broken connection is the client's business; the stand-in goes on.
        }
    }
};

HttpsStandIn::HttpsStandIn() : HttpsStandIn(Options{}) {}

// The TLS context and the listening socket are set before the acceptor thread starts, because it
// reads both without the lock.
HttpsStandIn::HttpsStandIn(Options options) : m_impl(std::make_unique<Impl>())
{
#ifndef _WIN32
    // OpenSSL writes with plain write(); a client that hangs up must not kill the test.
    std::signal(SIGPIPE, SIG_IGN);
#endif
    Impl& s = *m_impl;
    s.options = options;
    if (options.tls) s.ctx = ServerContext(Identity(options.certificate), options.onlyTls10);
    s.listener = BoundLoopbackSocket(options.port, s.port);
    if (::listen(s.listener.Get(), 64) != 0) ThrowErrno("listen");
    s.acceptor = std::thread([&s] { s.AcceptLoop(); });
}

HttpsStandIn::~HttpsStandIn()
{
    Impl& s = *m_impl;
    // Raising first unblocks the acceptor and every worker wait. The acceptor is joined before the
    // worker list is taken, so no new worker can be added after the swap.
    s.stop.Raise();
    if (s.acceptor.joinable()) s.acceptor.join();
    std::vector<std::thread> workers;
    {
        std::lock_guard lock(s.mutex);
        workers.swap(s.workers);
    }
    for (std::thread& t : workers) t.join();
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

void HttpsStandIn::ServePost(const std::string& target, std::function<StandInResponse(const std::string& body)> responder)
{
    std::lock_guard lock(m_impl->mutex);
    m_impl->posts[target] = std::move(responder);
}

std::vector<std::string> HttpsStandIn::RawRequests() const
{
    std::lock_guard lock(m_impl->mutex);
    return m_impl->requests;
}

std::vector<std::vector<std::string>> HttpsStandIn::RequestHeadLines() const
{
    std::vector<std::vector<std::string>> heads;
    for (const std::string& raw : RawRequests()) {
        std::vector<std::string> lines;
        // Each head ends with the blank line, so every line before it ends with CR LF.
        for (size_t at = 0, end; (end = raw.find("\r\n", at)) != std::string::npos && end != at; at = end + 2)
            lines.push_back(raw.substr(at, end - at));
        heads.push_back(std::move(lines));
    }
    return heads;
}

std::vector<std::string> HttpsStandIn::RawBodies() const
{
    std::lock_guard lock(m_impl->mutex);
    return m_impl->bodies;
}

void HttpsStandIn::WaitForStallInBody(const std::string& target) const
{
    std::unique_lock lock(m_impl->mutex);
    // Waits, with no timeout, until some answer to this target has reached its stall. The set
    // keeps every stall, so one reached before this call returns at once.
    m_impl->stalledChanged.wait(lock, [&] { return m_impl->stalled.count(target) != 0; });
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
    // Ownership moves out of the Fd, so the socket stays open for the object's life.
    m_fd = static_cast<std::intptr_t>(fd.Release());
}

SilentServer::~SilentServer()
{
    if (m_fd != -1) CloseSocket(static_cast<NativeSocket>(m_fd));
}

std::string SilentServer::Origin(bool tls) const { return LocalOrigin(tls, m_port); }

ClosedPort::ClosedPort()
{
    // The socket is bound but never listens, so a connect to this port is refused while the port
    // stays taken.
    Fd fd = BoundLoopbackSocket(0, m_port);
    m_fd = static_cast<std::intptr_t>(fd.Release());
}

ClosedPort::~ClosedPort()
{
    if (m_fd != -1) CloseSocket(static_cast<NativeSocket>(m_fd));
}

std::string ClosedPort::Origin(bool tls) const { return LocalOrigin(tls, m_port); }

}  // namespace quillane::test
