#include "HttpClient.h"

#include "ConnectionCache.h"
#include "CurlLibrary.h"
#include "Errors.h"
#include "PageText.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <exception>
#include <mutex>
#include <new>
#include <optional>
#include <string_view>

namespace quillane {

namespace {

constexpr const char* kAccept = "Accept: text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8";
constexpr const char* kUserAgent = "User-Agent: Mozilla/3.0 (compatible; Indy Library)";
// curl hands over at most 16 KiB per call today; the blocks are still cut
// here so the progress contract does not hang on curl's buffer sizes.
constexpr size_t kWorkBlock = 32 * 1024;
constexpr int kPollMilliseconds = 15;

std::mutex g_hookMutex;
WaitHook g_waitHook;

struct CurlUrlDeleter {
    void operator()(CURLU* u) const { Curl().url_cleanup(u); }
};
struct CurlSlistDeleter {
    void operator()(curl_slist* l) const { Curl().slist_free_all(l); }
};
struct CurlFreeDeleter {
    void operator()(char* p) const { Curl().free(p); }
};
using UrlHandle = std::unique_ptr<CURLU, CurlUrlDeleter>;
using HeaderList = std::unique_ptr<curl_slist, CurlSlistDeleter>;
using CurlText = std::unique_ptr<char, CurlFreeDeleter>;

// The easy handle inside its multi handle; the destructor undoes both in the
// order curl asks for.
class Transfer {
public:
    Transfer() : m_easy(Curl().easy_init()), m_multi(Curl().multi_init())
    {
        if (!m_easy || !m_multi) {
            Release();
            throw std::bad_alloc();
        }
    }
    ~Transfer() { Release(); }
    Transfer(const Transfer&) = delete;
    Transfer& operator=(const Transfer&) = delete;

    CURL* Easy() const { return m_easy; }
    CURLM* Multi() const { return m_multi; }
    void Attach()
    {
        if (Curl().multi_add_handle(m_multi, m_easy) != CURLM_OK) throw std::bad_alloc();
        m_attached = true;
    }

private:
    void Release()
    {
        if (m_attached) Curl().multi_remove_handle(m_multi, m_easy);
        if (m_easy) Curl().easy_cleanup(m_easy);
        if (m_multi) Curl().multi_cleanup(m_multi);
        m_easy = nullptr;
        m_multi = nullptr;
    }

