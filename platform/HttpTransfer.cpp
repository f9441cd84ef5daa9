#include "HttpTransfer.h"

#include "Errors.h"
#include "HttpClientParts.h"

#include <algorithm>
#include <cstdint>
#include <new>
#include <string_view>

namespace quillane {

Transfer::Transfer() : m_easy(Curl().easy_init()), m_multi(Curl().multi_init())
{
    if (!m_easy || !m_multi) {
        Release();
        throw std::bad_alloc();
    }
}

Transfer::~Transfer()
{
    Release();
}

void Transfer::Attach()
{
    if (Curl().multi_add_handle(m_multi, m_easy) != CURLM_OK) throw std::bad_alloc();
    m_attached = true;
}

void Transfer::Release()
{
    if (m_attached) Curl().multi_remove_handle(m_multi, m_easy);
    if (m_easy) Curl().easy_cleanup(m_easy);
    if (m_multi) Curl().multi_cleanup(m_multi);
    m_easy = nullptr;
    m_multi = nullptr;
}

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

namespace {

// curl hands over at most 16 KiB per call today; the blocks are still cut
// here so the progress contract does not hang on curl's buffer sizes.
constexpr size_t kWorkBlock = 32 * 1024;

bool IsRedirectStatus(int status)
{
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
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

}  // namespace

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

}  // namespace quillane
