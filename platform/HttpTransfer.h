#pragma once
// One transfer of the HTTP client: its libcurl handles, what its callbacks
// collect, and the callbacks themselves, which take in the answer's headers
// and its body (HttpTransfer.cpp). Not for use outside platform/.

#include "CurlLibrary.h"
#include "HttpClient.h"
#include "Text.h"

#include <chrono>
#include <cstddef>
#include <exception>
#include <string>
#include <vector>

namespace quillane {

/// The easy handle inside its multi handle; the destructor undoes both in the
/// order curl asks for.
class Transfer {
public:
    /// Throws std::bad_alloc when libcurl makes no handle.
    Transfer();
    ~Transfer();
    Transfer(const Transfer&) = delete;
    Transfer& operator=(const Transfer&) = delete;

    CURL* Easy() const { return m_easy; }
    CURLM* Multi() const { return m_multi; }
    /// Adds the easy handle to the multi handle, which starts the transfer;
    /// throws std::bad_alloc when libcurl refuses.
    void Attach();

private:
    void Release();

    CURL* m_easy;
    CURLM* m_multi;
    bool m_attached = false;
};

/// What the callbacks collect during one transfer. Nothing thrown may leave a
/// callback: the first exception is parked here and rethrown after curl returns.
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

/// The final answer's headers of one name, in the order received, as curl
/// keeps them (value without the surrounding white space).
std::vector<std::string> FinalHeaders(CURL* easy, const char* name);

/// Sets the connect limit of `settings`, `timeLeft` as the limit of the whole
/// transfer, and the callbacks, which fill `state` (it must outlive the
/// transfer): the final answer's status line, type and body, or the Location
/// of a redirect when state.followRedirects. They hand the body's blocks to
/// the client's OnWorkBegin and OnWork, and fail a body past state.maxBody
/// with *state.tooLarge.
void SetLimitsAndCallbacks(CURL* easy, const HttpSettings& settings, std::chrono::milliseconds timeLeft,
                           TransferState& state);

}  // namespace quillane