    CURL* m_easy;
    CURLM* m_multi;
    bool m_attached = false;
};

bool IEquals(std::string_view a, std::string_view b)
{
    return a.size() == b.size()
        && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

std::string_view Trim(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n')) s.remove_suffix(1);
    return s;
}

[[noreturn]] void FailLink(const char* why)
{
    throw EHTTPError(Utf8ToString(why));
}

CurlText UrlPart(CURLU* url, CURLUPart part, unsigned flags)
{
    char* text = nullptr;
    if (Curl().url_get(url, part, &text, flags) != CURLUE_OK) return nullptr;
    return CurlText(text);
}

struct ParsedLink {
    UrlHandle url;
    std::string hostHeader;
};

// Splits the link with curl's URL parser and settles everything the request
// form needs before a connection is attempted.
ParsedLink ParseLink(const String& link)
{
    if (link.find(u"://") == String::npos) FailLink("Link has no host");
    // Spaces and control characters are refused outright: curl would either
    // reject them later or, worse, percent-encode them into a different link.
    for (char16_t c : link) {
        if (c <= 0x20 || (c >= 0x7F && c <= 0x9F)) FailLink("Link contains spaces or control characters");
    }
    const std::string utf8 = StringToUtf8(link);

    ParsedLink parsed{UrlHandle(Curl().url()), {}};
    if (!parsed.url) throw std::bad_alloc();
    CURLUcode rc = Curl().url_set(parsed.url.get(), CURLUPART_URL, utf8.c_str(),
                                  CURLU_NON_SUPPORT_SCHEME | CURLU_PATH_AS_IS | CURLU_URLENCODE);
    if (rc != CURLUE_OK) throw EHTTPError(u"Invalid link: " + Utf8ToString(Curl().url_strerror(rc)));

    CurlText scheme = UrlPart(parsed.url.get(), CURLUPART_SCHEME, 0);
    if (!scheme || !(IEquals(scheme.get(), "http") || IEquals(scheme.get(), "https")))
        FailLink("Only http and https links are opened");

    // Credentials in a link would make curl add an Authorization header, and
    // the fragment is never part of a request.
    Curl().url_set(parsed.url.get(), CURLUPART_USER, nullptr, 0);
    Curl().url_set(parsed.url.get(), CURLUPART_PASSWORD, nullptr, 0);
    Curl().url_set(parsed.url.get(), CURLUPART_OPTIONS, nullptr, 0);
    Curl().url_set(parsed.url.get(), CURLUPART_FRAGMENT, nullptr, 0);

    CurlText host = UrlPart(parsed.url.get(), CURLUPART_HOST, CURLU_PUNYCODE);
    if (!host || !*host.get()) FailLink("Link has no host");
    parsed.hostHeader = std::string("Host: ") + host.get();
    if (CurlText port = UrlPart(parsed.url.get(), CURLUPART_PORT, CURLU_NO_DEFAULT_PORT))
        parsed.hostHeader += std::string(":") + port.get();
    return parsed;
}

// What the callbacks collect during one transfer. Nothing thrown may leave a
// callback: the first exception is parked here and rethrown after curl returns.
struct TransferState {
    HttpClient* client = nullptr;
    Bytes body;
    std::exception_ptr failure;
    bool inFinalHeaders = false;
    bool finalHeadersDone = false;
    int status = 0;
    std::string statusLine;
    std::string contentType;
    std::optional<std::int64_t> contentLength;
    bool chunked = false;
    bool receivedSomething = false;
};

int StatusOf(std::string_view statusLine)
{
    size_t space = statusLine.find(' ');
    if (space == std::string_view::npos || statusLine.size() < space + 4) return 0;
    int code = 0;
    for (size_t i = space + 1; i < space + 4; ++i) {
        char c = statusLine[i];
        if (c < '0' || c > '9') return 0;
        code = code * 10 + (c - '0');
    }
    return code;
}

std::optional<std::int64_t> ParseContentLength(std::string_view value)
{
    if (value.empty() || value.size() > 18) return std::nullopt;
    std::int64_t n = 0;
    for (char c : value) {
        if (c < '0' || c > '9') return std::nullopt;
        n = n * 10 + (c - '0');
    }
    return n;
}

// Room for a declared body up front, so that taking it in copies nothing and
// holds it once, not up to three times while the buffer keeps doubling. The
// length is the server's word only: a claim beyond kMaxReserve, or one the
// memory cannot meet, is not held up front and the body grows as it arrives,
// so a server that lies about a huge body makes us set aside no more than that.
void ReserveForBody(Bytes& body, std::int64_t declared)
{
    constexpr std::int64_t kMaxReserve = std::int64_t{64} << 20;
    if (declared <= 0 || declared > kMaxReserve) return;
    try {
        body.reserve(static_cast<size_t>(declared));
    } catch (const std::bad_alloc&) {
    }
}

void OnHeaderLine(TransferState& s, std::string_view line)
{
    // Trailers of a chunked body arrive here too; the final answer is settled by then.
    if (s.finalHeadersDone) return;
    if (line.size() >= 5 && line.compare(0, 5, "HTTP/") == 0) {
        std::string_view received = line;
        while (!received.empty() && (received.back() == '\r' || received.back() == '\n')) received.remove_suffix(1);
        s.statusLine.assign(received);
        s.status = StatusOf(s.statusLine);
        s.inFinalHeaders = s.status >= 200;
        s.contentType.clear();
        s.contentLength.reset();
        s.chunked = false;
        return;
    }
    std::string_view content = Trim(line);
    if (content.empty()) {
        if (!s.inFinalHeaders) return;  // end of an interim 1xx answer
        s.finalHeadersDone = true;
        std::int64_t max = (!s.chunked && s.contentLength) ? *s.contentLength : 0;
        ReserveForBody(s.body, max);
        if (s.client->OnWorkBegin) s.client->OnWorkBegin(max);
        return;
    }
    size_t colon = content.find(':');
    if (colon == std::string_view::npos) return;
    std::string_view name = Trim(content.substr(0, colon));
    std::string_view value = Trim(content.substr(colon + 1));
    if (IEquals(name, "Content-Type")) {
        s.contentType.assign(value);
    } else if (IEquals(name, "Content-Length")) {
        s.contentLength = ParseContentLength(value);
    } else if (IEquals(name, "Transfer-Encoding")) {
        std::string lowered(value);
        std::transform(lowered.begin(), lowered.end(), lowered.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        if (lowered.find("chunked") != std::string::npos) s.chunked = true;
    }
}

size_t HeaderCallback(char* data, size_t size, size_t count, void* user)
{
    auto& s = *static_cast<TransferState*>(user);
    const size_t n = size * count;
    s.receivedSomething = true;
    try {
        OnHeaderLine(s, std::string_view(data, n));
        return n;
    } catch (...) {
        if (!s.failure) s.failure = std::current_exception();
        return 0;
    }
}

size_t WriteCallback(char* data, size_t size, size_t count, void* user)
{
    auto& s = *static_cast<TransferState*>(user);
    const size_t n = size * count;
    s.receivedSomething = true;
    try {
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(data);
        for (size_t done = 0; done < n;) {
            const size_t block = std::min(kWorkBlock, n - done);
            try {
                s.body.insert(s.body.end(), bytes + done, bytes + done + block);
            } catch (const std::bad_alloc&) {
                s.failure = std::make_exception_ptr(EHTTPError(u"Response body too large to hold in memory"));
                return CURL_WRITEFUNC_ERROR;
            }
            done += block;
            if (s.client->OnWork) s.client->OnWork(static_cast<std::int64_t>(s.body.size()));
        }
        return n;
    } catch (...) {
        if (!s.failure) s.failure = std::current_exception();
        return CURL_WRITEFUNC_ERROR;
    }
}

template <typename T>
void SetOpt(CURL* easy, CURLoption option, T value)
{
    CURLcode rc = Curl().easy_setopt(easy, option, value);
    if (rc != CURLE_OK) throw EHTTPError(u"HTTP library refused an option: " + Utf8ToString(Curl().easy_strerror(rc)));
}

// Whether the connection stands and the request is on its way. The time to
// the start of the transfer is set for a connection kept from an earlier
// request too, which has no connect or handshake time of its own.
bool IsConnected(CURL* easy)
{
    curl_off_t pretransfer = 0;
    Curl().easy_getinfo(easy, CURLINFO_PRETRANSFER_TIME_T, &pretransfer);
    return pretransfer > 0;
}

}  // namespace

void SetRequestWaitHook(WaitHook hook)
{
    std::lock_guard lock(g_hookMutex);
    g_waitHook = std::move(hook);
}

HttpClient::HttpClient(HttpSettings settings) : m_settings(std::move(settings)) {}

HttpClient::~HttpClient() = default;

String HttpClient::GetText(const String& url)
{
    Bytes body = Perform(url);
    return DecodePageText(body, m_contentType);
}

void HttpClient::Get(const String& url, Bytes& body)
{
    Bytes received = Perform(url);
    body.swap(received);
}

Bytes HttpClient::Perform(const String& url)
{
    // Loads the library on the first request; fails every request when it cannot.
    Curl();
    ParsedLink link = ParseLink(url);

    HeaderList headers;
    for (const char* line : {link.hostHeader.c_str(), kAccept, kUserAgent}) {
        curl_slist* grown = Curl().slist_append(headers.get(), line);
        if (!grown) throw std::bad_alloc();
        headers.release();
        headers.reset(grown);
    }

    Transfer transfer;
    CURL* easy = transfer.Easy();
    TransferState state;
    state.client = this;
    char errorText[CURL_ERROR_SIZE] = {};

    SetOpt(easy, CURLOPT_CURLU, link.url.get());
    SetOpt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    SetOpt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    SetOpt(easy, CURLOPT_FOLLOWLOCATION, 0L);
    SetOpt(easy, CURLOPT_HTTPGET, 1L);
    SetOpt(easy, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1));
    SetOpt(easy, CURLOPT_HTTPHEADER, headers.get());
    SetOpt(easy, CURLOPT_IPRESOLVE, static_cast<long>(CURL_IPRESOLVE_V4));
    SetOpt(easy, CURLOPT_PROXY, "");
    SetOpt(easy, CURLOPT_NOPROXY, "*");
    SetOpt(easy, CURLOPT_NETRC, static_cast<long>(CURL_NETRC_IGNORED));
    SetOpt(easy, CURLOPT_HTTP_CONTENT_DECODING, 0L);
    SetOpt(easy, CURLOPT_HTTP_TRANSFER_DECODING, 1L);
    SetOpt(easy, CURLOPT_NOSIGNAL, 1L);
    SetOpt(easy, CURLOPT_ERRORBUFFER, errorText);
    if (m_settings.connections) SetOpt(easy, CURLOPT_SHARE, static_cast<CURLSH*>(m_settings.connections->ShareHandle()));

    SetOpt(easy, CURLOPT_SSLVERSION, static_cast<long>(CURL_SSLVERSION_TLSv1_2));
    SetOpt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    SetOpt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_blob roots{};
    if (!m_settings.trustedRootsPem.empty()) {
        roots.data = m_settings.trustedRootsPem.data();
        roots.len = m_settings.trustedRootsPem.size();
        roots.flags = CURL_BLOB_NOCOPY;
        SetOpt(easy, CURLOPT_CAINFO_BLOB, &roots);
        // Only the given roots: drop the bundle and folder curl was built with.
        SetOpt(easy, CURLOPT_CAINFO, static_cast<const char*>(nullptr));
        SetOpt(easy, CURLOPT_CAPATH, static_cast<const char*>(nullptr));
    }
#ifdef _WIN32
    else {
        // An OpenSSL build of curl has no bundle of its own on Windows: the
        // system's store is the trusted roots there.
        SetOpt(easy, CURLOPT_SSL_OPTIONS, static_cast<long>(CURLSSLOPT_NATIVE_CA));
    }
#endif

    SetOpt(easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(std::max<std::int64_t>(1, m_settings.connectTimeout.count())));
    SetOpt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(std::max<std::int64_t>(1, m_settings.requestTimeout.count())));
    SetOpt(easy, CURLOPT_HEADERFUNCTION, &HeaderCallback);
    SetOpt(easy, CURLOPT_HEADERDATA, &state);
    SetOpt(easy, CURLOPT_WRITEFUNCTION, &WriteCallback);
    SetOpt(easy, CURLOPT_WRITEDATA, &state);

