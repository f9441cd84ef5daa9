#include "HttpClient.h"

#include "Ascii.h"
#include "ConnectionCache.h"
#include "CurlLibrary.h"
#include "Errors.h"
#include "HostName.h"
#include "HttpClientParts.h"
#include "PageText.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <new>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

namespace quillane {

namespace {

constexpr const char* kAccept = "Accept: text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8";
constexpr const char* kUserAgent = "User-Agent: Mozilla/3.0 (compatible; Indy Library)";
// curl hands over at most 16 KiB per call today; the blocks are still cut
// here so the progress contract does not hang on curl's buffer sizes.
constexpr size_t kWorkBlock = 32 * 1024;
constexpr int kPollMilliseconds = 15;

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

constexpr const char* kOnlyHttp = "Only http and https links are opened";

[[noreturn]] void FailLink(const char* why)
{
    throw EHTTPError(Utf8ToString(why));
}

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

struct ParsedLink {
    UrlHandle url;
    std::string hostHeader;
    std::string scheme;  // in lower case
    std::string host;    // in its ASCII form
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

}  // namespace

// What a POST sends beyond the request form.
struct PostBody {
    std::string_view contentType;
    std::string_view body;
};

namespace {

using HeaderLines = std::vector<std::pair<std::string, std::string>>;

bool Names(const HeaderLines& lines, std::string_view name)
{
    return std::any_of(lines.begin(), lines.end(), [name](const auto& line) { return EqualsNoCase(line.first, name); });
}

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

// A type is one header value: a line break in it would add headers of its own.
void CheckContentType(std::string_view type)
{
    const bool control = std::any_of(type.begin(), type.end(), [](char c) {
        return static_cast<unsigned char>(c) < 0x20 || c == 0x7F;
    });
    if (type.empty() || control) throw EHTTPError(u"Invalid content type: " + Utf8ToString(std::string(type)));
}

// Text from outside, shown in a message: each control character, and each
// mark of bidirectional text that would reorder the line around it, as an
// escape ("\x1b", "\u009b"), as the console shows such text; malformed
// UTF-8 as U+FFFD.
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

bool IsTokenCharacter(char c)
{
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
    return std::string_view("!#$%&'*+-.^_`|~").find(c) != std::string_view::npos;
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

bool IsRedirectStatus(int status)
{
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// What the callbacks collect during one transfer. Nothing thrown may leave a
// callback: the first exception is parked here and rethrown after curl returns.
struct TransferState {
    HttpClient* client = nullptr;
    CURL* easy = nullptr;
    size_t maxBody = 0;
    const String* tooLarge = nullptr;
    bool followRedirects = false;
    // The final answer is a redirect to follow: its body is let go.
    bool redirect = false;
    std::string location;  // the redirect's, as received
    Bytes body;
    std::exception_ptr failure;
    bool finalHeadersDone = false;
    int status = 0;
    std::string statusLine;
    std::string contentType;
    bool receivedSomething = false;
};

// The final answer's headers of one name, in the order received, as curl keeps
// them (value without the surrounding white space).
std::vector<std::string> FinalHeaders(CURL* easy, const char* name)
{
    std::vector<std::string> values;
    curl_header* header = nullptr;
    for (size_t index = 0;; ++index) {
        // -1: the last request of the transfer, the only one, as libcurl never follows a redirect itself.
        if (Curl().easy_header(easy, name, index, CURLH_HEADER, -1, &header) != CURLHE_OK) break;
        values.emplace_back(header->value ? header->value : "");
        if (index + 1 >= header->amount) break;
    }
    return values;
}

// The body length the final answer declares, as libcurl read it: none (0) for
// a chunked body, whatever Content-Length it also names, and for a length
// libcurl cannot read.
std::int64_t DeclaredLength(CURL* easy)
{
    curl_off_t length = -1;
    if (Curl().easy_getinfo(easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) != CURLE_OK || length < 0) return 0;
    return static_cast<std::int64_t>(length);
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

// The end of the final answer's headers: its status, type and length are
// settled. A body declared longer than the ceiling is refused before it begins.
void OnFinalHeaders(TransferState& s)
{
    s.finalHeadersDone = true;
    if (s.followRedirects && IsRedirectStatus(s.status)) {
        const std::vector<std::string> locations = FinalHeaders(s.easy, "Location");
        s.redirect = !locations.empty() && !locations.front().empty();
        if (s.redirect) {
            s.location = locations.front();
            return;
        }
    }
    const std::vector<std::string> types = FinalHeaders(s.easy, "Content-Type");
    s.contentType = types.empty() ? std::string() : types.back();
    const std::int64_t declared = DeclaredLength(s.easy);
    if (static_cast<std::uint64_t>(declared) > s.maxBody) throw EHTTPError(*s.tooLarge, s.status);
    ReserveForBody(s.body, declared);
    if (s.client->OnWorkBegin) s.client->OnWorkBegin(declared);
}

void OnHeaderLine(TransferState& s, std::string_view line)
{
    // Trailers of a chunked body arrive here too; the final answer is settled by then.
    if (s.finalHeadersDone) return;
    // curl keeps the header fields for curl_easy_header, and the status code,
    // but not the status line itself: its reason phrase is seen only here, and
    // a failure's text is that line as received.
    if (line.size() >= 5 && line.compare(0, 5, "HTTP/") == 0) {
        while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.remove_suffix(1);
        s.statusLine.assign(line);
        return;
    }
    if (line != "\r\n" && line != "\n") return;
    long code = 0;
    Curl().easy_getinfo(s.easy, CURLINFO_RESPONSE_CODE, &code);
    // The end of an interim 1xx answer; its header fields are its own
    // (curl files them apart, as CURLH_1XX).
    if (code < 200) return;
    s.status = static_cast<int>(code);
    OnFinalHeaders(s);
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

// Takes a block into the body, within the ceiling. The buffer doubles as the
// body grows but stops at the ceiling, so that while a body too large for it
// arrives the memory held stays below twice the ceiling, the old buffer and
// its replacement together.
void Append(TransferState& s, const std::uint8_t* bytes, size_t n)
{
    Bytes& body = s.body;
    if (n > s.maxBody - body.size()) throw EHTTPError(*s.tooLarge, s.status);
    try {
        if (body.capacity() - body.size() < n)
            body.reserve(std::min(s.maxBody, std::max(body.size() + n, 2 * body.capacity())));
        body.insert(body.end(), bytes, bytes + n);
    } catch (const std::bad_alloc&) {
        throw EHTTPError(*s.tooLarge, s.status);
    }
}

size_t WriteCallback(char* data, size_t size, size_t count, void* user)
{
    auto& s = *static_cast<TransferState*>(user);
    const size_t n = size * count;
    s.receivedSomething = true;
    if (s.redirect) return n;
    try {
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(data);
        for (size_t done = 0; done < n;) {
            const size_t block = std::min(kWorkBlock, n - done);
            Append(s, bytes + done, block);
            done += block;
            if (s.client->OnWork) s.client->OnWork(static_cast<std::int64_t>(s.body.size()));
        }
        return n;
    } catch (...) {
        if (!s.failure) s.failure = std::current_exception();
        return CURL_WRITEFUNC_ERROR;
    }
}

// The request form: what is sent, and everything in the environment that
// could change it switched off.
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

// TLS 1.2 and later, the server's certificate checked against the trusted
// roots and the link's host name. `roots` must outlive the transfer.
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

void SetLimitsAndCallbacks(CURL* easy, const HttpSettings& settings, std::chrono::milliseconds timeLeft,
                           TransferState& state)
{
    SetOpt(easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(std::max<std::int64_t>(1, settings.connectTimeout.count())));
    SetOpt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(std::max<std::int64_t>(1, timeLeft.count())));
    SetOpt(easy, CURLOPT_HEADERFUNCTION, &HeaderCallback);
    SetOpt(easy, CURLOPT_HEADERDATA, &state);
    SetOpt(easy, CURLOPT_WRITEFUNCTION, &WriteCallback);
    SetOpt(easy, CURLOPT_WRITEDATA, &state);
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

[[noreturn]] void FailTransfer(CURLMcode code)
{
    throw EHTTPError(u"HTTP transfer failed: " + Utf8ToString(Curl().multi_strerror(code)));
}

// How the wait for a transfer ended: curl's result once it finished, or the
// stall rule, or a failure parked in the state by a callback or the hook.
struct WaitEnd {
    CURLcode result = CURLE_OK;
    bool stalled = false;
};

// Drives the transfer to its end, polling the network in short slices and
// calling the wait hook between them.
//
// The stall rule is ours, not curl's low-speed limit: that limit counts whole
// seconds and fails a transfer whose average rate over them stays below it,
// so it can neither be set below a second nor tell a server that sends a byte
// now and then (which this rule lets go on, until the request's own limit)
// from one that sends nothing at all.
WaitEnd WaitForTransfer(Transfer& transfer, TransferState& state, const HttpSettings& settings)
{
    transfer.Attach();
    using Clock = std::chrono::steady_clock;
    std::optional<Clock::time_point> lastActivity;
    WaitEnd end;
    for (;;) {
        int running = 0;
        if (CURLMcode mc = Curl().multi_perform(transfer.Multi(), &running); mc != CURLM_OK) FailTransfer(mc);
        if (state.failure) return end;
        int queued = 0;
        bool done = false;
        while (CURLMsg* msg = Curl().multi_info_read(transfer.Multi(), &queued)) {
            if (msg->msg == CURLMSG_DONE && msg->easy_handle == transfer.Easy()) {
                end.result = msg->data.result;
                done = true;
            }
        }
        if (done) return end;

        // The stall clock runs from the moment the connection stands (the
        // connect limit covers the time before) and restarts with every byte.
        const auto now = Clock::now();
        if (state.receivedSomething) {
            lastActivity = now;
            state.receivedSomething = false;
        } else if (!lastActivity && IsConnected(transfer.Easy())) {
            lastActivity = now;
        }
        if (lastActivity && now - *lastActivity >= settings.stallTimeout) {
            end.stalled = true;
            return end;
        }

        if (CURLMcode mc = Curl().multi_poll(transfer.Multi(), nullptr, 0, kPollMilliseconds, nullptr); mc != CURLM_OK)
            FailTransfer(mc);
        if (settings.waitHook) {
            try {
                settings.waitHook();
            } catch (...) {
                state.failure = std::current_exception();
                return end;
            }
        }
    }
}

// The ends of a transfer that a later try may not meet: nobody listening,
// the connection reset, or closed before the answer was whole.
bool LostConnection(CURLcode result)
{
    switch (result) {
    case CURLE_COULDNT_CONNECT:
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_PARTIAL_FILE:
    case CURLE_GOT_NOTHING:
        return true;
    default:
        return false;
    }
}

// Raises whatever made the request fail; returns for a 2xx answer received whole.
void ThrowIfFailed(const TransferState& state, const WaitEnd& end, const char* errorText)
{
    if (state.failure) std::rethrow_exception(state.failure);
    const int status = state.finalHeadersDone ? state.status : 0;
    if (end.stalled) throw EHTTPError(u"Connection stalled: nothing received in time", status);
    if (end.result != CURLE_OK) {
        std::string text = errorText[0] ? errorText : Curl().easy_strerror(end.result);
        throw EHTTPError(Utf8ToString(text), status, LostConnection(end.result));
    }
    if (!state.finalHeadersDone) throw EHTTPError(u"No answer received", 0, true);
    if (state.redirect) return;
    if (state.status < 200 || state.status > 299) {
        const std::vector<std::string> retryAfter = FinalHeaders(state.easy, "Retry-After");
        // The body was taken in whole, within the ceiling, as a 2xx body is:
        // the transfer events of an error answer are those of any other.
        const Bytes& body = state.body;
        const size_t kept = std::min(body.size(), kMaxErrorBodyBytes);
        throw EHTTPError(Utf8ToString(state.statusLine), state.status, false,
                         retryAfter.empty() ? std::string() : retryAfter.back(),
                         std::string(body.begin(), body.begin() + static_cast<std::ptrdiff_t>(kept)));
    }
}

}  // namespace

HttpClient::HttpClient(HttpSettings settings) : m_settings(std::move(settings)) {}

HttpClient::~HttpClient() = default;

String HttpClient::GetText(const String& url)
{
    Bytes body = Perform(url, nullptr);
    return DecodePageText(body, m_contentType);
}

void HttpClient::Get(const String& url, Bytes& body)
{
    Bytes received = Perform(url, nullptr);
    body.swap(received);
}

void HttpClient::Post(const String& url, std::string_view contentType, std::string_view body, Bytes& response)
{
    CheckContentType(contentType);
    const PostBody post{contentType, body};
    Bytes received = Perform(url, &post);
    response.swap(received);
}

namespace {

// One answer of a request: the final one, or a redirect to follow.
struct Answer {
    Bytes body;
    int status = 0;
    std::string statusLine;
    std::string contentType;
    bool redirect = false;
    // A redirect's Location as received, and where it leads, resolved
    // against the link.
    std::string location;
    std::string target;
};

Answer Exchange(HttpClient& client, const HttpSettings& settings, const ParsedLink& link, const PostBody* post,
                std::chrono::milliseconds timeLeft)
{
    HeaderList headers = RequestHeaders(link.hostHeader, settings.headers, post);

    Transfer transfer;
    TransferState state;
    state.client = &client;
    state.easy = transfer.Easy();
    state.maxBody = static_cast<size_t>(std::max<std::int64_t>(0, settings.maxBodyBytes));
    state.tooLarge = &settings.tooLargeText;
    state.followRedirects = settings.redirects.maxRedirects > 0;
    char errorText[CURL_ERROR_SIZE] = {};
    curl_blob roots{};
    SetRequestOptions(transfer.Easy(), link, post, headers.get(), errorText);
    if (settings.connections)
        SetOpt(transfer.Easy(), CURLOPT_SHARE, static_cast<CURLSH*>(settings.connections->ShareHandle()));
    SetTrustOptions(transfer.Easy(), settings, roots);
    SetLimitsAndCallbacks(transfer.Easy(), settings, timeLeft, state);

    const WaitEnd end = WaitForTransfer(transfer, state, settings);
    ThrowIfFailed(state, end, errorText);

    Answer answer{std::move(state.body), state.status, std::move(state.statusLine), std::move(state.contentType),
                  state.redirect, std::move(state.location), {}};
    if (state.redirect) {
        // libcurl resolves the Location against the link as it reads it,
        // though it follows nothing. One it cannot read it gives as it is;
        // should it give none, the Location stands in the same way.
        char* target = nullptr;
        const bool resolved = Curl().easy_getinfo(transfer.Easy(), CURLINFO_REDIRECT_URL, &target) == CURLE_OK && target;
        answer.target = resolved ? target : answer.location;
    }
    return answer;
}

bool HoldsControlCharacter(std::string_view utf8)
{
    const String text = Utf8ToString(utf8);
    return std::any_of(text.begin(), text.end(), [](char16_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); });
}

// Where a redirect leads, as a link the client opens. A Location that is no
// such link is the redirect's fault, and told so: the words of ParseLink
// would blame the link the user gave. Only a scheme other than http and
// https is told as for any link. A control character is refused in the
// Location itself, whatever libcurl would make of it (some versions
// percent-encode it into a link that opens).
ParsedLink RedirectLink(const Answer& answer)
{
    const auto invalid = [&answer] {
        return EHTTPError(u"redirected to an invalid link: " + Shown(answer.location), answer.status);
    };
    const std::string& target = answer.target;
    const size_t schemeEnd = target.find("://");
    if (schemeEnd != std::string::npos) {
        const std::string_view scheme = std::string_view(target).substr(0, schemeEnd);
        if (!EqualsNoCase(scheme, "http") && !EqualsNoCase(scheme, "https")) FailLink(kOnlyHttp);
    }
    if (HoldsControlCharacter(answer.location)) throw invalid();
    try {
        return ParseLink(Utf8ToString(target));
    } catch (const EHTTPError&) {
        throw invalid();
    }
}

}  // namespace

Bytes HttpClient::Perform(const String& url, const PostBody* post)
{
    CheckHeaderLines(m_settings.headers);
    // Loads the library on the first request; fails every request when it cannot.
    Curl();
    using Clock = std::chrono::steady_clock;
    const Clock::time_point started = Clock::now();
    const RedirectPolicy& policy = m_settings.redirects;
    ParsedLink link = ParseLink(url);
    for (int followed = 0;; ++followed) {
        // The time left is what the request's limit leaves after the answers before.
        auto timeLeft = m_settings.requestTimeout;
        if (followed > 0) {
            timeLeft -= std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - started);
            if (timeLeft.count() <= 0) throw EHTTPError(u"Timeout was reached");
        }
        Answer answer = Exchange(*this, m_settings, link, post, timeLeft);
        if (!answer.redirect) {
            m_contentType = std::move(answer.contentType);
            m_status = answer.status;
            return std::move(answer.body);
        }
        if (followed >= policy.maxRedirects)
            throw EHTTPError(u"more than " + Utf8ToString(std::to_string(policy.maxRedirects)) + u" redirects",
                             answer.status);
        ParsedLink next = RedirectLink(answer);
        if (policy.httpsOnly && next.scheme != "https")
            throw EHTTPError(u"redirected to a link that is not HTTPS: " + Shown(answer.target), answer.status);
        const String target = Utf8ToString(answer.target);
        if (!policy.allow || !policy.allow(RedirectTarget{target, next.scheme, next.host}))
            throw EHTTPError(u"redirected to a host that is not the service's: " + Utf8ToString(next.host),
                             answer.status);
        if (post && answer.status != 307 && answer.status != 308) post = nullptr;
        link = std::move(next);
    }
}

}  // namespace quillane
