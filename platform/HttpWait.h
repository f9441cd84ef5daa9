#pragma once
// Waiting on the network for one transfer of the HTTP client, with its stall
// rule and its wait hook (HttpWait.cpp). Not for use outside platform/.

#include "CurlLibrary.h"
#include "HttpClient.h"
#include "HttpTransfer.h"

namespace quillane {

/// How the wait for a transfer ended: curl's result once it finished, or the
/// stall rule, or a failure parked in the state by a callback or the hook.
struct WaitEnd {
    CURLcode result = CURLE_OK;
    bool stalled = false;
};

/// Attaches the transfer and drives it to its end, polling the network in
/// short slices and calling settings.waitHook between them. It has stalled
/// once nothing arrives for settings.stallTimeout after the connection stands;
/// an exception of the hook is parked in state.failure, as the callbacks park
/// theirs, and ends the wait. A failure of libcurl's multi interface throws
/// EHTTPError "HTTP transfer failed: " and libcurl's reason.
WaitEnd WaitForTransfer(Transfer& transfer, TransferState& state, const HttpSettings& settings);

}  // namespace quillane