    WaitHook hook;
    {
        std::lock_guard lock(g_hookMutex);
        hook = g_waitHook;
    }

    transfer.Attach();
    using Clock = std::chrono::steady_clock;
    std::optional<Clock::time_point> lastActivity;
    CURLcode result = CURLE_OK;
    bool stalled = false;
    for (;;) {
        int running = 0;
        CURLMcode mc = Curl().multi_perform(transfer.Multi(), &running);
        if (mc != CURLM_OK) throw EHTTPError(u"HTTP transfer failed: " + Utf8ToString(Curl().multi_strerror(mc)));
        if (state.failure) break;
        int queued = 0;
        bool done = false;
        while (CURLMsg* msg = Curl().multi_info_read(transfer.Multi(), &queued)) {
            if (msg->msg == CURLMSG_DONE && msg->easy_handle == easy) {
                result = msg->data.result;
                done = true;
            }
        }
        if (done) break;

        // The stall clock runs from the moment the connection stands (the
        // connect limit covers the time before) and restarts with every byte.
        const auto now = Clock::now();
        if (state.receivedSomething) {
            lastActivity = now;
            state.receivedSomething = false;
        } else if (!lastActivity && IsConnected(easy)) {
            lastActivity = now;
        }
        if (lastActivity && now - *lastActivity >= m_settings.stallTimeout) {
            stalled = true;
            break;
        }

        mc = Curl().multi_poll(transfer.Multi(), nullptr, 0, kPollMilliseconds, nullptr);
        if (mc != CURLM_OK) throw EHTTPError(u"HTTP transfer failed: " + Utf8ToString(Curl().multi_strerror(mc)));
        if (hook) {
            try {
                hook();
            } catch (...) {
                state.failure = std::current_exception();
                break;
            }
        }
    }

    if (state.failure) std::rethrow_exception(state.failure);
    if (stalled) throw EHTTPError(u"Connection stalled: nothing received in time", state.finalHeadersDone ? state.status : 0);
    if (result != CURLE_OK) {
        std::string text = errorText[0] ? errorText : Curl().easy_strerror(result);
        throw EHTTPError(Utf8ToString(text), state.finalHeadersDone ? state.status : 0);
    }
    if (!state.finalHeadersDone) throw EHTTPError(u"No answer received");
    if (state.status < 200 || state.status > 299) throw EHTTPError(Utf8ToString(state.statusLine), state.status);

    m_contentType = std::move(state.contentType);
    return std::move(state.body);
}

}  // namespace quillane
