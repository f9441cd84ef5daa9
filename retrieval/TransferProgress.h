#pragma once
// The rules of the transfer-progress handlers shared by the picture client of
// the Download command and the preview client: how they drive ProgressBar2.

#include "Controls.h"

#include <cstdint>

namespace quillane {

/// Sets the bar's maximum to the low 32 bits of workCountMax read as signed,
/// then its position to 0. A maximum that reads negative is refused: raises
/// an Exception, which fails the request that reported it.
void IdHTTPWorkBegin(ProgressBarControl& bar, std::int64_t workCountMax);

/// Sets the bar's position to the low 32 bits of workCount, signed.
void IdHTTPWork(ProgressBarControl& bar, std::int64_t workCount);

/// Points a client's transfer events at the window's handlers
/// (MainWindowControls::IdHTTPWorkBegin and IdHTTPWork), the client as sender.
void AttachTransferHandlers(HttpClient& client, MainWindowControls& ui);

}  // namespace quillane
