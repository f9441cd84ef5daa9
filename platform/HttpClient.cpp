#include "HttpClient.h"

#include "Ascii.h"
#include "ConnectionCache.h"
#include "CurlLibrary.h"
#include "Errors.h"
#include "HttpClientParts.h"
#include "HttpLink.h"
#include "HttpRequest.h"
#include "HttpTransfer.h"
#include "HttpWait.h"
#include "PageText.h"

#include <algorithm>
#include <string_view>
#include <utility>
#include <vector>

namespace quillane {

namespace {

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
    const HeaderList routes = ConnectLines(settings.routes);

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
    if (routes) SetOpt(transfer.Easy(), CURLOPT_CONNECT_TO, routes.get());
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
