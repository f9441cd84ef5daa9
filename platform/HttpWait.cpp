#include "HttpWait.h"

#include "Errors.h"

#include <optional>

namespace quillane {

namespace {

constexpr int kPollMilliseconds = 15;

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

}  // namespace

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

}  // namespace quillane
